// A damaged prefix table read and checked; and a prefix table built from a
// damaged word index (input: prefix table, then word records, then texts).
#include <cstdint>
#include <vector>

#include "archive/prefix_table.h"
#include "scratch_drive.h"

using namespace bvx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Pieces p = fuzz::Split(data, size, 3);
  fuzz::PutFile("P.$MX", p.data[0], p.size[0]);
  fuzz::PutFile("P.$WX", p.data[1], p.size[1]);
  fuzz::PutFile("P.$WT", p.data[2], p.size[2]);
  Dos& dos = fuzz::ScratchDos();
  DatabaseHeader header;
  std::vector<PrefixEntry> entries;
  ReadPrefixTable(dos, "C:\\P", header, entries);
  if (BuildPrefixTable(dos, PrefixTableFiles::Of("C:\\P"), 0, 0, {}, header).ok()) {
    if (!ReadPrefixTable(dos, "C:\\P", header, entries).ok()) __builtin_trap();
  }
  return 0;
}

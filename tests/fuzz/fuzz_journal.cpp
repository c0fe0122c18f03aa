// A journal from the input settled by the recovery: its decoder and every
// step it may ask for (cutting files back, replacing, deleting, renaming)
// meet whatever a damaged journal says, over a small database's files.
#include <cstdint>

#include "archive/change_recovery.h"
#include "scratch_drive.h"

using namespace bvx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const uint8_t kBytes[] = "0123456789abcdef";
  for (const char* name : {"J.$DC", "J.$TX", "J.$DB", "J.$MX", "J.#MX", "J.$DN", "J.#DN"})
    fuzz::PutFile(name, kBytes, sizeof kBytes);
  fuzz::PutFile("J.$JR", data, size);
  RecoverDirectory(fuzz::ScratchDos(), "C:\\");
  return 0;
}

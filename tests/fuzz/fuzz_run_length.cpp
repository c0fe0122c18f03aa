// Run-length decoding of arbitrary input, and packing (whole and in line
// record pieces) that must unpack to the input.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "archive/run_length.h"

using namespace bvx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  RunUnpack(data, size, out);

  std::vector<uint8_t> packed, back;
  RunPack(data, size, packed);
  if (!RunUnpack(packed.data(), packed.size(), back) || back != std::vector<uint8_t>(data, data + size)) abort();

  packed.clear();
  back.clear();
  std::vector<uint16_t> lengths;
  RunPackPieces(data, size, 64, packed, lengths);
  size_t at = 0;
  for (const uint16_t len : lengths) {
    if (len > 64 || !RunUnpack(packed.data() + at, len, back)) abort();
    at += len;
  }
  if (at != packed.size() || back != std::vector<uint8_t>(data, data + size)) abort();
  return 0;
}

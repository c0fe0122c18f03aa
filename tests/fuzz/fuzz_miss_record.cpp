// The record of missed names as a later process reads it back: taken as it
// is, and with its checksum made to fit, so that the checks of every field
// meet damaged values too. A file it accepts is written back byte for byte.
#include <cstdint>
#include <string>

#include "platform/miss_record.h"

using namespace bvx::platform;

namespace {

std::string Sealed(std::string bytes) {
  bytes.resize(bytes.size() - 8);
  uint64_t hash = 0xCBF29CE484222325u;
  for (const char c : bytes) hash = (hash ^ static_cast<uint8_t>(c)) * 0x100000001B3u;
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<char>(hash >> (8 * i)));
  return bytes;
}

void Check(const std::string& bytes) {
  const auto misses = DecodeMisses(bytes);
  if (misses && EncodeMisses(*misses) != bytes) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Check(bytes);
  if (size >= 8) Check(Sealed(bytes));
  return 0;
}

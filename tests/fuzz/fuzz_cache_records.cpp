// The records of the cache directory (missed names, checks passed) as a
// later process reads them back: taken as they are, and with the checksum
// made to fit, so that the checks of every field meet damaged values too.
// A file either accepts is written back byte for byte.
#include <cstdint>
#include <string>

#include "platform/cache_file.h"
#include "platform/check_record.h"
#include "platform/miss_record.h"

using namespace bvx::platform;

namespace {

std::string Sealed(std::string bytes) {
  bytes.resize(bytes.size() - 8);
  PutCacheField(bytes, CacheChecksum(bytes), 8);
  return bytes;
}

void Check(const std::string& bytes) {
  const auto misses = DecodeMisses(bytes);
  if (misses && EncodeMisses(*misses) != bytes) __builtin_trap();
  const auto keys = DecodeCheckedKeys(bytes);
  if (keys && EncodeCheckedKeys(*keys) != bytes) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Check(bytes);
  if (size >= 8) Check(Sealed(bytes));
  return 0;
}

/*
 * Keeps a short list of keys in one checksummed cache file and answers whether a key is on it.
 * Knows works from a copy in memory loaded once, while Add reads the file afresh, merges its key
 * and replaces both file and copy. Decoding accepts a record whole or not at all, so damage leads
 * to an empty list.
 */
#include "platform/check_record.h"

#include <algorithm>

#include "platform/cache_file.h"

namespace bvx::platform {

namespace {

constexpr std::string_view kMagic = "BVXCHCK\x01";
constexpr size_t kChecksumBytes = 8;
// With the present limits this is 8 + 1 + 16 * (2 + 1024) + 8 = 16433 bytes.
constexpr size_t kMaxFileBytes = kMagic.size() + 1 + kMaxCheckedKeys * (2 + kMaxCheckKey) + kChecksumBytes;

bool ValidKey(std::string_view key) { return !key.empty() && key.size() <= kMaxCheckKey; }

std::vector<std::string> ReadKeys(const std::string& path) {
  return DecodeCheckedKeys(ReadCacheFile(path, kMaxFileBytes).value_or(std::string()))
      .value_or(std::vector<std::string>{});
}

}  // namespace

std::string EncodeCheckedKeys(const std::vector<std::string>& keys) {
  std::string out(kMagic);
  PutCacheField(out, keys.size(), 1);
  for (const std::string& key : keys) {
    PutCacheField(out, key.size(), 2);
    out += key;
  }
  // The checksum is computed before the call appends it, so it covers everything up to here.
  PutCacheField(out, CacheChecksum(out), kChecksumBytes);
  return out;
}

std::optional<std::vector<std::string>> DecodeCheckedKeys(std::string_view bytes) {
  if (bytes.size() < kMagic.size() + 1 + kChecksumBytes || bytes.substr(0, kMagic.size()) != kMagic)
    return std::nullopt;
  const size_t end = bytes.size() - kChecksumBytes;
  if (GetCacheField(bytes, end, kChecksumBytes) != CacheChecksum(bytes.substr(0, end))) return std::nullopt;
  const size_t count = GetCacheField(bytes, kMagic.size(), 1);
  if (count > kMaxCheckedKeys) return std::nullopt;
  std::vector<std::string> keys;
  size_t at = kMagic.size() + 1;
  for (size_t i = 0; i < count; ++i) {
    // The size test above puts at no higher than end at the start, and each step is checked before
    // at moves, so this subtraction cannot wrap.
    if (end - at < 2) return std::nullopt;
    const size_t length = GetCacheField(bytes, at, 2);
    at += 2;
    if (length == 0 || length > kMaxCheckKey || end - at < length) return std::nullopt;
    keys.emplace_back(bytes.substr(at, length));
    at += length;
  }
  // Bytes left between the last key and the checksum also reject the record.
  if (at != end) return std::nullopt;
  return keys;
}

bool CheckRecord::Knows(std::string_view key) {
  if (directory_.empty()) return false;
  if (!loaded_) {
    keys_ = ReadKeys(directory_ + "/" + std::string(kCheckFileName));
    // Set even when nothing could be read, so a missing file is not tried again at each call.
    loaded_ = true;
  }
  return std::find(keys_.begin(), keys_.end(), key) != keys_.end();
}

void CheckRecord::Add(std::string_view key) {
  if (directory_.empty() || !ValidKey(key)) return;
  const std::string path = directory_ + "/" + std::string(kCheckFileName);
  // What other processes recorded since this one read the file stays.
  std::vector<std::string> keys = ReadKeys(path);
  // Removing the key first moves a repeated one to the newest end and prevents duplicates.
  std::erase(keys, key);
  keys.emplace_back(key);
  if (keys.size() > kMaxCheckedKeys)
    keys.erase(keys.begin(), keys.end() - static_cast<std::ptrdiff_t>(kMaxCheckedKeys));
  WriteCacheFile(directory_, path, EncodeCheckedKeys(keys));
  // The copy is updated whether or not the write succeeded, so this object still knows the key.
  keys_ = std::move(keys);
  loaded_ = true;
}

}  // namespace bvx::platform

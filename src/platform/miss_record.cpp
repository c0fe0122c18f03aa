/*
 * Keeps names found missing from directories in one checksummed file, each tied to a stat stamp of
 * its directory. Knows loads the file through ReadMisses and DecodeMisses once and then searches
 * the copy in memory. Add reads the file afresh, merges its record into what it finds, writes the
 * result through EncodeMisses and makes it the copy in memory. Encoder and decoder share one fixed
 * byte layout and have to change together.
 */
#include "platform/miss_record.h"

#include <algorithm>

#include "platform/cache_file.h"
#include "platform/dos_names.h"

namespace bvx::platform {

namespace {

constexpr std::string_view kMagic = "BVXMISS\x01";
// The fields add up as 8 + 8 + 8 + 4 + 8 + 4 + 8 + 1, in the order EncodeMisses writes them.
constexpr size_t kRecordFixedBytes = 49;  // everything before the name
constexpr size_t kChecksumBytes = 8;
constexpr size_t kMaxFileBytes =
    kMagic.size() + 1 + kMaxMisses * (kRecordFixedBytes + kMaxMissName) + kChecksumBytes;

bool ValidName(std::string_view name) {
  // The explicit length 4 keeps the zero byte in the set; without it the view would end at '?'.
  return !name.empty() && name.size() <= kMaxMissName && name.find_first_of(std::string_view("/*?\0", 4)) == name.npos &&
         DosUpper(name) == name;
}

bool ValidTime(uint64_t nanoseconds) { return nanoseconds < 1'000'000'000u; }

// The file's records; nullopt when it is missing, not a regular file of
// this user's, too long to be one, or damaged.
std::optional<std::vector<Miss>> ReadMisses(const std::string& path) {
  return DecodeMisses(ReadCacheFile(path, kMaxFileBytes).value_or(std::string()));
}

}  // namespace

DirectoryStamp StampOf(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), st.st_mtim, st.st_ctim,
          static_cast<int64_t>(st.st_size)};
}

bool operator==(const DirectoryStamp& a, const DirectoryStamp& b) {
  return a.device == b.device && a.inode == b.inode && a.modified.tv_sec == b.modified.tv_sec &&
         a.modified.tv_nsec == b.modified.tv_nsec && a.changed.tv_sec == b.changed.tv_sec &&
         a.changed.tv_nsec == b.changed.tv_nsec && a.size == b.size;
}

std::string EncodeMisses(const std::vector<Miss>& misses) {
  std::string out(kMagic);
  PutCacheField(out, misses.size(), 1);
  for (const Miss& miss : misses) {
    const DirectoryStamp& d = miss.directory;
    PutCacheField(out, d.device, 8);
    PutCacheField(out, d.inode, 8);
    PutCacheField(out, static_cast<uint64_t>(d.modified.tv_sec), 8);
    PutCacheField(out, static_cast<uint64_t>(d.modified.tv_nsec), 4);
    PutCacheField(out, static_cast<uint64_t>(d.changed.tv_sec), 8);
    PutCacheField(out, static_cast<uint64_t>(d.changed.tv_nsec), 4);
    PutCacheField(out, static_cast<uint64_t>(d.size), 8);
    PutCacheField(out, miss.name.size(), 1);
    out += miss.name;
  }
  // The checksum is computed before the call appends it, so it covers just the bytes in front of
  // it.
  PutCacheField(out, CacheChecksum(out), kChecksumBytes);
  return out;
}

std::optional<std::vector<Miss>> DecodeMisses(std::string_view bytes) {
  // At least 8 + 1 + 8 = 17 bytes are needed, so the subtraction for `end` cannot wrap and the
  // count byte exists.
  if (bytes.size() < kMagic.size() + 1 + kChecksumBytes || bytes.substr(0, kMagic.size()) != kMagic)
    return std::nullopt;
  const size_t end = bytes.size() - kChecksumBytes;
  if (GetCacheField(bytes, end, kChecksumBytes) != CacheChecksum(bytes.substr(0, end))) return std::nullopt;
  const size_t count = GetCacheField(bytes, kMagic.size(), 1);
  if (count > kMaxMisses) return std::nullopt;
  std::vector<Miss> misses;
  size_t at = kMagic.size() + 1;
  for (size_t i = 0; i < count; ++i) {
    if (end - at < kRecordFixedBytes) return std::nullopt;
    const size_t length = GetCacheField(bytes, at + 48, 1);
    // Both length tests keep `at` from passing `end`, so the unsigned subtractions do not wrap.
    if (end - at - kRecordFixedBytes < length) return std::nullopt;
    Miss miss;
    DirectoryStamp& d = miss.directory;
    d.device = GetCacheField(bytes, at, 8);
    d.inode = GetCacheField(bytes, at + 8, 8);
    d.modified.tv_sec = static_cast<time_t>(GetCacheField(bytes, at + 16, 8));
    const uint64_t modifiedNs = GetCacheField(bytes, at + 24, 4);
    d.changed.tv_sec = static_cast<time_t>(GetCacheField(bytes, at + 28, 8));
    const uint64_t changedNs = GetCacheField(bytes, at + 36, 4);
    d.size = static_cast<int64_t>(GetCacheField(bytes, at + 40, 8));
    miss.name = std::string(bytes.substr(at + kRecordFixedBytes, length));
    // The nanoseconds are tested as 64-bit numbers before they are narrowed to long.
    if (!ValidTime(modifiedNs) || !ValidTime(changedNs) || d.size < 0 || !ValidName(miss.name)) return std::nullopt;
    d.modified.tv_nsec = static_cast<long>(modifiedNs);
    d.changed.tv_nsec = static_cast<long>(changedNs);
    misses.push_back(std::move(miss));
    at += kRecordFixedBytes + length;
  }
  if (at != end) return std::nullopt;
  return misses;
}

bool MissRecord::Knows(const DirectoryStamp& stamp, std::string_view name) {
  if (!Keeps()) return false;
  if (!loaded_) {
    misses_ = ReadMisses(directory_ + "/" + std::string(kMissFileName)).value_or(std::vector<Miss>{});
    // Set even when the file gave nothing, so a missing or damaged file is not read again at each
    // look-up.
    loaded_ = true;
  }
  return std::any_of(misses_.begin(), misses_.end(),
                     [&](const Miss& miss) { return miss.directory == stamp && miss.name == name; });
}

void MissRecord::Add(const DirectoryStamp& stamp, std::string_view name) {
  // One invalid name in the file would make DecodeMisses refuse all its records at the next read.
  if (!Keeps() || !ValidName(name)) return;
  const std::string path = directory_ + "/" + std::string(kMissFileName);
  // What other processes recorded since this one read the file stays.
  std::vector<Miss> misses = ReadMisses(path).value_or(std::vector<Miss>{});
  // Drops this directory's records under another stamp, and also the same name, so that its new
  // record moves to the end as the youngest; other directories' records stay.
  std::erase_if(misses, [&](const Miss& miss) {
    const bool sameDirectory = miss.directory.device == stamp.device && miss.directory.inode == stamp.inode;
    return sameDirectory && (!(miss.directory == stamp) || miss.name == name);
  });
  misses.push_back({stamp, std::string(name)});
  // With 65 records the first one, the oldest, goes.
  if (misses.size() > kMaxMisses)
    misses.erase(misses.begin(), misses.end() - static_cast<std::ptrdiff_t>(kMaxMisses));
  WriteCacheFile(directory_, path, EncodeMisses(misses));
  // Memory takes the merged list whether or not the write succeeded, so this process still profits
  // from it.
  misses_ = std::move(misses);
  loaded_ = true;
}

}  // namespace bvx::platform

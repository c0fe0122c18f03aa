// Sets of files that passed a check of their contents, kept in a small
// file of the cache directory across processes: a later process that finds
// every file of the set as it was then (the same stamps, see
// HandleTable::SettledStamp) need not read them again to check them. A key
// is the caller's: its stamps and whatever else the check depends on.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bvx::platform {

// The record file, little-endian:
//     0  8  "BVXCHCK" and the format version, 1
//     8  1  number of keys N, at most kMaxCheckedKeys
//     9     N keys, the oldest first, each a length L (2 bytes, 1 to
//           kMaxCheckKey) and L bytes
//     then  8  FNV-1a (64 bits) of every byte before it
inline constexpr size_t kMaxCheckedKeys = 16;
inline constexpr size_t kMaxCheckKey = 1024;
inline constexpr std::string_view kCheckFileName = "checked";

// The file's bytes for `keys` (at most kMaxCheckedKeys, each 1 to
// kMaxCheckKey bytes).
std::string EncodeCheckedKeys(const std::vector<std::string>& keys);
// The keys of a whole record file; nullopt when any byte of it is out of
// place (another version, a count or length that does not fit, a
// checksum that does not match).
std::optional<std::vector<std::string>> DecodeCheckedKeys(std::string_view bytes);

class CheckRecord {
 public:
  // Keys kept in the host directory `directory`; "" keeps and reads none.
  explicit CheckRecord(std::string directory) : directory_(std::move(directory)) {}

  // Whether `key` was recorded. The file is read at the first call only;
  // false when it is missing, unreadable, not this user's or damaged.
  bool Knows(std::string_view key);
  // Records `key`, merged with what the file holds now; the oldest keys
  // beyond kMaxCheckedKeys go. Written as a whole new file (see
  // WriteCacheFile); a failure is silent.
  void Add(std::string_view key);

 private:
  std::string directory_;
  bool loaded_ = false;
  std::vector<std::string> keys_;
};

}  // namespace bvx::platform

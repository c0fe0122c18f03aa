// Names that a scan found missing from a large host directory, kept in a
// small file across processes: a later process that looks up the same name
// in the same directory, unchanged since, answers "not found" without
// reading thousands of entries again. Each run of a query is a process of
// its own, so the cached listings of one never help the next.
//
// A record holds the directory's identity, its modification and change
// times and its size as the scan saw them; any change of its names moves
// the change time, which no program can set back, so a record is used only
// while all of them are the same. It is only a cache: a file that is
// missing, foreign or damaged in any way counts as no records at all, and a
// failure to write one is silent.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bvx::platform {

// A directory as one stat of it saw it.
struct DirectoryStamp {
  uint64_t device = 0;
  uint64_t inode = 0;
  timespec modified{};  // st_mtim
  timespec changed{};   // st_ctim
  int64_t size = 0;
};

DirectoryStamp StampOf(const struct stat& st);
bool operator==(const DirectoryStamp& a, const DirectoryStamp& b);

// One name (DOS upper case, code page 437) missing from a directory.
struct Miss {
  DirectoryStamp directory;
  std::string name;
};

// The record file, little-endian:
//     0  8  "BVXMISS" and the format version, 1
//     8  1  number of records N, at most kMaxMisses
//     9     N records, the oldest first:
//             0 8 device, 8 8 inode, 16 8 + 24 4 modification time
//             (seconds, nanoseconds), 28 8 + 36 4 change time, 40 8 size,
//             48 1 name length L (at least 1), 49 L the name
//     then  8  FNV-1a (64 bits) of every byte before it
inline constexpr size_t kMaxMisses = 64;
inline constexpr size_t kMaxMissName = 255;
inline constexpr std::string_view kMissFileName = "misses";

// The file's bytes for `misses` (at most kMaxMisses, each name valid).
std::string EncodeMisses(const std::vector<Miss>& misses);
// The records of a whole record file; nullopt when any byte of it is out
// of place: another version, a count or length that does not fit the
// file, a nanosecond count of a second or more, a negative size, a name
// that is empty or not in DOS upper case or holds '/', '*', '?' or a zero
// byte, or a checksum that does not match.
std::optional<std::vector<Miss>> DecodeMisses(std::string_view bytes);

class MissRecord {
 public:
  // Records kept in the host directory `directory`; "" keeps and reads none.
  explicit MissRecord(std::string directory) : directory_(std::move(directory)) {}

  bool Keeps() const { return !directory_.empty(); }
  // Whether a record names `name` missing from the directory exactly as
  // `stamp` describes it. The file is read at the first call only; false
  // when it is missing, unreadable, not this user's or damaged.
  bool Knows(const DirectoryStamp& stamp, std::string_view name);
  // Records `name` missing from the directory in `stamp`, merged with what
  // the file holds now: the directory's records of another stamp go, and
  // the oldest beyond kMaxMisses. The file is written under a temporary
  // name and renamed into place (the directory made with mode 0700 where
  // missing), so a reader sees the old file or the new one whole; a
  // failure leaves the old one and no temporary file.
  void Add(const DirectoryStamp& stamp, std::string_view name);

 private:
  std::string directory_;
  bool loaded_ = false;
  std::vector<Miss> misses_;
};

}  // namespace bvx::platform

// The names of host directories as DOS shows them (8.3 names and aliases),
// cached per directory, and the case-insensitive look-up of one DOS name
// in a directory.
//
// The trust rule: a cached listing is used while the directory's device,
// inode and modification time are unchanged, but a listing whose scan began
// less than two seconds after the directory's modification time is not
// trusted for a miss, since a change in that window could carry the same
// time (coarse file-system clocks, FAT's 2 seconds).
#pragma once

#include <sys/types.h>

#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace bvx::platform {

// `dir` and `name` joined by one '/'.
std::string JoinHostPath(const std::string& dir, std::string_view name);

struct Listing {
  struct Name {
    std::string host;  // UTF-8, as stored on the host
    std::string dos;   // the 8.3 name or alias, code page 437
    bool hidden = false;
  };
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{};
  bool trusted = false;  // false when a change could share the cached mtime
  std::vector<Name> names;  // sorted by DOS name
  std::unordered_map<std::string, size_t> byDos;   // 8.3 name or alias
  std::unordered_map<std::string, size_t> byFold;  // full host name in DOS upper case
  std::unordered_map<std::string, size_t> byHost;
};

class ListingCache {
 public:
  // The listing of `hostDir`, scanned anew when the directory changed or
  // (unless acceptUntrusted) when the cache could have missed a change.
  // nullptr and `error` (a DOS code) when it cannot be read; the pointer
  // stays valid until the next call.
  const Listing* List(const std::string& hostDir, int& error, bool acceptUntrusted);
  // Drops the listing of a directory this process is about to change.
  void Forget(const std::string& hostDir) { listings_.erase(hostDir); }

  // The host name that the DOS name `component` (no wildcards) names in
  // `hostDir`: the name as given in upper case when the host has it, else
  // an 8.3 name, alias or full name matched case-insensitively. 0, or -2
  // when there is none; another negative DOS code when the directory
  // cannot be read.
  int LookUp(const std::string& hostDir, std::string_view component, std::string& hostName);
  // The DOS name the listing of `hostDir` gives the host entry `hostName`;
  // "" when the directory cannot be listed or has no such entry.
  std::string DosNameOf(const std::string& hostDir, const std::string& hostName);

 private:
  std::unordered_map<std::string, std::unique_ptr<Listing>> listings_;
};

}  // namespace bvx::platform

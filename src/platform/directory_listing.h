// The names of host directories as DOS shows them (8.3 names and aliases),
// cached per directory, and the case-insensitive look-up of one DOS name
// in a directory.
//
// When a cached listing is still the directory's: on local file systems the
// host reports every change of a watched directory (inotify), by this
// process or any other, and each is written into the listing where a new
// scan would give the same names; otherwise the listing is scanned anew. Elsewhere (network file systems, or no
// reports to be had) the directory's identity and modification time tell,
// with the trust rule: a listing whose scan began less than two seconds
// after the directory's modification time is not trusted for a miss, since
// a change in that window could carry the same time (coarse file-system
// clocks, FAT's 2 seconds).
//
// A name a look-up found missing from a large directory is also written to
// a MissRecord, for the processes after this one, when the scan can be
// trusted by the directory's change time (which, unlike the modification
// time, no program can set back) and the directory lies on a file system
// whose every change passes through this host.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/dos_time.h"
#include "platform/miss_record.h"

namespace bvx::platform {

// `dir` and `name` joined by one '/'.
std::string JoinHostPath(const std::string& dir, std::string_view name);

// A directory whose entries fill this many bytes (about a thousand names
// on ext4) costs a scan worth sparing: it is watched, and its misses are
// recorded for later processes.
inline constexpr off_t kDirectoryBytesWorthWatching = 32 * 1024;

struct Listing {
  struct Name {
    std::string host;  // UTF-8, as stored on the host
    std::string dos;   // the 8.3 name or alias, code page 437
    bool hidden = false;
  };
  // The directory as the scan found it, and whether a miss in it may be
  // recorded (large, on a file system that reports every change, its
  // change time clearly older than the scan).
  DirectoryStamp stamp;
  bool missesRecorded = false;
  bool trusted = false;  // by the trust rule; a watched listing is always current
  int watch = -1;        // the watch reporting the directory's changes, -1 when none
  bool stale = false;    // a change was reported that the listing does not hold
  // Some entry's full name in DOS upper case is another entry's 8.3 name;
  // the one holding the name may not simply go from the listing then.
  bool foldClash = false;
  std::vector<Name> names;  // in no particular order
  // The indices of names in DOS-name order, as a search shows them: made by
  // the first search that needs it, dropped by every change of names.
  std::vector<uint32_t> order;
  // DOS name, and full host name in DOS upper case, to host name; a DOS
  // name wins over another entry's full name.
  std::unordered_map<std::string, std::string> byUpper;
  // Host name to DOS name, for the entries whose DOS name is not their
  // host name (most are, and byUpper holds them).
  std::unordered_map<std::string, std::string> byHost;

  // What a directory search told of an entry (attribute, time, size), by
  // host name: in a watched listing it stands until a change of the entry
  // is reported, so searching the same directory again asks the host
  // nothing more.
  struct Description {
    uint8_t attribute = 0;
    DosDateTime stamp;
    uint32_t size = 0;
  };
  std::unordered_map<std::string, Description> described;
};

class ListingCache {
 public:
  // Opens the host's change reports; without them every listing goes by
  // the trust rule. Misses are recorded in the host directory
  // `missDirectory`; "" records and reads none.
  explicit ListingCache(std::string missDirectory = "");
  ~ListingCache();
  ListingCache(const ListingCache&) = delete;
  ListingCache& operator=(const ListingCache&) = delete;

  // The listing of `hostDir`, scanned anew when the directory changed or
  // (unless acceptUntrusted) when the cache could have missed a change.
  // nullptr and `error` (a DOS code) when it cannot be read; the pointer
  // stays valid until the next call. `scanned` tells whether this call
  // scanned the directory.
  Listing* List(const std::string& hostDir, int& error, bool acceptUntrusted, bool* scanned = nullptr);

  // After this process made, removed or renamed a name in `hostDir`: a
  // listing that does not follow the host's reports is dropped (a change
  // can share the directory's time). A watched one learns of the change
  // from the report.
  void Changed(const std::string& hostDir);

  // The host name that the DOS name `component` (no wildcards) names in
  // `hostDir`: the name as given in upper case when the host has it, else
  // an 8.3 name, alias or full name matched case-insensitively. 0, or -2
  // when there is none (without a scan when a record says the unchanged
  // directory lacks it); another negative DOS code when the directory
  // cannot be read.
  int LookUp(const std::string& hostDir, std::string_view component, std::string& hostName);
  // The DOS name the listing of `hostDir` gives the host entry `hostName`;
  // "" when the directory cannot be listed or has no such entry.
  std::string DosNameOf(const std::string& hostDir, const std::string& hostName);

  // How many times this cache has read a directory's names.
  size_t scans() const { return scans_; }

 private:
  // Watches `hostDir`; the watch, or -1.
  int Watch(const std::string& hostDir);
  // Whether `upper` is missing from `hostDir`, which this cache holds no
  // listing of, told without building one: a record says so of the
  // directory as it is now, or this is the first look-up there (usually
  // its only one) and a read of its names finds none that could be
  // `upper`, a miss then recorded. False (and the look-up goes on through
  // the listing) when a name could be it, `upper` could be an alias, the
  // directory was read before or cannot be read now.
  bool MissedWithoutListing(const std::string& hostDir, const std::string& upper);
  // Takes the reports the host has queued, by whichever process the
  // changes were made, and writes them into the listings (or marks a
  // listing stale where that would not give what a new scan gives).
  void ReadReports();
  void Drop(const std::string& hostDir);
  void DropAll();

  int notify_ = -1;  // the inotify descriptor, -1 when the host gives none
  std::unordered_map<int, std::string> watched_;  // watch -> directory
  std::unordered_map<std::string, std::unique_ptr<Listing>> listings_;
  std::unordered_set<std::string> scannedOnce_;  // directories scanned before, watched from the next scan
  MissRecord misses_;
  size_t scans_ = 0;
};

}  // namespace bvx::platform

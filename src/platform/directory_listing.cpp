#include "platform/directory_listing.h"

#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/alias_assignment.h"
#include "platform/dos_codes.h"
#include "platform/dos_names.h"
#include "platform/host_changes.h"
#include "platform/host_errors.h"

namespace bvx::platform {

using namespace dos_error;

namespace {

constexpr size_t kMaxListings = 64;
constexpr uint32_t kNameChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
constexpr uint32_t kEntryChanges = IN_ATTRIB | IN_MODIFY;  // what a directory search describes

bool HasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }


// A host name in DOS upper case and code page 437; `exact` false when a
// character had no form there. Names in plain ASCII, nearly all of them,
// are upper-cased in one step.
std::string UpperOf(std::string_view hostName, bool& exact) {
  if (std::all_of(hostName.begin(), hostName.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) {
    exact = true;
    std::string upper(hostName);
    for (char& c : upper)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
  }
  return DosUpper(HostNameToCp437(hostName, exact));
}

// The DOS name the listing gives the entry `host`; empty when it has none.
std::string_view DosNameIn(const Listing& listing, const std::string& host) {
  if (const auto other = listing.byHost.find(host); other != listing.byHost.end()) return other->second;
  const auto same = listing.byUpper.find(host);
  return same != listing.byUpper.end() && same->second == host ? std::string_view(same->first) : std::string_view();
}

// Takes a new entry into the listing when a new scan would give it its 8.3
// name in upper case and leave every other name as it is: no entry holds
// or matches that name (so no alias has to step around it, and no other
// entry could have a better claim to it). False when the listing must be
// scanned anew instead.
bool AddName(Listing& listing, const std::string& host) {
  if (!DosNameIn(listing, host).empty()) return true;  // a replaced file: the name stays
  bool exact = false;
  const std::string upper = UpperOf(host, exact);
  if (!exact || !IsValidShortName(upper) || listing.byUpper.count(upper) != 0) return false;
  listing.names.push_back({host, upper, host[0] == '.'});
  listing.order.clear();
  listing.byUpper.emplace(upper, host);
  if (host != upper) listing.byHost.emplace(host, upper);
  return true;
}

// Takes an entry out when no other name depends on it: it holds its own
// 8.3 name, no alias (with its '~' it could be the name an alias stepped
// around), and no other entry's full name matches it.
bool RemoveName(Listing& listing, const std::string& host) {
  const std::string dos(DosNameIn(listing, host));
  bool exact = false;
  if (dos.empty() || listing.foldClash || dos.find('~') != std::string::npos || UpperOf(host, exact) != dos)
    return false;
  const auto at = std::find_if(listing.names.begin(), listing.names.end(),
                               [&host](const Listing::Name& n) { return n.host == host; });
  if (at == listing.names.end()) return false;
  *at = std::move(listing.names.back());
  listing.names.pop_back();
  listing.order.clear();
  listing.byUpper.erase(dos);
  listing.byHost.erase(host);
  return true;
}

}  // namespace

std::string JoinHostPath(const std::string& dir, std::string_view name) {
  std::string path = dir;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

ListingCache::ListingCache(std::string missDirectory)
    : notify_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), misses_(std::move(missDirectory)) {}

ListingCache::~ListingCache() {
  if (notify_ >= 0) close(notify_);
}

int ListingCache::Watch(const std::string& hostDir) {
  if (notify_ < 0) return -1;
  const int watch =
      inotify_add_watch(notify_, hostDir.c_str(), kNameChanges | kEntryChanges | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
  if (watch >= 0) watched_[watch] = hostDir;
  return watch;
}

void ListingCache::ReadReports() {
  if (notify_ < 0) return;
  alignas(inotify_event) char buffer[8192];
  ssize_t got;
  while ((got = read(notify_, buffer, sizeof buffer)) > 0) {
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->mask & IN_Q_OVERFLOW) {
        // Reports were lost: nothing watched can be relied on.
        for (auto& [dir, listing] : listings_) listing->stale = true;
        continue;
      }
      const auto dir = watched_.find(event->wd);
      if (dir == watched_.end()) continue;
      const auto found = listings_.find(dir->second);
      if (event->mask & IN_IGNORED) watched_.erase(dir);
      if (found == listings_.end() || found->second->stale) continue;
      Listing& listing = *found->second;
      const std::string name = event->len > 0 ? std::string(event->name) : std::string();
      if (!name.empty()) listing.described.erase(name);
      if (!name.empty() && (event->mask & kNameChanges) == 0) continue;  // an entry written or changed
      if (name.empty() && (event->mask & kEntryChanges) != 0) continue;  // the directory's own time or mode
      // A name that came or went is written into the listing where a new
      // scan would give the same names; anything else asks for a new scan.
      bool kept = false;
      if (!name.empty() && (event->mask & (IN_CREATE | IN_MOVED_TO))) kept = AddName(listing, name);
      if (!name.empty() && (event->mask & (IN_DELETE | IN_MOVED_FROM))) kept = RemoveName(listing, name);
      if (!kept) listing.stale = true;
    }
  }
}

void ListingCache::Changed(const std::string& hostDir) {
  // A watched listing follows the host's reports; another one may miss a
  // change that shares its directory's time.
  const auto found = listings_.find(hostDir);
  if (found != listings_.end() && found->second->watch < 0) Drop(hostDir);
}

void ListingCache::Drop(const std::string& hostDir) { listings_.erase(hostDir); }

void ListingCache::DropAll() {
  listings_.clear();
  for (const auto& [watch, dir] : watched_) inotify_rm_watch(notify_, watch);
  watched_.clear();
  ReadReports();  // the removals' own reports
}

Listing* ListingCache::List(const std::string& hostDir, int& error, bool acceptUntrusted, bool* scanned) {
  if (scanned) *scanned = false;
  struct stat st{};
  if (stat(hostDir.c_str(), &st) != 0) {
    error = errno == ENOENT ? kPathNotFound : DosErrorFromErrno(errno);
    return nullptr;
  }
  if (!S_ISDIR(st.st_mode)) {
    error = kPathNotFound;
    return nullptr;
  }
  if (auto found = listings_.find(hostDir); found != listings_.end()) {
    Listing& cached = *found->second;
    const bool same = cached.stamp.device == st.st_dev && cached.stamp.inode == st.st_ino;
    if (cached.watch >= 0) {
      ReadReports();
      if (same && !cached.stale) return &cached;
    } else if ((cached.trusted || acceptUntrusted) && same && cached.stamp.modified.tv_sec == st.st_mtim.tv_sec &&
               cached.stamp.modified.tv_nsec == st.st_mtim.tv_nsec) {
      return &cached;
    }
  }

  // The old listing goes first, so that two of a large directory are
  // never held at once.
  listings_.erase(hostDir);
  if (listings_.size() >= kMaxListings) DropAll();
  // Reports from before the scan concern the listing it replaces; the
  // watch comes first, so that changes made while the directory is read
  // are reported.
  ReadReports();
  timespec scanStart{};
  clock_gettime(CLOCK_REALTIME_COARSE, &scanStart);
  const bool trusted = ClearlyOlder(st.st_mtim, scanStart);
  // A watch costs the host a walk over the directory's entries when it is
  // set and a pause when the program ends (from a fraction of a
  // millisecond to over ten, longer than a whole query from the command
  // line): only a large directory is watched, and only from its second
  // scan on or when its listing cannot be trusted (a listing that is not
  // answers no miss by itself, each would scan again), so a run that lists
  // it once (a query) pays for the scan alone.
  const bool local = st.st_size >= kDirectoryBytesWorthWatching && ReportsEveryChange(hostDir);
  const bool scannedBefore = !scannedOnce_.insert(hostDir).second;
  const int watch = local && (scannedBefore || !trusted) ? Watch(hostDir) : -1;
  DIR* dir = opendir(hostDir.c_str());
  if (dir == nullptr) {
    error = DosErrorFromErrno(errno);
    return nullptr;
  }
  ++scans_;
  auto listing = std::make_unique<Listing>();
  listing->stamp = StampOf(st);
  listing->trusted = trusted;
  listing->watch = watch;
  // The modification time can be set back by any program, the change time
  // by none.
  listing->missesRecorded = local && misses_.Keeps() && ClearlyOlder(st.st_ctim, scanStart);

  std::vector<HostEntryName> all;
  errno = 0;
  while (dirent* e = readdir(dir)) {
    std::string_view name(e->d_name);
    if (name == "." || name == "..") continue;
    HostEntryName entry;
    entry.host = std::string(name);
    entry.upper = UpperOf(name, entry.exact);
    all.push_back(std::move(entry));
  }
  const int readError = errno;
  closedir(dir);
  if (readError != 0) {
    error = DosErrorFromErrno(readError);
    return nullptr;
  }
  const std::vector<std::string> dosNames = AssignDosNames(all);

  listing->names.reserve(all.size());
  listing->byUpper.reserve(all.size());
  for (size_t i = 0; i < all.size(); ++i) {
    if (dosNames[i].empty()) continue;  // left without a free alias: not shown
    listing->names.push_back({all[i].host, dosNames[i], all[i].host[0] == '.'});
    listing->byUpper.emplace(dosNames[i], all[i].host);
    if (all[i].host != dosNames[i]) listing->byHost.emplace(all[i].host, dosNames[i]);
  }
  // A DOS name wins over another entry's full name; among full names the
  // first in DOS-name order, as the directory search shows them.
  std::vector<uint32_t> order;
  order.reserve(all.size());
  for (size_t i = 0; i < all.size(); ++i)
    if (!dosNames[i].empty() && all[i].upper != dosNames[i]) order.push_back(static_cast<uint32_t>(i));
  std::sort(order.begin(), order.end(), [&dosNames](uint32_t a, uint32_t b) { return dosNames[a] < dosNames[b]; });
  for (const uint32_t i : order) {
    const auto [at, added] = listing->byUpper.emplace(all[i].upper, all[i].host);
    if (!added && at->second != all[i].host) listing->foldClash = true;
  }

  if (scanned) *scanned = true;
  auto& slot = listings_[hostDir];
  slot = std::move(listing);
  return slot.get();
}

int ListingCache::LookUp(const std::string& hostDir, std::string_view component, std::string& hostName) {
  if (component.empty() || HasWildcard(component)) return -kFileNotFound;
  const std::string upper = DosUpper(component);
  const std::string direct = Cp437NameToHost(upper);
  struct stat st{};
  if (stat(JoinHostPath(hostDir, direct).c_str(), &st) == 0) {
    hostName = direct;
    return 0;
  }
  if (errno != ENOENT) return -DosErrorFromErrno(errno);
  if (listings_.find(hostDir) == listings_.end() && MissedWithoutListing(hostDir, upper)) return -kFileNotFound;
  // A listing not yet trusted still answers a hit that the host confirms;
  // only a miss needs a fresh scan, and one scan made just now answers it.
  for (bool acceptUntrusted : {true, false}) {
    int error = 0;
    bool scanned = false;
    const Listing* listing = List(hostDir, error, acceptUntrusted, &scanned);
    if (listing == nullptr) return -error;
    const bool current = listing->trusted || listing->watch >= 0;
    const auto hit = listing->byUpper.find(upper);
    if (hit != listing->byUpper.end() && (current || lstat(JoinHostPath(hostDir, hit->second).c_str(), &st) == 0)) {
      hostName = hit->second;
      return 0;
    }
    // Only a scan made just now, which lacks the name, says how the
    // directory looked without it.
    if (scanned && hit == listing->byUpper.end() && listing->missesRecorded) misses_.Add(listing->stamp, upper);
    if (current || scanned) break;
  }
  return -kFileNotFound;
}

bool ListingCache::MissedWithoutListing(const std::string& hostDir, const std::string& upper) {
  struct stat st{};
  if (stat(hostDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  // Misses are recorded for large directories only: a small one is read
  // without asking the record.
  const bool recorded = st.st_size >= kDirectoryBytesWorthWatching && misses_.Keeps() && ReportsEveryChange(hostDir);
  if (recorded && misses_.Knows(StampOf(st), upper)) return true;
  // Every DOS name a listing gives is an entry's name in DOS upper case or
  // an alias, which holds a '~': for any other name, an entry whose name
  // upper-cases to something else cannot be it, and no listing (aliases,
  // maps, thousands of strings) needs to be built to tell a miss.
  if (upper.find('~') != std::string::npos || scannedOnce_.count(hostDir) != 0) return false;
  timespec scanStart{};
  clock_gettime(CLOCK_REALTIME_COARSE, &scanStart);
  DIR* dir = opendir(hostDir.c_str());
  if (dir == nullptr) return false;
  ++scans_;
  bool couldBe = false;
  errno = 0;
  while (dirent* e = readdir(dir)) {
    const std::string_view name(e->d_name);
    // An ASCII name keeps its length in DOS upper case.
    const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
    if (ascii && name.size() != upper.size()) continue;
    bool exact = false;
    if (name != "." && name != ".." && UpperOf(name, exact) == upper) {
      couldBe = true;
      break;
    }
  }
  const bool readWhole = errno == 0;
  closedir(dir);
  if (couldBe || !readWhole) return false;
  scannedOnce_.insert(hostDir);
  if (recorded && ClearlyOlder(st.st_ctim, scanStart)) misses_.Add(StampOf(st), upper);
  return true;
}

std::string ListingCache::DosNameOf(const std::string& hostDir, const std::string& hostName) {
  int error = 0;
  const Listing* listing = List(hostDir, error, true);
  if (listing == nullptr) return "";
  return std::string(DosNameIn(*listing, hostName));
}

}  // namespace bvx::platform

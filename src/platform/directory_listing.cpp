#include "platform/directory_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/alias_assignment.h"
#include "platform/dos_codes.h"
#include "platform/dos_names.h"
#include "platform/host_errors.h"

namespace bvx::platform {

using namespace dos_error;

namespace {

constexpr size_t kMaxListings = 64;

bool HasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

bool Older(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

}  // namespace

std::string JoinHostPath(const std::string& dir, std::string_view name) {
  std::string path = dir;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

const Listing* ListingCache::List(const std::string& hostDir, int& error, bool acceptUntrusted) {
  struct stat st{};
  if (stat(hostDir.c_str(), &st) != 0) {
    error = errno == ENOENT ? kPathNotFound : DosErrorFromErrno(errno);
    return nullptr;
  }
  if (!S_ISDIR(st.st_mode)) {
    error = kPathNotFound;
    return nullptr;
  }
  auto found = listings_.find(hostDir);
  if (found != listings_.end()) {
    const Listing& cached = *found->second;
    if ((cached.trusted || acceptUntrusted) && cached.device == st.st_dev && cached.inode == st.st_ino &&
        cached.modified.tv_sec == st.st_mtim.tv_sec && cached.modified.tv_nsec == st.st_mtim.tv_nsec)
      return &cached;
  }

  // A change made after this moment carries a time at least this one; a
  // listing whose mtime is not clearly older could miss such a change.
  timespec scanStart{};
  clock_gettime(CLOCK_REALTIME_COARSE, &scanStart);
  DIR* dir = opendir(hostDir.c_str());
  if (dir == nullptr) {
    error = DosErrorFromErrno(errno);
    return nullptr;
  }
  auto listing = std::make_unique<Listing>();
  listing->device = st.st_dev;
  listing->inode = st.st_ino;
  listing->modified = st.st_mtim;
  timespec margin = st.st_mtim;
  margin.tv_sec += 2;
  listing->trusted = Older(margin, scanStart);

  std::vector<HostEntryName> all;
  errno = 0;
  while (dirent* e = readdir(dir)) {
    std::string_view name(e->d_name);
    if (name == "." || name == "..") continue;
    HostEntryName entry;
    entry.host = std::string(name);
    entry.upper = DosUpper(HostNameToCp437(name, entry.exact));
    all.push_back(std::move(entry));
  }
  const int readError = errno;
  closedir(dir);
  if (readError != 0) {
    error = DosErrorFromErrno(readError);
    return nullptr;
  }
  std::sort(all.begin(), all.end(), [](const HostEntryName& a, const HostEntryName& b) { return a.host < b.host; });
  std::vector<std::string> dosNames = AssignDosNames(all);

  // A name left without a free alias is not shown.
  listing->names.reserve(all.size());
  for (size_t i = 0; i < all.size(); ++i)
    if (!dosNames[i].empty()) listing->names.push_back({std::move(all[i].host), std::move(dosNames[i]), false});
  std::sort(listing->names.begin(), listing->names.end(),
            [](const Listing::Name& a, const Listing::Name& b) { return a.dos < b.dos; });
  for (size_t i = 0; i < listing->names.size(); ++i) {
    Listing::Name& n = listing->names[i];
    n.hidden = n.host[0] == '.';
    listing->byDos.emplace(n.dos, i);
    listing->byHost.emplace(n.host, i);
    bool exact = false;
    listing->byFold.emplace(DosUpper(HostNameToCp437(n.host, exact)), i);
  }

  if (listings_.size() >= kMaxListings) listings_.clear();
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
  // A listing not yet trusted still answers a hit that the host confirms;
  // only a miss needs a fresh scan.
  for (bool acceptUntrusted : {true, false}) {
    int error = 0;
    const Listing* listing = List(hostDir, error, acceptUntrusted);
    if (listing == nullptr) return -error;
    const Listing::Name* hit = nullptr;
    if (auto byDos = listing->byDos.find(upper); byDos != listing->byDos.end())
      hit = &listing->names[byDos->second];
    else if (auto byFold = listing->byFold.find(upper); byFold != listing->byFold.end())
      hit = &listing->names[byFold->second];
    if (hit && (listing->trusted || lstat(JoinHostPath(hostDir, hit->host).c_str(), &st) == 0)) {
      hostName = hit->host;
      return 0;
    }
    if (listing->trusted) break;
  }
  return -kFileNotFound;
}

std::string ListingCache::DosNameOf(const std::string& hostDir, const std::string& hostName) {
  int error = 0;
  const Listing* listing = List(hostDir, error, true);
  if (listing == nullptr) return "";
  auto hit = listing->byHost.find(hostName);
  return hit != listing->byHost.end() ? listing->names[hit->second].dos : "";
}

}  // namespace bvx::platform

/*
 * Answers find first and find next from snapshots. First filters the listing's names by pattern,
 * takes each entry's description from a watched listing or else from the host, filters by
 * attribute and stores the result under a new id. It then calls Next, which hands out one entry
 * per call and removes the search along with its last entry, so callers never close a search.
 */
#include "platform/directory_search.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos_codes.h"
#include "platform/dos_names.h"
#include "platform/host_errors.h"

namespace bvx::platform {

using namespace dos_error;

namespace {

constexpr size_t kMaxSearches = 16;

}  // namespace

int DirectorySearches::First(const std::string& hostDir, bool atRoot, Listing& listing,
                             std::string_view namePattern, uint8_t attributeMask, uint32_t& searchId,
                             FindEntry& entry) {
  const uint8_t hiddenBits = kAttributeHidden | kAttributeSystem | kAttributeDirectory;
  // Only the hidden, system and directory bits can exclude an entry; read-only and archive never
  // do. With mask 10h a plain directory (10h) passes, but a hidden one (12h) leaves bit 02h over
  // and is skipped.
  auto wanted = [&](uint8_t attribute) { return (attribute & hiddenBits & ~attributeMask) == 0; };
  auto describe = [](const struct stat& st, bool hidden, bool writable, FindEntry& e) {
    e.attribute = S_ISDIR(st.st_mode)   ? kAttributeDirectory
                  : S_ISREG(st.st_mode) ? kAttributeArchive
                                        : kAttributeSystem;
    if (hidden) e.attribute |= kAttributeHidden;
    if (!S_ISDIR(st.st_mode) && !writable) e.attribute |= kAttributeReadOnly;
    e.stamp = ToDosDateTime(st.st_mtim.tv_sec);
    // The size field has 32 bits, so a larger file shows FFFFFFFFh instead of a wrapped value.
    e.size = S_ISREG(st.st_mode) ? static_cast<uint32_t>(std::min<off_t>(st.st_size, UINT32_MAX)) : 0;
  };

  auto search = std::make_unique<Search>();
  if (!atRoot && wanted(kAttributeDirectory)) {
    for (const char* dots : {".", ".."}) {
      struct stat st{};
      if (!MatchesDosPattern(namePattern, dots) || stat(JoinHostPath(hostDir, dots).c_str(), &st) != 0) continue;
      FindEntry e;
      e.name = dots;
      describe(st, false, true, e);
      search->entries.push_back(std::move(e));
    }
  }
  int dirFd = open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return -DosErrorFromErrno(errno);
  // The matching names in DOS-name order: through the listing's order
  // where a search of every name made it, else sorted here (mostly a few
  // names); a search that matched every name leaves its order behind.
  std::vector<uint32_t> matching;
  const DosPattern pattern(namePattern);
  const std::vector<Listing::Name>& names = listing.names;
  // Every change of names clears the order, so equal sizes mean that it is still current.
  const bool ordered = listing.order.size() == names.size();
  if (ordered) {
    for (const uint32_t k : listing.order)
      if (pattern.Matches(names[k].dos)) matching.push_back(k);
  } else {
    for (uint32_t k = 0; k < names.size(); ++k)
      if (pattern.Matches(names[k].dos)) matching.push_back(k);
    std::sort(matching.begin(), matching.end(), [&names](uint32_t a, uint32_t b) { return names[a].dos < names[b].dos; });
    if (matching.size() == names.size()) listing.order = matching;
  }
  const bool keep = listing.watch >= 0;
  for (const uint32_t k : matching) {
    const Listing::Name* name = &names[k];
    FindEntry e;
    e.name = name->dos;
    if (const auto known = keep ? listing.described.find(name->host) : listing.described.end();
        known != listing.described.end()) {
      e.attribute = known->second.attribute;
      e.stamp = known->second.stamp;
      e.size = known->second.size;
    } else {
      struct stat st{};
      // Links are followed, so an entry shows its target's type, time and size.
      if (fstatat(dirFd, name->host.c_str(), &st, 0) != 0) continue;  // gone, or a dangling link
      describe(st, name->hidden, faccessat(dirFd, name->host.c_str(), W_OK, AT_EACCESS) == 0, e);
      // Stored before the attribute filter, so a later search with another mask can use it too.
      // Only a watched listing may keep it, since a reported change is what erases it.
      if (keep) listing.described[name->host] = {e.attribute, e.stamp, e.size};
    }
    if (wanted(e.attribute)) search->entries.push_back(std::move(e));
  }
  close(dirFd);
  if (search->entries.empty()) return -kNoMoreFiles;

  // Id 0 is never given out, even after the counter wraps.
  if (nextId_ == 0) ++nextId_;
  search->id = nextId_++;
  searchId = search->id;
  // New searches go to the back, so the front one was opened first, however recently it was used.
  if (searches_.size() >= kMaxSearches) searches_.erase(searches_.begin());
  searches_.push_back(std::move(search));
  return Next(searchId, entry);
}

int DirectorySearches::Next(uint32_t searchId, FindEntry& entry) {
  auto it = std::find_if(searches_.begin(), searches_.end(), [searchId](const auto& s) { return s->id == searchId; });
  if (it == searches_.end()) return -kNoMoreFiles;
  Search& search = **it;
  if (search.next >= search.entries.size()) {
    searches_.erase(it);
    return -kNoMoreFiles;
  }
  entry = search.entries[search.next++];
  // Removed now rather than on the next call, so a finished search takes up none of the slots.
  if (search.next >= search.entries.size()) searches_.erase(it);
  return 0;
}

}  // namespace bvx::platform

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

int DirectorySearches::First(const std::string& hostDir, bool atRoot, const Listing& listing,
                             std::string_view namePattern, uint8_t attributeMask, uint32_t& searchId,
                             FindEntry& entry) {
  const uint8_t hiddenBits = kAttributeHidden | kAttributeSystem | kAttributeDirectory;
  auto wanted = [&](uint8_t attribute) { return (attribute & hiddenBits & ~attributeMask) == 0; };
  auto describe = [](const struct stat& st, bool hidden, bool writable, FindEntry& e) {
    e.attribute = S_ISDIR(st.st_mode)   ? kAttributeDirectory
                  : S_ISREG(st.st_mode) ? kAttributeArchive
                                        : kAttributeSystem;
    if (hidden) e.attribute |= kAttributeHidden;
    if (!S_ISDIR(st.st_mode) && !writable) e.attribute |= kAttributeReadOnly;
    e.stamp = ToDosDateTime(st.st_mtim.tv_sec);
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
  for (const Listing::Name& name : listing.names) {
    if (!MatchesDosPattern(namePattern, name.dos)) continue;
    struct stat st{};
    if (fstatat(dirFd, name.host.c_str(), &st, 0) != 0) continue;  // gone, or a dangling link
    FindEntry e;
    e.name = name.dos;
    describe(st, name.hidden, faccessat(dirFd, name.host.c_str(), W_OK, AT_EACCESS) == 0, e);
    if (wanted(e.attribute)) search->entries.push_back(std::move(e));
  }
  close(dirFd);
  if (search->entries.empty()) return -kNoMoreFiles;

  if (nextId_ == 0) ++nextId_;
  search->id = nextId_++;
  searchId = search->id;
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
  if (search.next >= search.entries.size()) searches_.erase(it);
  return 0;
}

}  // namespace bvx::platform

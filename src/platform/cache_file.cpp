/*
 * Finds the cache directory, reads and replaces small files in it, and supplies the checksum and
 * integer fields their formats are built from. Reading checks the opened file before accepting its
 * bytes. Writing fills a temporary file beside the target and renames it only once every byte is
 * written and the close has succeeded.
 */
#include "platform/cache_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace bvx::platform {

namespace {

// Makes `dir` and the directories above it that are missing, each with
// mode 0700. False when it is not there afterwards.
bool MakeDirectories(const std::string& dir) {
  // The search starts at 1 to skip a leading slash: "/a/b/c" makes "/a" and "/a/b" here and the
  // full path below. Failures are ignored because existing parents fail too.
  for (size_t at = dir.find('/', 1); at != std::string::npos; at = dir.find('/', at + 1))
    mkdir(dir.substr(0, at).c_str(), 0700);
  struct stat st{};
  // EEXIST also comes back for a plain file, so stat must confirm a directory.
  return (mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) && stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string CacheDirectoryFrom(const std::optional<std::string>& setting, const std::optional<std::string>& xdgCache,
                               const std::string& home) {
  if (setting) return *setting;
  if (xdgCache && !xdgCache->empty() && (*xdgCache)[0] == '/') return *xdgCache + "/belvox";
  return home.empty() ? std::string() : home + "/.cache/belvox";
}

std::optional<std::string> ReadCacheFile(const std::string& path, size_t maxBytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  struct stat st{};
  std::optional<std::string> bytes;
  // The checks use the descriptor, so they describe the very file that is read, even if the path
  // is replaced meanwhile.
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_size > 0 &&
      static_cast<size_t>(st.st_size) <= maxBytes) {
    // One byte more than the file holds tells a file that grew meanwhile.
    std::string read(static_cast<size_t>(st.st_size) + 1, '\0');
    const ssize_t got = ::read(fd, read.data(), read.size());
    if (got == st.st_size) {
      read.resize(static_cast<size_t>(got));
      bytes = std::move(read);
    }
  }
  close(fd);
  return bytes;
}

void WriteCacheFile(const std::string& dir, const std::string& path, const std::string& bytes) {
  if (!MakeDirectories(dir)) return;
  std::string temp = path + ".XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return;
  bool written = true;
  for (size_t at = 0; written && at < bytes.size();) {
    const ssize_t put = write(fd, bytes.data() + at, bytes.size() - at);
    // An interrupted write is tried again from the same position; any other failure ends the loop.
    if (put > 0)
      at += static_cast<size_t>(put);
    else
      written = put < 0 && errno == EINTR;
  }
  // close stands first so that it runs even after a failed write.
  written = close(fd) == 0 && written;
  if (!written || rename(temp.c_str(), path.c_str()) != 0) unlink(temp.c_str());
}

uint64_t CacheChecksum(std::string_view bytes) {
  uint64_t hash = 0xCBF29CE484222325u;
  for (const char c : bytes) {
    hash ^= static_cast<uint8_t>(c);
    hash *= 0x100000001B3u;
  }
  return hash;
}

void PutCacheField(std::string& out, uint64_t value, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

uint64_t GetCacheField(std::string_view in, size_t at, size_t bytes) {
  uint64_t value = 0;
  // The cast to uint8_t keeps a char of 0x80 or more from being sign-extended over the higher
  // bytes. The caller must ensure that at + bytes stays within the input.
  for (size_t i = 0; i < bytes; ++i) value |= uint64_t{static_cast<uint8_t>(in[at + i])} << (8 * i);
  return value;
}

}  // namespace bvx::platform

/*
 * Finds the running executable's directory through /proc/self/exe and reads a named file there
 * into memory, up to a size limit.
 */
#include "platform/program_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

namespace bvx::platform {
namespace {

// The directory of the program's own file, from the link the kernel keeps;
// "" when it cannot be read.
std::string ProgramDirectory() {
  std::string path(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  // readlink() cuts a long path without an error, so a completely filled buffer is taken as too
  // long.
  if (n <= 0 || static_cast<size_t>(n) >= path.size()) return "";
  path.resize(static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadFileBesideProgram(std::string_view name, size_t maxBytes) {
  const std::string dir = ProgramDirectory();
  if (dir.empty()) return std::nullopt;
  const std::string path = dir + "/" + std::string(name);
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::vector<uint8_t> bytes(maxBytes);
  size_t got = 0;
  // read() may deliver less than asked, so it repeats until end of file or the limit. With
  // maxBytes 100 and a 30-byte file, got stops at 30 and the vector shrinks to that.
  while (got < maxBytes) {
    const ssize_t n = read(fd, bytes.data() + got, maxBytes - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  bytes.resize(got);
  return bytes;
}

}  // namespace bvx::platform

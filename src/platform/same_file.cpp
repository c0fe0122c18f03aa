/*
 * Resolves both DOS paths to host paths and compares device and inode together, since an inode
 * number is unique only within one device; stat() follows symbolic links.
 */
#include "platform/same_file.h"

#include <sys/stat.h>

#include <string>

#include "platform/file_system.h"

namespace bvx::platform {

bool NamesSameFile(FileSystem& host, std::string_view dosPathA, std::string_view dosPathB) {
  std::string a, b;
  if (host.ResolvePath(dosPathA, true, a) < 0 || host.ResolvePath(dosPathB, true, b) < 0) return false;
  struct stat first {};
  struct stat second {};
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

}  // namespace bvx::platform

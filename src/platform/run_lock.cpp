#include "platform/run_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_system.h"

namespace bvx::platform {

RunLock::Result RunLock::Take(FileSystem& host, std::string_view dosName) {
  Release();
  std::string path;
  if (host.ResolvePath(dosName, false, path) < 0) return Result::kFailed;
  // The holder deletes the file when it ends; a process that opened the old
  // file just before may then lock a file nobody sees any more. Only a lock
  // on the file that still has the name counts, so try again until the two
  // agree.
  for (int attempt = 0; attempt < 16; ++attempt) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return Result::kFailed;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int err = errno;
      close(fd);
      return err == EWOULDBLOCK ? Result::kBusy : Result::kFailed;
    }
    struct stat held {};
    struct stat named {};
    if (fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      fd_ = fd;
      path_ = path;
      return Result::kTaken;
    }
    close(fd);
  }
  return Result::kFailed;
}

bool RunLock::Holds(FileSystem& host, std::string_view dosName) const {
  if (fd_ < 0) return false;
  std::string path;
  if (host.ResolvePath(dosName, false, path) < 0) return false;
  struct stat held {};
  struct stat named {};
  return fstat(fd_, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

void RunLock::Release() {
  if (fd_ < 0) return;
  unlink(path_.c_str());
  close(fd_);
  fd_ = -1;
  path_.clear();
}

}  // namespace bvx::platform

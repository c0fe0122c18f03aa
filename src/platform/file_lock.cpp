/*
 * Holds a flock lock on a file that may be deleted and made again by other holders. Take opens,
 * locks and then checks that the name still leads to the locked file, retrying if not; the open
 * descriptor carries the lock until Release closes it.
 */
#include "platform/file_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace bvx::platform {
namespace {

// Bounds the retries when the file keeps being replaced.
constexpr int kAttempts = 16;

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

bool IdentityOf(const std::string& hostPath, FileIdentity& identity) {
  struct stat s {};
  if (stat(hostPath.c_str(), &s) != 0) return false;
  identity = {static_cast<uint64_t>(s.st_dev), static_cast<uint64_t>(s.st_ino)};
  return true;
}

FileLock::FileLock(FileLock&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)), created_(other.created_) {
  // The descriptor now has one owner, so Release on the source does nothing.
  other.fd_ = -1;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    created_ = other.created_;
    other.fd_ = -1;
  }
  return *this;
}

FileLock::Result FileLock::Take(const std::string& hostPath, Mode mode, bool create, bool wait) {
  Release();
  const int operation = (mode == Mode::kShared ? LOCK_SH : LOCK_EX) | (wait ? 0 : LOCK_NB);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    bool made = false;
    int fd = -1;
    if (create) {
      // O_EXCL tells a file made here from one that was already there, which created_ records.
      fd = open(hostPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      made = fd >= 0;
      if (fd < 0 && errno == EEXIST) fd = open(hostPath.c_str(), O_RDWR | O_CLOEXEC);
    } else {
      fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) {
      if (errno == ENOENT && create) continue;  // deleted between the two opens
      return errno == ENOENT && !create ? Result::kMissing : Result::kFailed;
    }
    int locked;
    // A signal can interrupt a waiting flock, so the call is repeated.
    while ((locked = flock(fd, operation)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
      const int err = errno;
      close(fd);  // a file just made is another holder's now: it stays
      return err == EWOULDBLOCK ? Result::kBusy : Result::kFailed;
    }
    // A holder may have deleted the file between our open and our lock:
    // only the file that still has the name counts.
    struct stat held {};
    struct stat named {};
    const bool namedOk = stat(hostPath.c_str(), &named) == 0;
    if (fstat(fd, &held) == 0 && namedOk && SameFile(held, named)) {
      fd_ = fd;
      path_ = hostPath;
      created_ = made;
      return Result::kTaken;
    }
    // The locked file has lost its name; a lock on it would exclude nobody who opens the path now.
    close(fd);
    if (!namedOk && !create) return Result::kMissing;
  }
  return Result::kFailed;
}

// Must come before Release, which clears the descriptor and path; the name thus goes while the
// lock is held.
void FileLock::RemoveFile() {
  if (fd_ >= 0) unlink(path_.c_str());
}

void FileLock::Release() {
  if (fd_ < 0) return;
  close(fd_);
  fd_ = -1;
  path_.clear();
}

}  // namespace bvx::platform

// Advisory locks (flock) on host files and directories, and the identity
// (device and inode) of a host file. A lock belongs to the file itself, not
// to the name it was reached by: two programs that reach one file through
// other drive letters, paths or working directories contend for the same
// lock. The kernel drops a lock when its process ends however it ends, so a
// crash never leaves a database locked.
#pragma once

#include <cstdint>
#include <string>

namespace bvx::platform {

struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the file or directory `hostPath` names; false when it
// cannot be examined (missing).
bool IdentityOf(const std::string& hostPath, FileIdentity& identity);

class FileLock {
 public:
  enum class Result {
    kTaken,    // this object now holds the lock
    kBusy,     // another holder has it (only without waiting)
    kMissing,  // no such file, and it was not to be created
    kFailed,   // the file could not be opened or created
  };
  enum class Mode { kShared, kExclusive };

  FileLock() = default;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  // The lock moves with the object (a rename hands the new name's lock on).
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  ~FileLock() { Release(); }

  // Locks the file or directory `hostPath`. With `create` a missing file
  // is created empty. With `wait` the call waits for a holder to let go;
  // otherwise it answers kBusy. The lock is only taken on the file that
  // still has the name afterwards: a holder that deletes it at its end
  // never leaves this object holding a file nobody sees.
  Result Take(const std::string& hostPath, Mode mode, bool create, bool wait);
  // Deletes the locked file while the lock is still held (a process that
  // opened it just before finds the name gone and tries again). Nothing
  // when no lock is held.
  void RemoveFile();
  // Drops the lock; the file stays.
  void Release();
  bool Held() const { return fd_ >= 0; }
  // True when the lock held is on a file Take created.
  bool Created() const { return fd_ >= 0 && created_; }

 private:
  int fd_ = -1;
  std::string path_;
  bool created_ = false;
};

}  // namespace bvx::platform

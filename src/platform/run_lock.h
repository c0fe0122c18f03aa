// Keeps two adding runs from sharing one current directory: the work files
// of a run (bucket files, sort runs, WORTE_S, WORTE_V) have fixed names, so
// a second run there would overwrite the first one's. A run holds an
// exclusive flock on a lock file in that directory for as long as it runs;
// the kernel drops the lock when the process ends, however it ends, so a
// lock file left behind by a crash never blocks a later run.
#pragma once

#include <string>
#include <string_view>

namespace bvx::platform {

class FileSystem;

class RunLock {
 public:
  enum class Result {
    kTaken,   // this process now holds the lock
    kBusy,    // another live process holds it
    kFailed,  // no lock file could be made (read-only directory, bad path)
  };

  RunLock() = default;
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;
  ~RunLock() { Release(); }

  // Takes the lock on `dosName` (relative names lie in the current
  // directory), creating the file when needed.
  Result Take(FileSystem& host, std::string_view dosName);
  // Deletes the lock file and drops the lock; nothing when none is held.
  void Release();
  // True when the lock is held and `dosName` names the locked file (the
  // same directory reached by another name included).
  bool Holds(FileSystem& host, std::string_view dosName) const;

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace bvx::platform

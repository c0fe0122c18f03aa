// Locks (flock) on the host files that DOS paths name, for the change
// protocol of a database: the lock belongs to the file, so the same
// database reached through another drive letter, path or working directory
// meets the same lock. Also whether two DOS paths name one file.
#pragma once

#include <string_view>

#include "platform/file_lock.h"

namespace bvx {

class Dos;

class DosFileLock {
 public:
  using Result = platform::FileLock::Result;
  using Mode = platform::FileLock::Mode;

  // Locks the file `dosPath` names (created empty with `create`); see
  // platform::FileLock::Take. The file is one this program makes (a
  // journal), found under its upper-case name only (Dos::OpenExact).
  // kFailed when the path cannot be resolved.
  Result Take(Dos& dos, std::string_view dosPath, Mode mode, bool create, bool wait);
  // Locks the directory that holds the file `dosPath` names (the file
  // itself need not exist).
  Result TakeDirectoryOf(Dos& dos, std::string_view dosPath, Mode mode, bool wait);
  void RemoveFile() { lock_.RemoveFile(); }
  void Release() { lock_.Release(); }
  bool Held() const { return lock_.Held(); }
  bool Created() const { return lock_.Created(); }

 private:
  platform::FileLock lock_;
};

// The identity of the file or directory `dosPath` names; false when it
// does not exist or cannot be resolved.
bool IdentityOfDosPath(Dos& dos, std::string_view dosPath, platform::FileIdentity& identity);

// A text that names the entry `dosPath` names (which need not exist yet)
// on this host, whatever drive letter, case or path reaches it: the
// device and inode of its directory and its name there. False when the
// path cannot be resolved or its directory examined.
bool EntryIdentity(Dos& dos, std::string_view dosPath, std::string& identity);

// True when `a` and `b` have the same EntryIdentity; false when either
// cannot be resolved.
bool SameDirectoryEntry(Dos& dos, std::string_view a, std::string_view b);

}  // namespace bvx

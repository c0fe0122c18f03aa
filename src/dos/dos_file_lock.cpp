/*
 * Locks and identifies host files that are reached through DOS paths. The host layer first
 * resolves the path, and the result goes to platform::FileLock or platform::IdentityOf. An entry
 * is identified through its directory, so the text can be made before the file exists.
 */
#include "dos/dos_file_lock.h"

#include <string>

#include "dos/dos.h"
#include "platform/file_system.h"

namespace bvx {

DosFileLock::Result DosFileLock::Take(Dos& dos, std::string_view dosPath, Mode mode, bool create, bool wait) {
  std::string host;
  // An unresolvable path counts as a missing file, unless the caller wanted it created.
  if (dos.Host().ResolveExact(dosPath, host) < 0) return create ? Result::kFailed : Result::kMissing;
  return lock_.Take(host, mode, create, wait);
}


namespace {

// The host directory and name of the entry `dosPath` names.
bool HostEntry(Dos& dos, std::string_view dosPath, std::string& directory, std::string& name) {
  std::string host;
  if (dos.Host().ResolvePath(dosPath, false, host) < 0) return false;
  const size_t slash = host.find_last_of('/');
  // "/data/X" splits into "/data" and "X". A slash at position 0 needs its own case, since the cut
  // would leave an empty directory.
  directory = slash == std::string::npos ? "." : slash == 0 ? "/" : host.substr(0, slash);
  name = slash == std::string::npos ? host : host.substr(slash + 1);
  return true;
}

}  // namespace

DosFileLock::Result DosFileLock::TakeDirectoryOf(Dos& dos, std::string_view dosPath, Mode mode, bool wait) {
  // Only the directory counts: the name is not looked up.
  std::string host;
  if (dos.Host().ResolveExact(dosPath, host) < 0) return Result::kFailed;
  const size_t slash = host.find_last_of('/');
  return lock_.Take(slash == std::string::npos ? "." : slash == 0 ? "/" : host.substr(0, slash), mode, false, wait);
}

bool EntryIdentity(Dos& dos, std::string_view dosPath, std::string& identity) {
  std::string directory, name;
  platform::FileIdentity id;
  if (!HostEntry(dos, dosPath, directory, name) || !platform::IdentityOf(directory, id)) return false;
  identity = std::to_string(id.device) + ":" + std::to_string(id.inode) + "/" + name;
  return true;
}

bool SameDirectoryEntry(Dos& dos, std::string_view a, std::string_view b) {
  std::string identityA, identityB;
  // False does not prove two different entries: it also comes back when either path fails to
  // resolve.
  return EntryIdentity(dos, a, identityA) && EntryIdentity(dos, b, identityB) && identityA == identityB;
}

bool IdentityOfDosPath(Dos& dos, std::string_view dosPath, platform::FileIdentity& identity) {
  std::string host;
  return dos.Host().ResolvePath(dosPath, true, host) >= 0 && platform::IdentityOf(host, identity);
}

}  // namespace bvx

#include "dos/dos_file_lock.h"

#include <string>

#include "dos/dos.h"
#include "platform/file_system.h"

namespace bvx {

DosFileLock::Result DosFileLock::Take(Dos& dos, std::string_view dosPath, Mode mode, bool create, bool wait) {
  std::string host;
  if (dos.Host().ResolvePath(dosPath, !create, host) < 0) return create ? Result::kFailed : Result::kMissing;
  return lock_.Take(host, mode, create, wait);
}

DosFileLock::Result DosFileLock::TakeDirectoryOf(Dos& dos, std::string_view dosPath, Mode mode, bool wait) {
  std::string host;
  if (dos.Host().ResolvePath(dosPath, false, host) < 0) return Result::kFailed;
  const size_t slash = host.find_last_of('/');
  const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : host.substr(0, slash);
  return lock_.Take(directory, mode, false, wait);
}

bool IdentityOfDosPath(Dos& dos, std::string_view dosPath, platform::FileIdentity& identity) {
  std::string host;
  return dos.Host().ResolvePath(dosPath, true, host) >= 0 && platform::IdentityOf(host, identity);
}

}  // namespace bvx

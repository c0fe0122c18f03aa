/*
 * Carries out the DOS file calls on the host. drives_ turns a DOS path into a host directory and a
 * last name, listings_ finds the host's spelling of that name, handles_ works on open files and
 * searches_ answers directory searches. Calls that make, move or delete a name tell listings_
 * about the directory after the host call. The Exact calls skip the name look-up and build the
 * upper-case host name themselves, first in a directory that may be remembered, then in a checked
 * one if that missed.
 */
#include "platform/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/cache_file.h"
#include "platform/dos_names.h"
#include "platform/environment.h"

namespace bvx::platform {

using namespace dos_error;

// Members are initialised in the order the class declares them, not the order written here.
// listings_ must therefore come before checks_, which moves cacheDirectory away, and drives_
// before notice_, which reads it.
HostFiles::HostFiles(std::vector<Drive> drives, std::string hostCwd, std::string cacheDirectory)
    : listings_(cacheDirectory), drives_(std::move(drives), std::move(hostCwd), listings_),
      checks_(std::move(cacheDirectory)), notice_(drives_.Notice()) {}

std::unique_ptr<HostFiles> HostFiles::FromEnvironment() {
  std::string notice;
  // This map stands when BVX_DRIVES is unset, empty, unreadable or names no drive.
  std::vector<Drive> drives{{'C', "/"}};
  if (auto text = GetEnv("BVX_DRIVES"); text && !text->empty()) {
    std::string error;
    // A text that parses to no drive at all may leave `error` empty, hence the message of its own
    // below.
    if (auto parsed = ParseDriveMap(*text, &error); parsed && !parsed->empty())
      drives = std::move(*parsed);
    else
      notice = "BELVOX: " + (error.empty() ? std::string("BVX_DRIVES nennt kein Laufwerk") : error) +
               "; es gilt C=/.";
  }
  auto host = std::make_unique<HostFiles>(
      std::move(drives), HostCurrentDirectory(),
      CacheDirectoryFrom(GetEnv("BVX_CACHE"), GetEnv("XDG_CACHE_HOME"), HomeDirectory()));
  if (auto net = GetEnv("BVX_NET"); net && !net->empty()) host->Mount(kNetLockDirectory, *net);
  // The constructor has already stored the notice of drives_; the one about BVX_DRIVES goes on a
  // line before it.
  if (!notice.empty()) host->notice_ = host->notice_.empty() ? notice : notice + "\n" + host->notice_;
  return host;
}

int HostFiles::ResolvePath(std::string_view dosPath, bool mustExist, std::string& hostPath) {
  return drives_.ResolvePath(dosPath, mustExist, hostPath);
}

int64_t HostFiles::FreeSpace(std::string_view dosPath) {
  Location where;
  std::string last;
  if (int r = drives_.ResolveParent(dosPath, where, last); r < 0) return r;
  struct statvfs fs{};
  if (statvfs(where.hostDir.c_str(), &fs) != 0) return -DosErrorFromErrno(errno);
  // f_bavail counts blocks of f_frsize bytes open to ordinary users. The product needs 64 bits:
  // 1,000,000 blocks of 4096 bytes are already 4,096,000,000.
  return static_cast<int64_t>(fs.f_bavail) * static_cast<int64_t>(fs.f_frsize);
}

int HostFiles::Create(std::string_view dosPath) {
  Location where;
  std::string last;
  if (int r = drives_.ResolveParent(dosPath, where, last); r < 0) return r;
  // An empty last component, from a path that names no file, gives 5; a name not valid for a new
  // file gives 3.
  if (!IsValidNewName(last)) return last.empty() ? -kAccessDenied : -kPathNotFound;
  std::string hostName;
  int r = listings_.LookUp(where.hostDir, last, hostName);
  // An existing file is truncated under the spelling it has on the host, so no second file
  // differing in case appears, and the listing needs no notice.
  if (r == 0) return handles_.Open(JoinHostPath(where.hostDir, hostName), O_RDWR | O_CREAT | O_TRUNC, 2);
  // Any other failure leaves open whether the name exists in another spelling, so nothing is
  // created.
  if (r != -kFileNotFound) return r;
  hostName = Cp437NameToHost(DosUpper(last));
  const int handle = handles_.Open(JoinHostPath(where.hostDir, hostName), O_RDWR | O_CREAT | O_TRUNC, 2);
  listings_.Changed(where.hostDir);
  return handle;
}

// A file without a name: the host checks the directory's permissions and
// space as for a create, and neither a look-up of the name (a scan of a
// large directory) nor the change of its listing is needed.
int HostFiles::ProbeCreate(std::string_view dosPath) {
  Location where;
  std::string last;
  if (int r = drives_.ResolveParent(dosPath, where, last); r < 0) return r;
  if (!IsValidNewName(last)) return last.empty() ? -kAccessDenied : -kPathNotFound;
  // The unnamed file is gone as soon as its descriptor is closed.
  const int fd = open(where.hostDir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) {
    close(fd);
    return 0;
  }
  // File systems without unnamed files answer by a real create.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -DosErrorFromErrno(errno);
  // The class name is needed: a plain call would come back to this function without end. The base
  // version in turn uses this class's Create, Close and Delete.
  return FileSystem::ProbeCreate(dosPath);
}

int HostFiles::Open(std::string_view dosPath, int mode) {
  static constexpr int kFlags[] = {O_RDONLY, O_WRONLY, O_RDWR};
  // `mode` indexes kFlags, so its range is tested first.
  if (mode < 0 || mode > 2) return -kInvalidFunction;
  Location where;
  std::string last;
  if (int r = drives_.ResolveParent(dosPath, where, last, true); r < 0) return r;
  // The name as given in upper case is the one a look-up tries first; an
  // open of it that finds the file spares the look-up's own stat (and the
  // check that a remembered directory is there still).
  if (IsValidNewName(last)) {
    const int handle = handles_.Open(JoinHostPath(where.hostDir, Cp437NameToHost(DosUpper(last))), kFlags[mode], mode);
    // Other errors are final, access denied among them. Not found may just mean another spelling:
    // for LETTER.TXT stored as letter.txt this open misses and the full look-up below finds it.
    // Path not found is doubted when the directory was remembered and not checked.
    if (handle != -kFileNotFound && !(where.unchecked && handle == -kPathNotFound)) return handle;
  }
  std::string hostPath;
  if (int r = drives_.ResolvePath(dosPath, true, hostPath); r < 0) return r;
  return handles_.Open(hostPath, kFlags[mode], mode);
}

int HostFiles::Close(int handle) { return handles_.Close(handle); }
int32_t HostFiles::Read(int handle, void* buffer, uint32_t count) { return handles_.Read(handle, buffer, count); }
int32_t HostFiles::ReadAt(int handle, int32_t position, void* buffer, uint32_t count) {
  return handles_.ReadAt(handle, position, buffer, count);
}
int32_t HostFiles::Write(int handle, const void* buffer, uint32_t count) {
  return handles_.Write(handle, buffer, count);
}
int32_t HostFiles::Seek(int handle, int32_t offset, int origin) { return handles_.Seek(handle, offset, origin); }
int HostFiles::Truncate(int handle) { return handles_.Truncate(handle); }
int HostFiles::Sync(int handle) { return handles_.Sync(handle); }
int HostFiles::SyncDirectory(std::string_view dosPath) {
  Location where;
  std::string last;
  if (int r = drives_.ResolveParent(dosPath, where, last); r < 0) return r;
  const int fd = open(where.hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -DosErrorFromErrno(errno);
  // Worked out before the close, which could overwrite errno.
  const int synced = fsync(fd) == 0 ? 0 : -DosErrorFromErrno(errno);
  close(fd);
  return synced;
}

int HostFiles::GetFileInfo(int handle, DosDateTime& stamp, uint32_t& size) {
  return handles_.GetFileInfo(handle, stamp, size);
}
int HostFiles::SetFileTime(int handle, DosDateTime stamp) { return handles_.SetFileTime(handle, stamp); }

int HostFiles::Delete(std::string_view dosPath) {
  Location where;
  std::string last;
  if (int r = drives_.ResolveParent(dosPath, where, last); r < 0) return r;
  std::string hostName;
  if (int r = listings_.LookUp(where.hostDir, last, hostName); r < 0) return r;
  return DeleteHost(where.hostDir, JoinHostPath(where.hostDir, hostName));
}

int HostFiles::DeleteHost(const std::string& hostDir, const std::string& hostPath) {
  struct stat st{};
  // lstat looks at a symbolic link itself, so a link to a directory is not taken for a directory
  // and the link is what unlink removes.
  if (lstat(hostPath.c_str(), &st) != 0) return -DosErrorFromErrno(errno);
  if (S_ISDIR(st.st_mode)) return -kAccessDenied;
  const int result = unlink(hostPath.c_str()) == 0 ? 0 : -DosErrorFromErrno(errno);
  // Reported even when unlink failed; `result` is already fixed, so errno no longer matters.
  listings_.Changed(hostDir);
  return result;
}

int HostFiles::Rename(std::string_view from, std::string_view to) { return Move(from, to, false); }

int HostFiles::Replace(std::string_view from, std::string_view to) { return Move(from, to, true); }

int HostFiles::Move(std::string_view from, std::string_view to, bool replace) {
  Location source, target;
  std::string sourceLast, targetLast;
  if (int r = drives_.ResolveParent(from, source, sourceLast); r < 0) return r;
  std::string sourceName;
  // The source is looked up before the target is resolved, so a missing source is the error
  // reported when both are wrong.
  if (int r = listings_.LookUp(source.hostDir, sourceLast, sourceName); r < 0) return r;
  if (int r = drives_.ResolveParent(to, target, targetLast); r < 0) return r;
  // Another mount counts as another device even under the same drive letter.
  if (source.drive != target.drive || source.mount != target.mount) return -kNotSameDevice;
  if (!IsValidNewName(targetLast)) return targetLast.empty() ? -kAccessDenied : -kPathNotFound;
  const std::string sourcePath = JoinHostPath(source.hostDir, sourceName);
  std::string targetName;
  int r = listings_.LookUp(target.hostDir, targetLast, targetName);
  // Both names reach one file, as when letter.txt is renamed to LETTER.TXT: that succeeds and the
  // host spelling stays. It has to come before the next test, which would refuse the file as its
  // own existing target.
  if (r == 0 && JoinHostPath(target.hostDir, targetName) == sourcePath) return 0;
  if (r == 0 && !replace) return -kAccessDenied;
  if (r != 0 && r != -kFileNotFound) return r;
  if (r != 0) targetName = Cp437NameToHost(DosUpper(targetLast));
  const std::string targetPath = JoinHostPath(target.hostDir, targetName);
  // The host's rename would let a directory take the place of an empty one, so a directory as
  // target is refused beforehand.
  if (replace && r == 0) {
    struct stat st{};
    if (lstat(targetPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return -kAccessDenied;
  }
  drives_.ForgetResolutions();  // the name moved may be a directory's
  const int result = MoveHost(sourcePath, targetPath, replace);
  // Both directories are reported whatever the result, since the name leaves one and appears in
  // the other.
  listings_.Changed(source.hostDir);
  listings_.Changed(target.hostDir);
  return result;
}

int HostFiles::MoveHost(const std::string& sourcePath, const std::string& targetPath, bool replace) {
  if (replace) return rename(sourcePath.c_str(), targetPath.c_str()) == 0 ? 0 : -DosErrorFromErrno(errno);
  // The kernel itself refuses an existing target here, so one that appeared since the look-up is
  // not overwritten; its EEXIST becomes 5.
  if (renameat2(AT_FDCWD, sourcePath.c_str(), AT_FDCWD, targetPath.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -DosErrorFromErrno(errno);
  // A file system without the no-replace flag: the look-up above stands in.
  return rename(sourcePath.c_str(), targetPath.c_str()) == 0 ? 0 : -DosErrorFromErrno(errno);
}

int HostFiles::ExactName(std::string_view dosPath, bool checked, Location& where, std::string& hostPath) {
  std::string last;
  // With `checked` false the resolver may answer from a remembered directory and says so in
  // where.unchecked.
  if (int r = drives_.ResolveParent(dosPath, where, last, !checked); r < 0) return r;
  if (!IsValidNewName(last)) return last.empty() ? -kAccessDenied : -kPathNotFound;
  hostPath = JoinHostPath(where.hostDir, Cp437NameToHost(DosUpper(last)));
  return 0;
}

// Runs `step` once, or a second time when the first run missed in an unchecked directory and the
// checked path differs. Success is never repeated, so a step may create or delete.
template <typename Step>
int HostFiles::WithExactName(std::string_view dosPath, const Step& step) {
  Location where;
  std::string hostPath;
  if (int r = ExactName(dosPath, false, where, hostPath); r < 0) return r;
  const int result = step(where, hostPath);
  // Both codes count as a miss, because a vanished directory makes the host answer ENOENT, which
  // becomes file not found.
  if (!where.unchecked || (result != -kPathNotFound && result != -kFileNotFound)) return result;
  // A remembered directory may be gone; a miss counts only in one checked.
  const std::string missed = hostPath;
  // If the directory is really gone, this checked resolution gives the error.
  if (int r = ExactName(dosPath, true, where, hostPath); r < 0) return r;
  // The same path again means the directory was right and the file is missing, so the first result
  // stands.
  return hostPath == missed ? result : step(where, hostPath);
}

int HostFiles::CreateExact(std::string_view dosPath) {
  return WithExactName(dosPath, [&](const Location& where, const std::string& hostPath) {
    // Opened without O_CREAT first: an existing file leaves the cached
    // listing as it is.
    const int handle = handles_.Open(hostPath, O_RDWR | O_TRUNC, 2);
    if (handle != -kFileNotFound) return handle;
    // Without O_EXCL, a file another program made since the first open is truncated and used, not
    // refused.
    const int created = handles_.Open(hostPath, O_RDWR | O_CREAT | O_TRUNC, 2);
    listings_.Changed(where.hostDir);
    return created;
  });
}

int HostFiles::OpenExact(std::string_view dosPath, int mode) {
  static constexpr int kFlags[] = {O_RDONLY, O_WRONLY, O_RDWR};
  if (mode < 0 || mode > 2) return -kInvalidFunction;
  return WithExactName(dosPath, [&](const Location&, const std::string& hostPath) {
    return handles_.Open(hostPath, kFlags[mode], mode);
  });
}

int HostFiles::DeleteExact(std::string_view dosPath) {
  return WithExactName(dosPath, [&](const Location& where, const std::string& hostPath) {
    return DeleteHost(where.hostDir, hostPath);
  });
}

int HostFiles::ExistsExact(std::string_view dosPath) {
  return WithExactName(dosPath, [&](const Location&, const std::string& hostPath) {
    struct stat st{};
    if (stat(hostPath.c_str(), &st) != 0) return -DosErrorFromErrno(errno);
    // A directory of that name is not the file asked for, so it counts as missing.
    return S_ISDIR(st.st_mode) ? -kFileNotFound : 0;
  });
}

int HostFiles::ResolveExact(std::string_view dosPath, std::string& hostPath) {
  Location where;
  // Checked at once, since no step follows whose miss could reveal that a remembered directory is
  // gone.
  return ExactName(dosPath, true, where, hostPath);
}

int HostFiles::FindFirst(std::string_view pattern, uint8_t attributeMask, uint32_t& searchId, FindEntry& entry) {
  Location where;
  std::string namePattern;
  if (int r = drives_.ResolveParent(pattern, where, namePattern); r < 0) return r;
  if (namePattern.empty()) return -kPathNotFound;
  int error = 0;
  Listing* listing = listings_.List(where.hostDir, error, false);
  // `error` is a positive code. Not found here concerns the directory itself, so 2 becomes 3; a
  // search that matches no entry is left to searches_.
  if (listing == nullptr) return -(error == kFileNotFound ? kPathNotFound : error);
  return searches_.First(where.hostDir, where.atRoot, *listing, namePattern, attributeMask, searchId, entry);
}

int HostFiles::FindNext(uint32_t searchId, FindEntry& entry) { return searches_.Next(searchId, entry); }

}  // namespace bvx::platform

/*
 * Keeps open host descriptors in a vector of slots, a handle being the slot's index plus
 * kFirstHandle, and turns failed system calls into negative DOS codes. Open fills the lowest free
 * slot, the calls on a handle reach it through Find, and Close empties it for reuse. Open also
 * notes the time and size its own fstat found. Calls that could make that note stale clear
 * freshHandle_ first, so GetFileInfo can use the note as long as it names the handle asked for.
 */
#include "platform/handle_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>

#include "platform/dos_codes.h"
#include "platform/cache_file.h"
#include "platform/file_system.h"
#include "platform/host_changes.h"
#include "platform/host_errors.h"

namespace bvx::platform {

using namespace dos_error;

int32_t WriteAll(const std::function<ssize_t(const uint8_t*, size_t)>& put, const uint8_t* bytes, size_t count) {
  // The count returned must fit an int32_t: of 3,000,000,000 bytes asked, at most 2,147,483,647
  // are written.
  const size_t want = std::min<size_t>(count, INT32_MAX);
  size_t done = 0;
  while (done < want) {
    ssize_t written = put(bytes + done, want - done);
    if (written < 0 && errno == EINTR) continue;
    // A full disk is a short count, not an error: 1000 bytes asked and 600 written before ENOSPC
    // give 600, and ENOSPC on the first call gives 0.
    if (written < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) break;
    if (written < 0) return done > 0 ? static_cast<int32_t>(done) : -DosErrorFromErrno(errno);
    // Without this a `put` that makes no progress would keep the loop running forever.
    if (written == 0) break;
    done += static_cast<size_t>(written);
  }
  return static_cast<int32_t>(done);
}

HandleTable::~HandleTable() {
  for (auto& file : files_)
    if (file) close(file->fd);
}

HandleTable::OpenFile* HandleTable::Find(int handle) const {
  // Handle 5 is slot 0. The standard devices 0-4 give a negative slot, and a closed handle's slot
  // holds a null pointer, so both come out as nullptr.
  const int slot = handle - kFirstHandle;
  if (slot < 0 || static_cast<size_t>(slot) >= files_.size()) return nullptr;
  return files_[static_cast<size_t>(slot)].get();
}

int HandleTable::Open(const std::string& hostPath, int flags, int mode) {
  freshHandle_ = -1;
  size_t slot = 0;
  while (slot < files_.size() && files_[slot]) ++slot;
  // Tested before the host's open, so a call refused for want of a handle has neither created nor
  // truncated the file. Twenty slots make handles 5 to 24.
  if (slot >= static_cast<size_t>(kMaxOpenFiles)) return -kTooManyOpenFiles;
  // Non-blocking, so that a FIFO cannot hang the open; cleared below.
  int fd = open(hostPath.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return -DosErrorFromErrno(errno);
  struct stat st{};
  // The host opens a directory for reading without complaint, so the type has to be checked on the
  // descriptor; directories and FIFOs are refused here with 5.
  if (fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISCHR(st.st_mode))) {
    close(fd);
    return -kAccessDenied;
  }
  // A regular file ignores the flag; a device (a printer port) blocks as usual.
  if (S_ISCHR(st.st_mode)) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (slot == files_.size()) files_.emplace_back();
  files_[slot] = std::make_unique<OpenFile>();
  files_[slot]->fd = fd;
  files_[slot]->mode = mode;
  freshHandle_ = kFirstHandle + static_cast<int>(slot);
  freshTime_ = st.st_mtim.tv_sec;
  freshSize_ = st.st_size;
  return freshHandle_;
}

int HandleTable::Close(int handle) {
  freshHandle_ = -1;
  if (!Find(handle)) return -kInvalidHandle;
  // Moving the entry out frees the handle number even when the host's close fails below. OpenFile
  // does not close its descriptor itself, so that stays this function's duty.
  std::unique_ptr<OpenFile> file = std::move(files_[static_cast<size_t>(handle - kFirstHandle)]);
  // Writes since SetFileTime have moved the modification time, so it is put back while the
  // descriptor is still open. UTIME_OMIT leaves the access time alone, and a failure here does not
  // change the result.
  if (file->timeSet) {
    timespec times[2] = {{0, UTIME_OMIT}, file->time};
    futimens(file->fd, times);
  }
  return close(file->fd) == 0 ? 0 : -DosErrorFromErrno(errno);
}

int32_t HandleTable::Read(int handle, void* buffer, uint32_t count) {
  freshHandle_ = -1;
  const OpenFile* file = Find(handle);
  if (!file) return -kInvalidHandle;
  if (file->mode == 1) return -kAccessDenied;
  const size_t want = std::min<uint32_t>(count, INT32_MAX);
  size_t done = 0;
  auto* bytes = static_cast<uint8_t*>(buffer);
  while (done < want) {
    ssize_t got = read(file->fd, bytes + done, want - done);
    if (got < 0 && errno == EINTR) continue;
    // Unlike WriteAll, an error after some bytes have arrived gives the error and not the partial
    // count.
    if (got < 0) return -DosErrorFromErrno(errno);
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<int32_t>(done);
}

// One system call where Seek and Read take two: a reader's buffer fills
// are most of the calls a query makes.
int32_t HandleTable::ReadAt(int handle, int32_t position, void* buffer, uint32_t count) {
  freshHandle_ = -1;
  const OpenFile* file = Find(handle);
  if (!file) return -kInvalidHandle;
  if (file->mode == 1) return -kAccessDenied;
  if (position < 0) return -kInvalidFunction;
  const size_t want = std::min<uint32_t>(count, INT32_MAX);
  size_t done = 0;
  auto* bytes = static_cast<uint8_t*>(buffer);
  while (done < want) {
    // The offset is computed in off_t, so a position near INT32_MAX cannot overflow. If a read
    // from 1000 brings 300 bytes, the next starts at 1300.
    ssize_t got = pread(file->fd, bytes + done, want - done, static_cast<off_t>(position) + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -DosErrorFromErrno(errno);
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<int32_t>(done);
}

int32_t HandleTable::Write(int handle, const void* buffer, uint32_t count) {
  freshHandle_ = -1;
  const OpenFile* file = Find(handle);
  if (!file) return -kInvalidHandle;
  if (file->mode == 0) return -kAccessDenied;
  const int fd = file->fd;
  return WriteAll([fd](const uint8_t* bytes, size_t n) { return write(fd, bytes, n); },
                  static_cast<const uint8_t*>(buffer), count);
}

int HandleTable::Truncate(int handle) {
  freshHandle_ = -1;
  const OpenFile* file = Find(handle);
  if (!file) return -kInvalidHandle;
  if (file->mode == 0) return -kAccessDenied;
  off_t position = lseek(file->fd, 0, SEEK_CUR);
  // At position 512 a file of 2048 bytes is cut to 512; a position beyond the end lengthens the
  // file instead.
  if (position < 0 || ftruncate(file->fd, position) != 0) return -DosErrorFromErrno(errno);
  return 0;
}

int HandleTable::Sync(int handle) {
  freshHandle_ = -1;
  const OpenFile* file = Find(handle);
  if (!file) return -kInvalidHandle;
  return fsync(file->fd) == 0 ? 0 : -DosErrorFromErrno(errno);
}

int32_t HandleTable::Seek(int handle, int32_t offset, int origin) {
  freshHandle_ = -1;
  const OpenFile* file = Find(handle);
  if (!file) return -kInvalidHandle;
  int64_t base = 0;
  if (origin == 1) {
    base = lseek(file->fd, 0, SEEK_CUR);
  } else if (origin == 2) {
    struct stat st{};
    // The -1 stands for a failed fstat, whose errno is still in place for the shared test below.
    base = fstat(file->fd, &st) == 0 ? st.st_size : -1;
  } else if (origin != 0) {
    return -kInvalidFunction;
  }
  if (base < 0) return -DosErrorFromErrno(errno);
  const int64_t target = base + offset;
  // The sum is made in 64 bits and tested before the descriptor moves, so a refused seek leaves
  // the position as it was. Offset -100 from the end of a 1000-byte file gives 900; a target past
  // the end is allowed up to INT32_MAX.
  if (target < 0 || target > INT32_MAX) return -kInvalidFunction;
  if (lseek(file->fd, target, SEEK_SET) < 0) return -DosErrorFromErrno(errno);
  return static_cast<int32_t>(target);
}

std::string HandleTable::SettledStamp(int handle) {
  const OpenFile* file = Find(handle);
  struct stat st{};
  if (!file || fstat(file->fd, &st) != 0 || !ReportsEveryChangeOf(file->fd)) return {};
  timespec now{};
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  if (!ClearlyOlder(st.st_ctim, now)) return {};
  std::string stamp;
  // Fixed widths keep the fields apart: 8+8+8+8+4+8+4 makes the 48 bytes. The change time is
  // included because the modification time can be set back, as SetFileTime does, while the change
  // time moves on.
  PutCacheField(stamp, static_cast<uint64_t>(st.st_dev), 8);
  PutCacheField(stamp, static_cast<uint64_t>(st.st_ino), 8);
  PutCacheField(stamp, static_cast<uint64_t>(st.st_size), 8);
  PutCacheField(stamp, static_cast<uint64_t>(st.st_mtim.tv_sec), 8);
  PutCacheField(stamp, static_cast<uint64_t>(st.st_mtim.tv_nsec), 4);
  PutCacheField(stamp, static_cast<uint64_t>(st.st_ctim.tv_sec), 8);
  PutCacheField(stamp, static_cast<uint64_t>(st.st_ctim.tv_nsec), 4);
  return stamp;
}

int HandleTable::GetFileInfo(int handle, DosDateTime& stamp, uint32_t& size) {
  const OpenFile* file = Find(handle);
  if (!file) return -kInvalidHandle;
  struct stat st{};
  // Just the two members used below are filled from Open's note.
  if (handle == freshHandle_) {
    st.st_mtim.tv_sec = freshTime_;
    st.st_size = freshSize_;
  } else if (fstat(file->fd, &st) != 0) {
    return -DosErrorFromErrno(errno);
  }
  stamp = ToDosDateTime(st.st_mtim.tv_sec);
  // A file of 5 GiB is reported as 4,294,967,295 bytes.
  size = static_cast<uint32_t>(std::min<off_t>(st.st_size, UINT32_MAX));
  return 0;
}

int HandleTable::SetFileTime(int handle, DosDateTime stamp) {
  freshHandle_ = -1;
  OpenFile* file = Find(handle);
  if (!file) return -kInvalidHandle;
  time_t t = FromDosDateTime(stamp);
  if (t == -1) return -kInvalidFunction;
  // Stored before the host is asked, so Close tries again even if futimens fails here.
  file->time = {t, 0};
  file->timeSet = true;
  timespec times[2] = {{0, UTIME_OMIT}, file->time};
  return futimens(file->fd, times) == 0 ? 0 : -DosErrorFromErrno(errno);
}

}  // namespace bvx::platform

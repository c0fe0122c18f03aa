// The DOS handles of open host files: up to kMaxOpenFiles at once, numbered
// from kFirstHandle, with the DOS rules for access modes, seeking, cutting
// a file back and a file time set through the handle.
//
// Functions that can fail return a negative DOS error code.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos_time.h"

namespace bvx::platform {

// The write loop over the host's write call `put` (which returns bytes
// written or -1 with errno): all of `count` bytes, or the short count when
// the disk is full (ENOSPC, EDQUOT, EFBIG) or an error follows a part;
// a negative DOS code when nothing was written.
int32_t WriteAll(const std::function<ssize_t(const uint8_t*, size_t)>& put, const uint8_t* bytes, size_t count);

class HandleTable {
 public:
  HandleTable() = default;
  ~HandleTable();
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;

  // Opens `hostPath` with the open(2) `flags`; `mode` is the DOS access mode
  // (0 read, 1 write, 2 both). Only regular files and devices open, and a
  // FIFO never blocks the call. A handle, or -4 when all are in use.
  int Open(const std::string& hostPath, int flags, int mode);
  int Close(int handle);  // 0
  int32_t Read(int handle, void* buffer, uint32_t count);  // bytes read, 0 at the end
  int32_t Write(int handle, const void* buffer, uint32_t count);  // bytes written, short on a full disk
  int32_t Seek(int handle, int32_t offset, int origin);  // the new position
  // Bytes read from `position`, 0 at the end; the handle's position stays.
  int32_t ReadAt(int handle, int32_t position, void* buffer, uint32_t count);
  int Truncate(int handle);  // the length becomes the current position
  int Sync(int handle);
  int GetFileInfo(int handle, DosDateTime& stamp, uint32_t& size);
  // Also applied again at Close, so writes after it do not change the time.
  int SetFileTime(int handle, DosDateTime stamp);
  // Device, inode, size, modification and change time of the open file
  // (48 bytes), which any later change of it makes different; "" when its
  // file system does not report every change, its change time is not
  // clearly past (a change to come could share it) or it cannot be asked.
  std::string SettledStamp(int handle);

 private:
  struct OpenFile {
    int fd = -1;
    int mode = 0;
    bool timeSet = false;
    timespec time{};
  };
  OpenFile* Find(int handle) const;  // nullptr for a handle that is not open

  std::vector<std::unique_ptr<OpenFile>> files_;
  // The handle opened last, with what the open's own fstat found, while no
  // other call has come in between: a GetFileInfo right after the open (as
  // each text added is looked at) asks the host nothing more.
  int freshHandle_ = -1;
  time_t freshTime_ = 0;
  off_t freshSize_ = 0;
};

}  // namespace bvx::platform

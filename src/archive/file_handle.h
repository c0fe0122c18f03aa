// An open DOS handle that is closed when it goes out of scope, so every
// early return closes what it opened. This is where a file operation's -1
// and DOS error code become a Status.
#pragma once

#include <string_view>

#include "archive/status.h"

namespace bvx {

class Dos;

class FileHandle {
 public:
  // Takes over `handle` (-1: nothing open yet).
  explicit FileHandle(Dos& dos, int handle = -1) : dos_(dos), handle_(handle) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() { Close(); }

  // Creates (truncates) or opens the file, closing what was open before.
  // OpenFailed with the DOS error when DOS refuses.
  Status Create(std::string_view path);
  Status Open(std::string_view path, int mode);

  // The DOS handle, -1 when nothing is open.
  int Get() const { return handle_; }

  // Ok, also when nothing was open; WriteFailed with the DOS error when the
  // close failed (what was written may not have reached the disk).
  Status Close();

 private:
  Status Take(int handle);  // the result of a Create or Open

  Dos& dos_;
  int handle_;
};

}  // namespace bvx

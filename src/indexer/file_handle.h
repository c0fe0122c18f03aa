// An open DOS handle that is closed when it goes out of scope, so every
// early return of the indexing steps closes what it opened.
#pragma once

#include <string_view>

#include "dos/dos.h"

namespace bvx {

class FileHandle {
 public:
  explicit FileHandle(Dos& dos, int handle = -1) : dos_(dos), handle_(handle) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() { Close(); }

  // The file created (truncated) or opened; false when DOS refused it.
  bool Create(std::string_view path) { return Reset(dos_.Create(path)); }
  bool Open(std::string_view path, int mode) { return Reset(dos_.Open(path, mode)); }

  int Get() const { return handle_; }
  bool IsOpen() const { return handle_ >= 0; }

  // 0, or -1 when the close failed (nothing to close counts as success).
  int Close() {
    if (handle_ < 0) return 0;
    int result = dos_.Close(handle_);
    handle_ = -1;
    return result;
  }

 private:
  bool Reset(int handle) {
    Close();
    handle_ = handle;
    return handle_ >= 0;
  }

  Dos& dos_;
  int handle_;
};

}  // namespace bvx

#include "archive/file_handle.h"

#include "dos/dos.h"

namespace bvx {

Status FileHandle::Create(std::string_view path) {
  Close();
  return Take(dos_.Create(path));
}

Status FileHandle::Open(std::string_view path, int mode) {
  Close();
  return Take(dos_.Open(path, mode));
}

Status FileHandle::Close() {
  if (handle_ < 0) return Status::Ok();
  const int result = dos_.Close(handle_);
  handle_ = -1;
  return result == 0 ? Status::Ok() : Status::WriteFailed(dos_.LastError());
}

// Read right after the call that gave `handle`, before anything else can
// change the last error.
Status FileHandle::Take(int handle) {
  handle_ = handle;
  return handle_ >= 0 ? Status::Ok() : Status::OpenFailed(dos_.LastError());
}

}  // namespace bvx

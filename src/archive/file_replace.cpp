#include "archive/file_replace.h"

#include <initializer_list>

#include "dos/dos.h"
#include "platform/dos_names.h"

namespace bvx {
namespace {

// `path` with the extension of its name replaced by `extension`.
std::string Beside(std::string_view path, std::string_view extension) {
  const size_t slash = path.find_last_of("\\:");
  const size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  const size_t dot = path.find('.', nameStart);
  return std::string(path.substr(0, dot == std::string_view::npos ? path.size() : dot)) + std::string(extension);
}

// The first work name beside `path` with one of `extensions` that names
// neither the target itself, nor `taken`, nor a file that is there; ""
// when every candidate is in use.
std::string FreeNameBeside(Dos& dos, std::string_view path, std::initializer_list<std::string_view> extensions,
                           std::string_view taken = {}) {
  const std::string target = platform::DosUpper(path);
  for (const std::string_view extension : extensions) {
    std::string name = Beside(path, extension);
    const std::string upper = platform::DosUpper(name);
    if (upper == target || upper == platform::DosUpper(taken)) continue;
    const int handle = dos.Open(name, kOpenRead);
    if (handle >= 0) {
      dos.Close(handle);
      continue;
    }
    // A file that is there but cannot be read is taken; any other failure
    // (no such file, no such directory, a drive not ready) leaves the name
    // to Create, which reports the real cause.
    if (dos.LastError() != kDosAccessDenied) return name;
  }
  return {};
}

}  // namespace

Status ReplaceFile(Dos& dos, std::string_view fresh, std::string_view target, std::string_view aside) {
  dos.Delete(aside);  // a leftover of a run that was stopped half-way
  const bool hadOld = dos.Rename(target, aside) == 0;
  if (!hadOld && dos.LastError() != kDosFileNotFound) {
    const uint16_t error = dos.LastError();
    dos.Delete(fresh);
    return Status::WriteFailed(error);
  }
  if (dos.Rename(fresh, target) < 0) {
    const uint16_t error = dos.LastError();
    if (hadOld) dos.Rename(aside, target);
    dos.Delete(fresh);
    return Status::WriteFailed(error);
  }
  if (hadOld) dos.Delete(aside);
  return Status::Ok();
}

ReplacingFile::ReplacingFile(Dos& dos, std::string target) : dos_(dos), target_(std::move(target)) {}

ReplacingFile::~ReplacingFile() { Abandon(); }

Status ReplacingFile::Create() {
  fresh_ = FreeNameBeside(dos_, target_, {".$$E", ".$$F", ".$$G"});
  if (fresh_.empty()) return Status::OpenFailed(kDosAccessDenied);
  handle_ = dos_.Create(fresh_);
  if (handle_ < 0) {
    fresh_.clear();
    return Status::OpenFailed(dos_.LastError());
  }
  return Status::Ok();
}

Status ReplacingFile::Commit() {
  if (handle_ < 0) return Status::WriteFailed(kDosInvalidHandle);
  const bool closed = dos_.Close(handle_) == 0;
  const uint16_t closeError = dos_.LastError();
  handle_ = -1;
  const std::string aside = FreeNameBeside(dos_, target_, {".$$A", ".$$B", ".$$C"}, fresh_);
  Status status;
  if (!closed) {
    status = Status::WriteFailed(closeError);
  } else if (aside.empty()) {
    status = Status::WriteFailed(kDosAccessDenied);
  } else {
    status = ReplaceFile(dos_, fresh_, target_, aside);
  }
  if (!status.ok()) dos_.Delete(fresh_);
  fresh_.clear();
  return status;
}

void ReplacingFile::Abandon() {
  if (handle_ >= 0) dos_.Close(handle_);
  handle_ = -1;
  if (!fresh_.empty()) dos_.Delete(fresh_);
  fresh_.clear();
}

}  // namespace bvx

#include "archive/file_replace.h"

#include "dos/dos.h"

namespace bvx {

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

}  // namespace bvx

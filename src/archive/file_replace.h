// Putting a completely written new file in the place of an older one. The
// host refuses to rename onto an existing file, so the old file is first
// renamed aside rather than deleted: at no moment is neither the old nor
// the new file there under the target's name.
#pragma once

#include <string>
#include <string_view>

#include "archive/status.h"

namespace bvx {

class Dos;

// Replaces `target` (which may be missing) by `fresh`. The old file waits
// under `aside` until the new one has its name and is deleted then. On
// failure the old file is back under `target`, `fresh` is deleted and the
// Status is WriteFailed with the DOS error.
Status ReplaceFile(Dos& dos, std::string_view fresh, std::string_view target, std::string_view aside);

// A new file written under a work name beside its target and given the
// target's name only once it is complete and closed, so an older file of
// that name survives every failure. The work names ("$$E", "$$F", "$$G"
// for the new file, "$$A", "$$B", "$$C" for the old one while it steps
// aside) are the first that name neither the target nor a file already
// there: a target called "X.$$E", or a file of the user's that happens to
// bear a work name, is never truncated or deleted on the way.
class ReplacingFile {
 public:
  ReplacingFile(Dos& dos, std::string target);
  ~ReplacingFile();  // abandons a file not committed
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Creates the work file. OpenFailed with the DOS code of the create
  // (kDosAccessDenied when every work name is in use).
  Status Create();
  // The open work file; -1 before Create or after Commit/Abandon.
  int handle() const { return handle_; }
  // Closes the work file and puts it in the target's place. A failed close
  // counts as a write failure: WriteFailed with the DOS code, the work file
  // deleted and an older target left as it was.
  Status Commit();
  // Closes and deletes the work file; the target stays as it was.
  void Abandon();

 private:
  Dos& dos_;
  std::string target_;
  std::string fresh_;
  int handle_ = -1;
};

}  // namespace bvx

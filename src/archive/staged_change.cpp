/*
 * Keeps the list of targets between Begin and either Commit or Abandon, and works out each staged
 * name afresh from the base. Both endings go through the whole list even after a failure, return
 * the first error and close the change, which leaves the destructor nothing to do.
 */
#include "archive/staged_change.h"

#include "dos/dos.h"

namespace bvx {

StagedChange::StagedChange(Dos& dos, std::string_view base) : dos_(dos), base_(base) {}

StagedChange::~StagedChange() {
  if (begun_) Abandon();
}

Status StagedChange::Begin(std::span<const StagedTarget> targets) {
  targets_.assign(targets.begin(), targets.end());
  begun_ = true;
  return Status::Ok();
}

std::string StagedChange::StagedName(DbFile target) const {
  std::string name = DatabaseFileName(base_, target);
  // The third character from the end is the $ of the extension: in "BASE.$DC" that is index 8 - 3
  // = 5.
  name[name.size() - 3] = '#';
  return name;
}

Status StagedChange::Commit() {
  Status status;
  for (const StagedTarget& target : targets_) {
    const std::string path = DatabaseFileName(base_, target.file);
    if (target.remove) {
      // A target already gone counts as deleted.
      if (dos_.Delete(path) != 0 && dos_.LastError() != kDosFileNotFound && status.ok())
        status = Status::WriteFailed(dos_.LastError());
      continue;
    }
    const std::string staged = StagedName(target.file);
    const int handle = dos_.Open(staged, kOpenRead);
    if (handle < 0) continue;
    dos_.Close(handle);
    if (dos_.Replace(staged, path) != 0 && status.ok()) status = Status::WriteFailed(dos_.LastError());
  }
  targets_.clear();
  begun_ = false;
  return status;
}

Status StagedChange::Abandon() {
  Status status;
  for (const StagedTarget& target : targets_) {
    if (target.remove) continue;
    if (dos_.Delete(StagedName(target.file)) != 0 && dos_.LastError() != kDosFileNotFound && status.ok())
      status = Status::WriteFailed(dos_.LastError());
  }
  targets_.clear();
  begun_ = false;
  return status;
}

}  // namespace bvx

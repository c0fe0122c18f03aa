/*
 * Undoes or completes a recorded change to the files of a database, or finishes a rename. Each of
 * the three operations walks its files, goes on after a failure, and returns the first error. A
 * file that is not there counts as already settled, which lets a repeated run pass over finished
 * steps. The directory is synced last, after the names have changed.
 */
#include "archive/change_steps.h"

#include "dos/dos.h"

namespace bvx {
namespace {

// Call it only right after a failed DOS call, while LastError still belongs to that call.
bool Gone(uint16_t error) { return error == kDosFileNotFound || error == kDosPathNotFound; }

// Cuts the file to `length` when it is longer, and syncs it.
Status CutBack(Dos& dos, const std::string& path, uint32_t length) {
  const int handle = dos.Open(path, kOpenReadWrite);
  if (handle < 0) return Gone(dos.LastError()) ? Status::Ok() : Status::WriteFailed(dos.LastError());
  Status s;
  const int32_t size = dos.Seek(handle, 0, kSeekEnd);
  if (size < 0) {
    s = Status::WriteFailed(dos.LastError());
  } else if (static_cast<uint32_t>(size) > length) {
    // In DOS a write of zero bytes sets the end of the file at the current position, so the seek
    // must come first. With a size of 800 and a length of 500, the file ends at 500.
    if (dos.Seek(handle, static_cast<int32_t>(length), kSeekStart) < 0 || dos.Write(handle, nullptr, 0) < 0 ||
        dos.Sync(handle) < 0)
      s = Status::WriteFailed(dos.LastError());
  }
  // The file is closed on every path, but a close error doesn't replace an earlier one.
  if (dos.Close(handle) < 0 && s.ok()) s = Status::WriteFailed(dos.LastError());
  return s;
}

// `exact`: a staged file, looked for under its upper-case name only.
Status DeleteIfThere(Dos& dos, const std::string& path, bool exact = false) {
  if ((exact ? dos.DeleteExact(path) : dos.Delete(path)) == 0 || Gone(dos.LastError())) return Status::Ok();
  return Status::WriteFailed(dos.LastError());
}

// `next` is evaluated before the call, so the step passed in runs even when `first` already holds
// a failure.
void Keep(Status& first, const Status& next) {
  if (first.ok()) first = next;
}

Status SyncNames(Dos& dos, std::string_view base) {
  // The journal's name serves to name the directory, which it shares with the files of the set.
  if (dos.SyncDirectory(JournalFileName(base)) == 0) return Status::Ok();
  return Status::WriteFailed(dos.LastError());
}

}  // namespace

// "C:\ARCHIV\DB" gives "C:\ARCHIV\" and "C:DB" gives "C:". The result points into `base` and must
// not outlive its characters.
std::string_view DirectoryPrefix(std::string_view base) {
  const size_t separator = base.find_last_of(":\\/");
  return separator == std::string_view::npos ? std::string_view() : base.substr(0, separator + 1);
}

Status UndoChange(Dos& dos, std::string_view base, const ChangePlan& plan) {
  Status s;
  for (const AppendedFile& file : plan.appended) {
    const std::string path = DatabaseFileName(base, file.file);
    Keep(s, file.existed ? CutBack(dos, path, file.length) : DeleteIfThere(dos, path));
  }
  // Targets to be deleted need nothing here, since they are removed only in CompleteChange.
  for (const TargetFile& target : plan.targets)
    if (target.action == TargetAction::kReplace) Keep(s, DeleteIfThere(dos, StagedFileName(base, target.file), true));
  Keep(s, SyncNames(dos, base));
  return s;
}

Status CompleteChange(Dos& dos, std::string_view base, const ChangePlan& plan) {
  Status s;
  for (const TargetFile& target : plan.targets) {
    const std::string path = DatabaseFileName(base, target.file);
    if (target.action == TargetAction::kDelete) {
      Keep(s, DeleteIfThere(dos, path));
    } else {
      // A staged file that was not written leaves its target as it is; the
      // probe spares the replace a search of the directory for it.
      const std::string staged = StagedFileName(base, target.file);
      if (!dos.ExistsExact(staged)) {
        // Only a missing staged file may be passed over. Any other error must be returned, or the
        // caller would take the change as complete and delete the journal.
        if (!Gone(dos.LastError())) Keep(s, Status::WriteFailed(dos.LastError()));
      } else if (dos.Replace(staged, path) != 0 && !Gone(dos.LastError())) {
        Keep(s, Status::WriteFailed(dos.LastError()));
      }
    }
  }
  Keep(s, SyncNames(dos, base));
  return s;
}

Status CompleteRename(Dos& dos, std::string_view base, std::string_view newName) {
  // `newName` has no directory part of its own: "C:\ARCHIV\OLD" and "NEW" give "C:\ARCHIV\NEW".
  const std::string target = std::string(DirectoryPrefix(base)) + std::string(newName);
  Status s;
  // RecoverDatabaseDirectory walks the same list to find files missing under the new name, so a
  // file left out here would also go unnoticed there.
  for (const DbFile file : kRenameOrder) {
    if (dos.Rename(DatabaseFileName(base, file), DatabaseFileName(target, file)) != 0 && !Gone(dos.LastError()))
      Keep(s, Status::WriteFailed(dos.LastError()));
  }
  Keep(s, SyncNames(dos, base));
  return s;
}

}  // namespace bvx

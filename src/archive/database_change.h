// The one way a database is changed. A changing function takes the
// database's change lock for as long as it runs (an flock on its journal
// "BASE.$JR", so the same database reached by another drive letter, path
// or working directory is refused), and makes each change like this:
//
//   Begin(appended, targets)   the journal records the lengths of the files
//                              the change appends to and the files it
//                              replaces or deletes; synced before any write
//   ... appends to the appended files; writes each replacement completely
//       to StagedName(target), beside the database ...
//   Commit()                   syncs the appended and staged files, writes
//                              and syncs the commit record (the commit
//                              point), puts the staged files in their
//                              targets' places by atomic replace, syncs the
//                              directory and clears the journal
//   or Abandon()               cuts the appended files back and deletes the
//                              staged files
//
// A crash anywhere is settled by the next start (archive/change_recovery):
// before the commit point the change is undone, after it completed. The
// staged files take their names while the directory's install lock is held
// exclusively, so a reader opening the files beside a change (under the
// shared lock, archive/database_open) sees all of the old index or all of
// the new, never a mixture.
//
// Example, a function that rewrites the prefix table:
//
//   DatabaseChange& change = ...;  // locked by the main menu
//   const TargetFile targets[] = {{DbFile::kPrefixTable, TargetAction::kReplace}};
//   if (Status s = change.Begin({}, targets); !s.ok()) return s;
//   WriteWholeFile(change.StagedName(DbFile::kPrefixTable), ...);
//   return ok ? change.Commit() : change.Abandon();
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/journal_codec.h"
#include "archive/status.h"
#include "dos/dos_file_lock.h"

namespace bvx {

class Dos;

class DatabaseChange {
 public:
  enum class LockResult {
    kTaken,   // this program may change the database
    kBusy,    // another program holds the lock (Lock's `holder` tells who)
    kFailed,  // the journal cannot be made or an interrupted change not settled
  };
  enum class RenameResult { kRenamed, kNameTaken, kBusy, kFailed };

  DatabaseChange(Dos& dos, std::string_view base);
  DatabaseChange(const DatabaseChange&) = delete;
  DatabaseChange& operator=(const DatabaseChange&) = delete;
  // Settles an open change (undone before its commit point) and unlocks.
  ~DatabaseChange();

  // Takes the change lock of the database (path and base name; the
  // database need not exist yet). An interrupted change found in its
  // journal is settled first, and so are those of the other databases of
  // the directory; then the journal holds `self` for the conflict box of
  // another program. kBusy: `holder` is who holds it (as its journal says;
  // empty when it cannot be read).
  LockResult Lock(const JournalHolder& self, JournalHolder& holder);
  // Settles an open change and gives the lock back; the journal goes
  // unless a change it records could not be settled (a later start does).
  void Unlock();
  bool Locked() const { return lock_.Held(); }
  // The database's path and base name (the new one after a rename).
  const std::string& Base() const { return base_; }

  // Records the plan of a change and syncs it: `appended` are measured now
  // (a missing one is created by the change and deleted by an undo),
  // `targets` are replaced by their staged files or deleted at the commit.
  // Requires the lock and no open change. WriteFailed when the journal
  // cannot be written; nothing has changed then.
  Status Begin(std::span<const DbFile> appended, std::span<const TargetFile> targets);
  bool Begun() const { return plan_.has_value(); }
  // Where the new contents of `target` are written, beside the database.
  std::string StagedName(DbFile target) const;
  // Makes the change the database's; see above. A target whose staged file
  // was not written keeps its contents. Before the commit point a failure
  // undoes the change and is returned (WriteFailed). After it the change
  // stands and Ok is returned; should a replacement fail, the journal keeps
  // it for the next start to complete.
  Status Commit();
  // Undoes the open change. WriteFailed when a file could not be put back;
  // the journal then keeps the change for the next start to undo.
  Status Abandon();

  // Gives the whole set the base name `newName` in the same directory,
  // holding the new name's lock too; afterwards Base() is the new name and
  // the lock is held on it. kNameTaken when a file of the set, or a journal,
  // of the new name exists; kBusy when another program holds the new
  // name's lock; kFailed when a file could not be moved (the set then keeps
  // its old name, or a later start completes the rename). Requires the
  // lock and no open change.
  RenameResult Rename(std::string_view newName);

 private:
  Status WriteStart();
  // Settles the open change: undone before the commit, completed after.
  void Settle();
  // Puts the staged files of the committed change in place and clears the
  // journal; the caller holds the install lock.
  void Install();

  Dos& dos_;
  std::string base_;
  DosFileLock lock_;
  std::vector<uint8_t> start_;  // file header and holder record
  std::optional<ChangePlan> plan_;
  bool committed_ = false;
  bool pending_ = false;  // the journal records what could not be settled
};

}  // namespace bvx

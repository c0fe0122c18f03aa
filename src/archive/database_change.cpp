#include "archive/database_change.h"

#include "archive/change_recovery.h"
#include "archive/change_steps.h"
#include "archive/journal_file.h"
#include "dos/dos.h"

namespace bvx {
namespace {

using Mode = DosFileLock::Mode;

bool Exists(Dos& dos, const std::string& path) {
  const int handle = dos.Open(path, kOpenRead);
  if (handle < 0) return false;
  dos.Close(handle);
  return true;
}

// Opens, syncs and closes; a file that is not there is nothing to sync.
// `exact`: a staged file, looked for under its upper-case name only.
Status SyncFile(Dos& dos, const std::string& path, bool exact = false) {
  const int handle = exact ? dos.OpenExact(path, kOpenRead) : dos.Open(path, kOpenRead);
  if (handle < 0) return dos.LastError() == kDosFileNotFound ? Status::Ok() : Status::WriteFailed(dos.LastError());
  Status s;
  if (dos.Sync(handle) < 0) s = Status::WriteFailed(dos.LastError());
  dos.Close(handle);
  return s;
}

// The length of the file; -1 when it is missing, -2 when it cannot be measured.
int64_t LengthOf(Dos& dos, const std::string& path) {
  const int handle = dos.Open(path, kOpenRead);
  if (handle < 0) return dos.LastError() == kDosFileNotFound ? -1 : -2;
  const int32_t size = dos.Seek(handle, 0, kSeekEnd);
  dos.Close(handle);
  return size < 0 ? -2 : size;
}

// True when `step` succeeds at the first or the second try.
template <typename Step>
bool Twice(const Step& step) {
  return step().ok() || step().ok();
}

}  // namespace

DatabaseChange::DatabaseChange(Dos& dos, std::string_view base) : dos_(dos), base_(base) {}

DatabaseChange::~DatabaseChange() { Unlock(); }

DatabaseChange::LockResult DatabaseChange::Lock(const JournalHolder& self, JournalHolder& holder) {
  Unlock();
  holder = JournalHolder{};
  switch (lock_.Take(dos_, JournalFileName(base_), Mode::kExclusive, true, false)) {
    case DosFileLock::Result::kTaken: break;
    case DosFileLock::Result::kBusy: {
      JournalContents contents;
      if (ReadJournal(dos_, base_, contents) == JournalState::kRead && contents.holder) holder = *contents.holder;
      return LockResult::kBusy;
    }
    default: return LockResult::kFailed;
  }
  JournalContents contents;
  if (ReadJournal(dos_, base_, contents) != JournalState::kRead || !SettleJournal(dos_, base_, contents).ok()) {
    // A journal this call made holds nothing; any other stays as it is for
    // a later start.
    if (lock_.Created()) dos_.DeleteExact(JournalFileName(base_));
    lock_.Release();
    return LockResult::kFailed;
  }
  start_ = EncodeJournalStart(self);
  if (!WriteStart().ok()) {
    dos_.DeleteExact(JournalFileName(base_));
    lock_.Release();
    return LockResult::kFailed;
  }
  pending_ = false;
  // A rename of another database of the directory onto this name may have
  // been cut short: settle it before working (the journal found already
  // there tells).
  RecoverDatabaseDirectory(dos_, base_, !lock_.Created());
  return LockResult::kTaken;
}

void DatabaseChange::Unlock() {
  if (!Locked()) return;
  Settle();
  if (!pending_) dos_.DeleteExact(JournalFileName(base_));
  lock_.Release();
  pending_ = false;
}

Status DatabaseChange::WriteStart() { return WriteJournal(dos_, base_, start_); }

Status DatabaseChange::Begin(std::span<const DbFile> appended, std::span<const TargetFile> targets) {
  if (!Locked() || plan_ || pending_) return Status::WriteFailed();
  ChangePlan plan;
  for (const DbFile file : appended) {
    const int64_t length = LengthOf(dos_, DatabaseFileName(base_, file));
    if (length == -2) return Status::ReadFailed(dos_.LastError());
    plan.appended.push_back({file, length >= 0, length >= 0 ? static_cast<uint32_t>(length) : 0});
  }
  plan.targets.assign(targets.begin(), targets.end());
  std::vector<uint8_t> journal = start_;
  const std::vector<uint8_t> begin = EncodeBeginRecord(plan);
  journal.insert(journal.end(), begin.begin(), begin.end());
  if (Status s = WriteJournal(dos_, base_, journal); !s.ok()) {
    WriteStart();
    return s;
  }
  plan_ = std::move(plan);
  committed_ = false;
  return Status::Ok();
}

std::string DatabaseChange::StagedName(DbFile target) const { return StagedFileName(base_, target); }

Status DatabaseChange::Commit() {
  if (!plan_) return Status::WriteFailed();
  // What the commit makes the database's must be on the medium first.
  Status s;
  for (const AppendedFile& file : plan_->appended)
    if (s.ok()) s = SyncFile(dos_, DatabaseFileName(base_, file.file));
  for (const TargetFile& target : plan_->targets)
    if (s.ok() && target.action == TargetAction::kReplace) s = SyncFile(dos_, StagedName(target.file), true);
  if (s.ok() && dos_.SyncDirectory(JournalFileName(base_)) < 0) s = Status::WriteFailed(dos_.LastError());

  DosFileLock installing;
  if (s.ok()) {
    installing.TakeDirectoryOf(dos_, JournalFileName(base_), Mode::kExclusive, true);
    s = AppendJournal(dos_, base_, EncodeCommitRecord());
  }
  if (!s.ok()) {
    installing.Release();
    Abandon();
    return s;
  }
  committed_ = true;
  Install();
  return Status::Ok();
}

Status DatabaseChange::Abandon() {
  if (!plan_) return Status::Ok();
  if (committed_) {
    Settle();
    return Status::Ok();
  }
  const bool undone = Twice([&] { return UndoChange(dos_, base_, *plan_); });
  plan_.reset();
  if (!undone || !Twice([&] { return WriteStart(); })) {
    pending_ = true;
    return Status::WriteFailed(dos_.LastError());
  }
  return Status::Ok();
}

void DatabaseChange::Settle() {
  if (!plan_) return;
  if (!committed_) {
    Abandon();
    return;
  }
  DosFileLock installing;
  installing.TakeDirectoryOf(dos_, JournalFileName(base_), Mode::kExclusive, true);
  Install();
}

void DatabaseChange::Install() {
  // The steps are idempotent: one that failed (a drive not ready for a
  // moment) is tried once more before the next start is left to finish it.
  const bool installed = Twice([&] { return CompleteChange(dos_, base_, *plan_); });
  plan_.reset();
  committed_ = false;
  if (!installed || !Twice([&] { return WriteStart(); })) pending_ = true;
}

DatabaseChange::RenameResult DatabaseChange::Rename(std::string_view newName) {
  if (!Locked() || plan_ || pending_) return RenameResult::kFailed;
  const std::string target = std::string(DirectoryPrefix(base_)) + std::string(newName);
  for (const DbFile file : kRenameOrder)
    if (Exists(dos_, DatabaseFileName(target, file))) return RenameResult::kNameTaken;

  DosFileLock targetLock;
  switch (targetLock.Take(dos_, JournalFileName(target), Mode::kExclusive, true, false)) {
    case DosFileLock::Result::kTaken: break;
    case DosFileLock::Result::kBusy: return RenameResult::kBusy;
    default: return RenameResult::kFailed;
  }
  JournalContents found;
  if (ReadJournal(dos_, target, found) != JournalState::kRead) {
    if (targetLock.Created()) dos_.DeleteExact(JournalFileName(target));
    return RenameResult::kFailed;
  }
  // A change under way on the new name that no start has settled yet: the
  // name is in use, and its journal stays for the next start.
  if (found.plan || !found.renameTo.empty()) return RenameResult::kNameTaken;

  std::vector<uint8_t> journal = start_;
  const std::vector<uint8_t> rename = EncodeRenameRecord(newName);
  journal.insert(journal.end(), rename.begin(), rename.end());
  if (!WriteJournal(dos_, base_, journal).ok()) {
    WriteStart();
    dos_.DeleteExact(JournalFileName(target));
    return RenameResult::kFailed;
  }
  bool moved;
  {
    DosFileLock installing;
    installing.TakeDirectoryOf(dos_, JournalFileName(base_), Mode::kExclusive, true);
    moved = Twice([&] { return CompleteRename(dos_, base_, newName); });
    // A file that will not move: put back what did, so the set keeps one name.
    const std::string_view oldName = std::string_view(base_).substr(DirectoryPrefix(base_).size());
    if (!moved && CompleteRename(dos_, target, oldName).ok()) {
      WriteStart();
      dos_.DeleteExact(JournalFileName(target));
      return RenameResult::kFailed;
    }
  }
  if (!moved) {
    // The next start completes the rename. The new name's journal stays
    // meanwhile: it tells an opener of the new name to settle the directory.
    pending_ = true;
    return RenameResult::kFailed;
  }
  // The new name's journal is the lock from now on; the old one goes.
  dos_.DeleteExact(JournalFileName(base_));
  lock_ = std::move(targetLock);
  base_ = target;
  WriteStart();
  return RenameResult::kRenamed;
}

}  // namespace bvx

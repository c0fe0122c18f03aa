#include "archive/change_recovery.h"

#include <array>
#include <optional>
#include <set>
#include <string>

#include "archive/change_steps.h"
#include "archive/file_set.h"
#include "archive/journal_file.h"
#include "archive/journal_format.h"
#include "archive/legacy_leftovers.h"
#include "dos/dos.h"
#include "dos/dos_file_lock.h"

namespace bvx {
namespace {

// The name stems in `prefix` with a file matching `extensionPattern`
// whose extension `wanted` accepts.
template <typename Accept>
void CollectStems(Dos& dos, std::string_view prefix, std::string_view extensionPattern, Accept wanted,
                  std::set<std::string>& stems) {
  FindBlock block;
  const std::string pattern = std::string(prefix) + "*." + std::string(extensionPattern);
  for (int found = dos.FindFirst(pattern, 0, block); found == 0; found = dos.FindNext(block)) {
    const std::string name = block.Name();
    const size_t dot = name.find('.');
    if (dot == std::string::npos || dot == 0 || !wanted(std::string_view(name).substr(dot + 1))) continue;
    stems.insert(name.substr(0, dot));
  }
}

// Settles the journal of `base` when nobody holds it, and deletes it.
void RecoverJournal(Dos& dos, const std::string& base) {
  DosFileLock lock;
  if (lock.Take(dos, JournalFileName(base), DosFileLock::Mode::kExclusive, false, false) !=
      DosFileLock::Result::kTaken)
    return;
  JournalContents contents;
  if (ReadJournal(dos, base, contents) != JournalState::kRead) return;
  if (!SettleJournal(dos, base, contents).ok()) return;
  dos.DeleteExact(JournalFileName(base));
}

void FoldWithoutJournal(Dos& dos, const std::string& base) {
  DosFileLock lock;
  if (lock.Take(dos, JournalFileName(base), DosFileLock::Mode::kExclusive, true, false) !=
      DosFileLock::Result::kTaken)
    return;
  JournalContents contents;
  // A journal that appeared meanwhile is settled first.
  if (ReadJournal(dos, base, contents) != JournalState::kRead || !SettleJournal(dos, base, contents).ok()) return;
  FoldLeftovers(dos, base);
  dos.DeleteExact(JournalFileName(base));
}

}  // namespace

Status SettleJournal(Dos& dos, std::string_view base, const JournalContents& contents) {
  if (contents.renameTo.empty() && !contents.plan) return Status::Ok();
  if (contents.plan && !contents.committed) return UndoChange(dos, base, *contents.plan);
  // Readers must not open the files while they take their new names.
  DosFileLock installing;
  installing.TakeDirectoryOf(dos, JournalFileName(base), DosFileLock::Mode::kExclusive, true);
  return contents.plan ? CompleteChange(dos, base, *contents.plan) : CompleteRename(dos, base, contents.renameTo);
}

namespace {

// Settles every journal in `prefix`: a rename of another database onto a
// name is recorded in the journal of the database renamed.
void RecoverJournals(Dos& dos, std::string_view prefix) {
  std::set<std::string> journals;
  CollectStems(dos, prefix, journal::kExtension, [](std::string_view) { return true; }, journals);
  for (const std::string& stem : journals) RecoverJournal(dos, std::string(prefix) + stem);
}

}  // namespace

void RecoverDirectory(Dos& dos, std::string_view prefix) {
  RecoverJournals(dos, prefix);
  std::set<std::string> leftovers;
  for (const std::string_view pattern : {"$$?", "~D?", "$N?", "$O?", "#??"})
    CollectStems(dos, prefix, pattern, IsLeftoverExtension, leftovers);
  for (const std::string& stem : leftovers) FoldWithoutJournal(dos, std::string(prefix) + stem);
}

void RecoverDatabaseDirectory(Dos& dos, std::string_view base, std::optional<bool> journalThere) {
  // A stopped change of `base` is in its own journal. A stopped rename onto
  // `base` is in the journal of the database renamed, but the rename took
  // the journal of `base` as its second lock before it wrote its record and
  // keeps it until it is done; and until then a file of the set is still
  // missing under the new name. Only then need the other journals be read.
  if (!journalThere) journalThere = dos.ExistsExact(JournalFileName(base)) || dos.LastError() != kDosFileNotFound;
  bool whole = *journalThere;
  for (const DbFile file : kRenameOrder)
    if (!whole && file != DbFile::kNotice && !dos.ExistsExact(DatabaseFileName(base, file))) whole = true;
  if (whole) RecoverJournals(dos, DirectoryPrefix(base));
  // Leftovers concern only their own database: those of `base` are looked
  // for by their names, not by searches of the directory.
  for (const std::string_view extension : LeftoverExtensions()) {
    if (dos.ExistsExact(std::string(base) + "." + std::string(extension))) {
      FoldWithoutJournal(dos, std::string(base));
      return;
    }
  }
}

}  // namespace bvx

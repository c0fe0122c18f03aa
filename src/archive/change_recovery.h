// Recovery of interrupted changes: what a crash, a power cut or a killed
// program left half-done is undone (before its commit point) or completed
// (after it), so every database is as before or as after its last change.
// Whatever opens a database runs it first; a change that a live program is
// still making (its journal locked) is left alone.
#pragma once

#include <optional>
#include <string_view>

#include "archive/journal_codec.h"
#include "archive/status.h"

namespace bvx {

class Dos;

// Settles what `contents`, read from the journal of `base`, records: a
// begun change is undone, a committed one completed, a rename finished.
// The caller holds the database's change lock. Ok when nothing of the
// change is left to do (the journal may then go); otherwise the first
// failure, and the journal must stay for a later start.
Status SettleJournal(Dos& dos, std::string_view base, const JournalContents& contents);

// Settles every journal in the directory `prefix` ("C:\ARCHIV\", "C:",
// "" for the current directory: a directory part as DirectoryPrefix gives
// it) whose change lock is free, deletes it, and folds the leftovers of
// earlier versions (archive/legacy_leftovers.h). Nothing is reported: a
// journal that cannot be settled stays, and the damage checks meet what it
// left.
void RecoverDirectory(Dos& dos, std::string_view prefix);

// What a program does before it works on the database `base`: settles
// its journal and folds its leftovers, and settles the other journals of
// its directory too when a stopped rename onto `base` may be among them
// (its journal is there, or a file of its set is missing). Everything else
// is looked for under its own name, without reading the directory.
// `journalThere`: whether the journal of `base` was there before the
// caller made it; unset, it is looked for here. Nothing is reported, as
// for RecoverDirectory.
void RecoverDatabaseDirectory(Dos& dos, std::string_view base, std::optional<bool> journalThere = std::nullopt);

}  // namespace bvx

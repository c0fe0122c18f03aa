// Renaming a database as a whole: the dialogue on the hint line and the
// renaming of its file set to the new base name in the same directory.
#pragma once

#include <string>
#include <string_view>

#include "archive/database_change.h"
#include "dos/system.h"
#include "screen/screen.h"

namespace bvx {

// What the renaming of the file set came to.
enum class RenameOutcome {
  kRenamed,        // every existing file of the set has the new name
  kNameTaken,      // a database of the new name exists; nothing renamed
  kFailed,         // a file could not be renamed; the set kept its name (or a later start completes it)
};

// The database name `databaseName` gets with the new base name: same
// directory, `newName` as given.
std::string RenamedDatabase(std::string_view databaseName, std::string_view newName);

// True when a database of the new name exists there (its $DC opens).
bool DatabaseNameTaken(Dos& dos, std::string_view databaseName, std::string_view newName);

// Renames the files of the database `change` holds the lock of to
// `newName` in the same directory, through the change protocol (a crash
// leaves the set under one name or the other). A missing file of the set
// (no notice file, say) is skipped. kNameTaken also when a file of the new
// name's set exists or another program holds that name. Shows nothing.
RenameOutcome RenameDatabaseFiles(DatabaseChange& change, std::string_view newName);

// The rename function of the main menu on the database `change` holds the
// lock of: asks for the new name on the hint line and renames when it was
// confirmed with Enter and differs from the old one. An empty or invalid
// name is refused with a message, as are a taken name and a failed rename.
// The main frame is not redrawn.
void RenameDialogue(Screen& screen, System& system, DatabaseChange& change);

}  // namespace bvx

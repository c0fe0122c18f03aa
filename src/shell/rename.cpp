/*
 * Asks for a new base name on the hint line, tests it and passes it to the change object, which
 * does the renaming. The tests run in a fixed order: changed at all, valid, not yet taken. The
 * free name found by the last test is only a snapshot, so the result of the rename itself is also
 * turned into a message. Each refusal waits for a key before the title of the function menu
 * returns.
 */
#include "shell/rename.h"

#include <string>

#include "archive/file_set.h"
#include "platform/cp437.h"
#include "screen/frame.h"
#include "screen/line_editor.h"
#include "screen/picker_naming.h"

namespace bvx {
namespace {

// Length of the directory part, up to and including the last ':', '\' or '/'.
size_t DirectoryLength(std::string_view name) {
  // For "C:\DATA\ALT" the last separator is at index 7, so the length is 8; a bare "ALT" gives 0.
  const size_t separator = name.find_last_of(":\\/");
  return separator == std::string_view::npos ? 0 : separator + 1;
}

void Refuse(Screen& screen, std::string_view text, uint8_t attribute) {
  ShowHint(screen, text, attribute);
  screen.ErrorTone();
  screen.ReadKeyIntoLast();
}

}  // namespace

std::string RenamedDatabase(std::string_view databaseName, std::string_view newName) {
  return std::string(databaseName.substr(0, DirectoryLength(databaseName))) + std::string(newName);
}

bool DatabaseNameTaken(Dos& dos, std::string_view databaseName, std::string_view newName) {
  // Any failure to open counts as "not taken", so a false result is no guarantee; change.Rename
  // can still report a collision.
  const int existing = dos.Open(DatabaseFileName(RenamedDatabase(databaseName, newName), DbFile::kCatalog), kOpenRead);
  if (existing < 0) return false;
  dos.Close(existing);
  return true;
}

RenameOutcome RenameDatabaseFiles(DatabaseChange& change, std::string_view newName) {
  switch (change.Rename(newName)) {
    case DatabaseChange::RenameResult::kRenamed: return RenameOutcome::kRenamed;
    case DatabaseChange::RenameResult::kNameTaken:
    // A busy name shares the outcome of a taken one, so the dialogue shows the same text for both.
    case DatabaseChange::RenameResult::kBusy: return RenameOutcome::kNameTaken;
    case DatabaseChange::RenameResult::kFailed: break;
  }
  return RenameOutcome::kFailed;
}

void RenameDialogue(Screen& screen, System& system, DatabaseChange& change) {
  const std::string databaseName = change.Base();
  const ColourScheme& colours = screen.Colours();
  ShowTitle(screen, "Datenbank umbenennen");
  ShowHint(screen, "Bitte neuen Namen eingeben:", colours.hint);
  const std::string oldName(databaseName.substr(DirectoryLength(databaseName), 12));
  std::string newName = oldName;
  const int ended = EditLine(screen, kHintRow, 41, newName, 8, colours.input);
  if (ended == kEditEnter && newName != oldName) {
    // Validity comes first because the next test already builds a file name from the input and
    // opens it.
    if (!IsValidBaseName(newName)) {
      Refuse(screen, platform::Cp437("Ungültiger Name, die Datenbank wird nicht umbenannt"), colours.alert);
    } else if (DatabaseNameTaken(system.dos, databaseName, newName)) {
      Refuse(screen, "Es ist bereits eine Datenbank unter diesem Namen gespeichert", colours.hint);
    } else {
      ShowHint(screen, "Bitte warten, Datenbank wird umbenannt ...", colours.hint);
      switch (RenameDatabaseFiles(change, newName)) {
        case RenameOutcome::kRenamed:
          break;
        case RenameOutcome::kNameTaken:
          Refuse(screen, "Es ist bereits eine Datenbank unter diesem Namen gespeichert", colours.hint);
          break;
        case RenameOutcome::kFailed:
          Refuse(screen, platform::Cp437("Umbenennen nicht möglich, die Datenbank behält ihren Namen"),
                 colours.alert);
          break;
      }
    }
  }
  ShowTitle(screen, "Funktionsauswahl");
}

}  // namespace bvx

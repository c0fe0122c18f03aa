#include "shell/rename.h"

#include <array>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "screen/frame.h"
#include "screen/line_editor.h"
#include "screen/picker_naming.h"

namespace bvx {
namespace {

// The file set in the order the rename takes it.
constexpr std::array<std::string_view, 10> kExtensions = {"$DC", "$TX", "$MX", "$WX", "$WB",
                                                         "$WT", "$DB", "$DN", "$DS", "$VS"};

// Length of the directory part, up to and including the last ':', '\' or '/'.
size_t DirectoryLength(std::string_view name) {
  const size_t separator = name.find_last_of(":\\/");
  return separator == std::string_view::npos ? 0 : separator + 1;
}

std::string FileOf(std::string_view base, std::string_view extension) {
  return std::string(base) + "." + std::string(extension);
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
  const int existing = dos.Open(FileOf(RenamedDatabase(databaseName, newName), "$DC"), kOpenRead);
  if (existing < 0) return false;
  dos.Close(existing);
  return true;
}

RenameOutcome RenameDatabaseFiles(Dos& dos, std::string_view databaseName, std::string_view newName) {
  if (DatabaseNameTaken(dos, databaseName, newName)) return RenameOutcome::kNameTaken;
  const std::string target = RenamedDatabase(databaseName, newName);
  std::vector<std::string_view> renamed;
  for (std::string_view extension : kExtensions) {
    if (dos.Rename(FileOf(databaseName, extension), FileOf(target, extension)) == 0) {
      renamed.push_back(extension);
      continue;
    }
    if (dos.LastError() == kDosFileNotFound) continue;  // the set need not be complete ($VS is optional)
    // Half a renamed database would be two broken ones: put back what moved.
    for (auto it = renamed.rbegin(); it != renamed.rend(); ++it)
      dos.Rename(FileOf(target, *it), FileOf(databaseName, *it));
    return RenameOutcome::kFailed;
  }
  return RenameOutcome::kRenamed;
}

void RenameDialogue(System& system, std::string_view databaseName) {
  Screen& screen = system.screen;
  const ColourScheme& colours = screen.Colours();
  ShowTitle(screen, "Datenbank umbenennen");
  ShowHint(screen, "Bitte neuen Namen eingeben:", colours.hint);
  const std::string oldName(databaseName.substr(DirectoryLength(databaseName), 12));
  std::string newName = oldName;
  const int ended = EditLine(screen, kHintRow, 41, newName, 8, colours.input);
  if (ended == kEditEnter && newName != oldName) {
    if (!IsValidBaseName(newName)) {
      Refuse(screen, platform::Cp437("Ungültiger Name, die Datenbank wird nicht umbenannt"), colours.alert);
    } else if (DatabaseNameTaken(system.dos, databaseName, newName)) {
      Refuse(screen, "Es ist bereits eine Datenbank unter diesem Namen gespeichert", colours.hint);
    } else {
      ShowHint(screen, "Bitte warten, Datenbank wird umbenannt ...", colours.hint);
      switch (RenameDatabaseFiles(system.dos, databaseName, newName)) {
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

/*
 * Writes the figures of a database to the log area and, for the current format, asks twice whether
 * a protection flag should be flipped. Run reads the figures once, then handles change protection
 * and export protection in turn: status line, question, flip. Flip works under the caller's change
 * lock when there is one and otherwise takes its own for that single flip. A final key press ends
 * the screen.
 */
#include "maintenance/database_information.h"

#include <optional>

#include "archive/database_header.h"
#include "maintenance/catalog_list.h"
#include "platform/bios_keys.h"
#include "platform/cp437.h"
#include "screen/frame.h"

namespace bvx {
namespace {

using platform::Cp437;

class InformationScreen {
 public:
  InformationScreen(Screen& screen, Dos& dos, const std::string& database, DatabaseChange* change)
      : screen_(screen), dos_(dos), database_(database), change_(change) {}

  void Run();

 private:
  void Write(const std::string& text) { LogLine(screen_, text, kLogEndLine); }
  // The question, the key shown behind it; true for "j" or "J".
  bool Ask();
  // Flips one protection bit in place and writes the new status, or a
  // line of ours when the write failed.
  void Flip(int byteIndex, uint8_t mask, std::string (*status)(bool));

  Screen& screen_;
  Dos& dos_;
  // Refers to the caller's string, which must outlive this object.
  const std::string& database_;
  DatabaseChange* change_;
};

void InformationScreen::Run() {
  DrawModuleScreen(screen_, "Datenbankinformationen", database_);
  StartLog(screen_);
  const DatabaseFigures figures = ReadDatabaseFigures(dos_, database_);
  for (const std::string& line : FigureLines(figures)) Write(line);
  const bool changeProtected = (figures.byte0 & kChangeProtectedBit) != 0;
  // Read before the first question, yet still right when its status line is written: the first
  // flip concerns byte 0, this flag is in byte 1.
  const bool exportProtected = (figures.byte1 & kExportProtectedBit) != 0;
  if (figures.OldFormat()) {
    // The flags of an old-format database are not changed here.
    Write("STATUS: " + ChangeStatusText(changeProtected));
    Write("STATUS: " + ExportStatusText(exportProtected));
  } else {
    Write("STATUS: " + ChangeStatusText(changeProtected));
    Write("");
    if (Ask()) {
      Write("");
      Flip(0, kChangeProtectedBit, ChangeStatusText);
    } else {
      Write("");
    }
    Write("STATUS: " + ExportStatusText(exportProtected));
    Write("");
    if (Ask()) {
      Write("");
      Flip(1, kExportProtectedBit, ExportStatusText);
    }
  }
  ShowHint(screen_, "Weiter mit beliebiger Taste ...", screen_.Colours().hint);
  screen_.ReadKeyIntoLast();
}

bool InformationScreen::Ask() {
  LogLine(screen_, Cp437("Soll der Status geändert werden (j) --> "), kLogContinue);
  screen_.SetCursor(screen_.Log().row, screen_.Log().column);
  screen_.ShowCursor();
  const uint8_t answer = key::Char(screen_.ReadKeyIntoLast());
  screen_.HideCursor();
  const bool yes = answer == 'j' || answer == 'J';
  // Every key but "j" and "J" counts as no and is shown as "n", Escape included.
  Write(std::string(1, yes ? static_cast<char>(answer) : 'n'));
  return yes;
}

void InformationScreen::Flip(int byteIndex, uint8_t mask, std::string (*status)(bool)) {
  // Called alone, the function takes the database's change lock for the flip.
  std::optional<DatabaseChange> own;
  DatabaseChange* change = change_;
  JournalHolder holder;
  // The local lock object is created only when the caller passed none. If the lock is not
  // obtained, change stays null and the error line below is written without touching the header.
  // Since own lives until the function returns, it covers the toggle.
  if (change == nullptr && own.emplace(dos_, database_).Lock({}, holder) == DatabaseChange::LockResult::kTaken)
    change = &*own;
  DatabaseHeader header;
  if (change == nullptr || !ToggleHeaderBits(dos_, *change, byteIndex, mask, header).ok()) {
    Write(Cp437("FEHLER: Der Status konnte nicht geändert werden!"));
    return;
  }
  // The new status comes from the header filled in by the toggle, not from the figures read
  // earlier. A bit that is now set gives the text with "NICHT".
  const uint8_t byte = byteIndex == 0 ? header.byte0 : header.byte1;
  Write("NEUER STATUS: " + status((byte & mask) != 0));
}

}  // namespace

void ShowDatabaseInformation(Screen& screen, System& system, const std::string& database, DatabaseChange* change) {
  InformationScreen(screen, system.dos, database, change).Run();
}

}  // namespace bvx

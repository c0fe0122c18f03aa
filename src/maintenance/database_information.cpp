#include "maintenance/database_information.h"

#include <cstdio>

#include "archive/database_header.h"
#include "maintenance/catalog_list.h"
#include "maintenance/number_field.h"
#include "platform/bios_keys.h"
#include "platform/cp437.h"
#include "screen/frame.h"

namespace bvx {
namespace {

using platform::Cp437;

std::string Line(std::string_view label, const std::string& value, std::string_view unit = {}) {
  return Cp437(label) + value + std::string(unit);
}

std::string Number(const char* format, long long value) {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string ChangeStatus(bool protectedNow) {
  return Cp437(protectedNow ? "Die Textdatenbank ist NICHT veränderbar!" : "Die Textdatenbank ist veränderbar.");
}

std::string ExportStatus(bool protectedNow) {
  return Cp437(protectedNow ? "Die Textdatenbank ist NICHT auslagerbar!" : "Die Textdatenbank ist auslagerbar.");
}

class InformationScreen {
 public:
  InformationScreen(Screen& screen, Dos& dos, const std::string& database)
      : screen_(screen), dos_(dos), database_(database) {}

  void Run();

 private:
  void Write(const std::string& text) { LogLine(screen_, text, kLogEndLine); }
  void WriteFigures(const DatabaseFigures& figures);
  // The question, the key shown behind it; true for "j" or "J".
  bool Ask();
  // Flips one protection bit in place and writes the new status, or a
  // line of ours when the write failed.
  void Flip(int byteIndex, uint8_t mask, std::string (*status)(bool));

  Screen& screen_;
  Dos& dos_;
  const std::string& database_;
};

void InformationScreen::Run() {
  DrawModuleScreen(screen_, "Datenbankinformationen", database_);
  StartLog(screen_);
  const DatabaseFigures figures = ReadDatabaseFigures(dos_, database_);
  WriteFigures(figures);
  const bool changeProtected = (figures.byte0 & kChangeProtectedBit) != 0;
  const bool exportProtected = (figures.byte1 & kExportProtectedBit) != 0;
  if (figures.OldFormat()) {
    // The flags of an old-format database are not changed here.
    Write("STATUS: " + ChangeStatus(changeProtected));
    Write("STATUS: " + ExportStatus(exportProtected));
  } else {
    Write("STATUS: " + ChangeStatus(changeProtected));
    Write("");
    if (Ask()) {
      Write("");
      Flip(0, kChangeProtectedBit, ChangeStatus);
    } else {
      Write("");
    }
    Write("STATUS: " + ExportStatus(exportProtected));
    Write("");
    if (Ask()) {
      Write("");
      Flip(1, kExportProtectedBit, ExportStatus);
    }
  }
  ShowHint(screen_, "Weiter mit beliebiger Taste ...", screen_.Colours().hint);
  screen_.ReadKeyIntoLast();
}

void InformationScreen::WriteFigures(const DatabaseFigures& f) {
  Write(Line("Textarchivformat                    : Version ", f.OldFormat() ? "1.xx / 2.xx" : "3.xx"));
  Write(Line("Anzahl der gespeicherten Dokumente  : ", NumberField(f.documents)));
  static constexpr const char* kKindNames[] = {"ASCII", "Tarvo", "dBase", "Word "};
  for (size_t kind = 0; kind < f.perKind.size(); ++kind) {
    if (f.perKind[kind] == 0) continue;
    Write("    Davon vom Datentyp '" + std::string(kKindNames[kind]) + "'      : " + NumberField(f.perKind[kind]));
  }
  Write(Line("Länge des längsten Wortes           : ", Number("%10lld", f.LongestWord()), " Zeichen"));
  Write(Line("Anzahl der unterschiedlichen Wörter : ", NumberField(f.Words())));
  Write(Line("Anzahl der Wortverweise insgesamt   : ", NumberField(f.References())));
  Write(Line("Größe aller gespeicherten Dokumente : ", NumberField(f.sourceBytes), " Bytes"));
  Write(Line("Kompressionsfaktor                  :        ",
             Number("%3lld", static_cast<long long>(f.CompressionPercent())), " %"));
  Write(Line("Gesamtgröße des Archivs             : ", NumberField(f.archiveBytes),
             " Bytes = " + Number("%lld", static_cast<long long>(f.ArchivePercent())) + " %"));
  Write(std::string(62, '-'));
}

bool InformationScreen::Ask() {
  LogLine(screen_, Cp437("Soll der Status geändert werden (j) --> "), kLogContinue);
  screen_.SetCursor(screen_.Log().row, screen_.Log().column);
  screen_.ShowCursor();
  const uint8_t answer = key::Char(screen_.ReadKeyIntoLast());
  screen_.HideCursor();
  const bool yes = answer == 'j' || answer == 'J';
  Write(std::string(1, yes ? static_cast<char>(answer) : 'n'));
  return yes;
}

void InformationScreen::Flip(int byteIndex, uint8_t mask, std::string (*status)(bool)) {
  DatabaseHeader header;
  if (!ToggleHeaderBits(dos_, database_, byteIndex, mask, header).ok()) {
    Write(Cp437("FEHLER: Der Status konnte nicht geändert werden!"));
    return;
  }
  const uint8_t byte = byteIndex == 0 ? header.byte0 : header.byte1;
  Write("NEUER STATUS: " + status((byte & mask) != 0));
}

}  // namespace

void ShowDatabaseInformation(Screen& screen, System& system, const std::string& database) {
  InformationScreen(screen, system.dos, database).Run();
}

}  // namespace bvx

/*
 * Draws the message and question boxes of the output jobs at fixed screen positions and turns the
 * key pressed into an answer. Most go through Box, which saves the screen, and KeyAndRestore,
 * which brings it back; each call of Box needs exactly one restore after it. The last two leave
 * the whole exchange to ShowMessageBox. Texts with umlauts pass through Cp437, because the screen
 * cells hold code page characters.
 */
#include "output/output_boxes.h"

#include "platform/bios_keys.h"
#include "platform/cp437.h"
#include "screen/frame.h"
#include "screen/line_editor.h"

namespace bvx {
namespace {

constexpr uint8_t kEscape = 0x1B;
// The name field begins at column 13, so 40 cells end at column 52, just inside the box's border
// at 53.
constexpr int kNameWidth = 40;

// Saves the screen and draws a box in `attribute` with `lines` (row,
// text) from `column`.
void Box(Screen& screen, int top, int left, int bottom, int right, uint8_t attribute, int column,
         std::initializer_list<std::pair<int, const char*>> lines) {
  // Must come before the first cell is drawn, or the box itself would be saved.
  screen.SaveScreen();
  DrawBox(screen, top, left, bottom, right, attribute);
  for (const auto& [row, text] : lines) screen.PutText(row, column, platform::Cp437(text), attribute);
}

// Waits for a key and restores the screen; returns the key.
uint16_t KeyAndRestore(Screen& screen) {
  const uint16_t key = screen.ReadKey();
  screen.RestoreScreen();
  return key;
}

}  // namespace

std::string PortName(int port) { return "LPT" + std::to_string(port + 1); }

bool AskPrinterAgain(Screen& screen, int port) {
  const uint8_t input = screen.Colours().input;
  // The gap in the text is for the port name: "Drucker" ends at column 27 and "ist" begins at 34,
  // so "LPT1" at 29 to 32 has a blank on either side.
  Box(screen, 10, 20, 14, 50, input, 21, {{11, "Drucker      ist nicht bereit"}});
  screen.PutText(11, 29, PortName(port), input);
  screen.PutText(13, 23, "Weiter=RET, Abbruch=ESC", input);
  screen.ErrorTone();
  return key::Char(KeyAndRestore(screen)) != kEscape;
}

bool AskFileName(Screen& screen, std::string& name) {
  const uint8_t input = screen.Colours().input;
  Box(screen, 10, 5, 13, 53, input, 7, {{11, "Bitte den Namen der Ausgabedatei angeben"}, {12, "Name:"}});
  const int result = EditLine(screen, 12, 13, name, kNameWidth, input);
  // EditLine has already waited for its closing key, so the screen is restored directly, not
  // through KeyAndRestore.
  screen.RestoreScreen();
  return result == kEditEnter && !name.empty();
}

bool AskOverwrite(Screen& screen) {
  Box(screen, 10, 12, 14, 39, screen.Colours().normal, 14,
      {{11, " Die angegebene Datei"}, {12, "ist schon vorhanden !!!"}, {13, "  Überschreiben ? (j)"}});
  const uint8_t c = key::Char(KeyAndRestore(screen));
  return c == 'j' || c == 'J';
}

void ShowOpenFailure(Screen& screen) {
  Box(screen, 10, 11, 13, 39, screen.Colours().normal, 13, {{11, "Fehler bei Dateieröffnung"}, {12, "Taste drücken ..."}});
  screen.ErrorTone();
  KeyAndRestore(screen);
}

void ShowWriteFailure(Screen& screen) {
  Box(screen, 9, 8, 17, 39, screen.Colours().input, 10,
      {{10, "Der letzte Schreibvorgang war"},
       {11, "nicht erfolgreich. Die Platte"},
       {12, "könnte voll sein. Bitte das"},
       {13, "Programm verlassen und für"},
       {14, "genügend freien Platz sorgen."},
       {16, "Weiter = beliebige Taste ..."}});
  KeyAndRestore(screen);
}

// ESC means true here but false in AskPrinterAgain: this one answers "end the job", the other "try
// again".
bool AskStop(Screen& screen) {
  Box(screen, 9, 8, 13, 43, screen.Colours().input, 10,
      {{10, "Der Druckvorgang wurde gestoppt!"}, {11, "    Abbrechen = ESC"}, {12, " Andere Taste zum Weiterdrucken"}});
  return key::Char(KeyAndRestore(screen)) == kEscape;
}

void ShowExportRefusal(Screen& screen) {
  Box(screen, 9, 8, 15, 50, screen.Colours().input, 10,
      {{10, "Die Textdatenbank ist vor dem Auslagern"},
       {11, " geschützt. Dieser Status kann mit der"},
       {12, "   Funktion 'INFO' geändert werden!"},
       {14, "      Weiter mit beliebiger Taste ..."}});
  screen.ErrorTone();
  KeyAndRestore(screen);
}

void ShowPrinterJobFailure(Screen& screen, int port) {
  // The same name serves for the port and the setting: port 0 gives "LPT1" and "BVX_LPT1".
  const std::string name = PortName(port);
  screen.ErrorTone();
  ShowMessageBox(screen, 53, "Der Druckauftrag an " + name + " ist nicht",
                 platform::Cp437("vollständig angekommen. Bitte die"),
                 platform::Cp437("Einstellung BVX_" + name + " prüfen."));
}

void ShowDocumentUnreadable(Screen& screen) {
  screen.ErrorTone();
  ShowMessageBox(screen, 53, "Das Dokument kann aus der Textdatenbank",
                 platform::Cp437("nicht vollständig gelesen werden."));
}

}  // namespace bvx

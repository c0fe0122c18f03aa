/*
 * Shows the viewer's key help on F1 while a key is being waited for. ReadViewerKey saves the
 * screen, has ShowViewerHelp draw the box, and restores the screen once the next key arrives. The
 * text comes from ViewerHelpLines, which builds the lists once and hands out references to them.
 * The first character of a line also steers the drawing: one marks a rule, another the F9 line,
 * whose wording depends on the document kind.
 */
#include "viewer/viewer_help.h"

#include <algorithm>

#include "archive/document_kind.h"
#include "platform/bios_keys.h"
#include "platform/cp437.h"
#include "query/query_screen.h"
#include "screen/frame.h"

namespace bvx {
namespace {

// The code of "─" in code page 437, compared with the lines after their conversion.
constexpr uint8_t kRule = 0xC4;

// Lines are added in the order they appear in the box. The hit list and searched contexts come to
// 21 lines; the all-documents context has no F3 and F4 and comes to 19.
std::vector<std::string> Lines(int context) {
  std::vector<const char*> lines = {
      " Taste           Funktion",
      "─",
      " Page-Down       Eine Bildschirmseite weiterblättern",
      " Page-Up         Eine Bildschirmseite zurückblättern",
      " Home            Springen zum Anfang des Dokumentes",
      " End             Springen zum Ende des Dokumentes",
      " Cursor ab/auf   Eine Zeile vorwärts/rückwärts blättern",
      " Cursor ->       Um 78 Spalten weiterscrollen",
      " Cursor <-       Um 78 Spalten zurückscrollen",
      " CTRL/Cursor ->  Um 1 Spalte weiterscrollen",
      " CTRL/Cursor <-  Um 1 Spalte zurückscrollen",
      " RET             An Anfang der Zeile zurück",
  };
  const char* f3 = " F3              Nächste Fundstelle in diesem Dokument anspringen";
  const char* f4 = " F4              Vorherige Fundstelle in diesem Dokument anspringen";
  if (context == kHelpViewerHitList) {
    lines.insert(lines.end(), {" F2              Wortstatistik anzeigen", f3, f4});
  } else {
    lines.push_back(" F2              Direktes Suchen innerhalb dieses Dokumentes");
    if (context == kHelpViewerSearched) lines.insert(lines.end(), {f3, f4});
  }
  lines.insert(lines.end(), {
                                " F5              Zeile direkt anspringen",
                                " F6              Referenz (Fundstellen für weiteren Begriff suchen)",
                                " F8              Informationen über die Originaldatei anzeigen",
                                "#F9              Anzeige umschalten: Nur Text / Steuerzeichen",
                                " F10             Dokument drucken / in Datei auslagern",
                                " ESC             Funktion beenden",
                            });
  // After the conversion one byte is one screen cell, so size() can serve as the width of a line
  // when the box is measured.
  std::vector<std::string> out;
  for (const char* line : lines) out.push_back(platform::Cp437(line));
  return out;
}

void ShowViewerHelp(Screen& screen, int context, int documentKind) {
  const std::vector<std::string>& lines = ViewerHelpLines(context);
  // For an unknown context nothing is drawn, but ReadViewerKey still waits for the key that would
  // close the box.
  if (lines.empty()) return;
  const uint8_t attribute = screen.Colours().input;
  const int n = static_cast<int>(lines.size());
  size_t longest = 0;
  for (const std::string& line : lines) longest = std::max(longest, line.size());
  const int width = static_cast<int>(longest) + 2;
  // Centres the box on 25 rows, one row higher than the middle: 21 lines give top 1 and bottom 23,
  // 19 lines give top 2 and bottom 22. A longer list has to keep top from going below 0.
  const int top = (25 - n) / 2 - 1;
  const int left = (80 - width) / 2;
  DrawBox(screen, top, left, top + n + 1, left + width, attribute);
  for (int i = 0; i < n; ++i) {
    const std::string& line = lines[static_cast<size_t>(i)];
    const int row = top + 1 + i;
    // The cast is needed because 0xC4 is negative in a signed char and would never equal kRule.
    if (static_cast<uint8_t>(line[0]) == kRule) {
      screen.FillCells(row, left + 1, kRule, attribute, width - 1);
    } else if (line[0] == '#') {
      // The dBase text brings its own leading blank and starts at left + 1. The other text loses
      // its "#" and starts at left + 2, so "F9" stands in the same column either way.
      if (IsDbaseKind(documentKind))
        screen.PutText(row, left + 1,
                       platform::Cp437(" F9              Feldbezeichnungen Ein- / Ausblenden           "), attribute);
      else
        screen.PutText(row, left + 2, std::string_view(line).substr(1), attribute);
    } else {
      screen.PutText(row, left + 1, line, attribute);
    }
  }
  // The 11 characters end one cell before the inner right edge. They are written after the lines
  // because they share the row of the heading.
  screen.PutText(top + 1, left + width - 12, "ENDE mit F1", screen.Colours().normal);
  Click(screen);
}

}  // namespace

// The static lists are built on the first call and live until the program ends, so callers may
// keep the reference.
const std::vector<std::string>& ViewerHelpLines(int context) {
  static const std::vector<std::string> none;
  static const std::vector<std::string> hitList = Lines(kHelpViewerHitList);
  static const std::vector<std::string> allDocuments = Lines(kHelpViewerAllDocuments);
  static const std::vector<std::string> searched = Lines(kHelpViewerSearched);
  switch (context) {
    case kHelpViewerHitList: return hitList;
    case kHelpViewerAllDocuments: return allDocuments;
    case kHelpViewerSearched: return searched;
    default: return none;
  }
}

uint16_t ReadViewerKey(Screen& screen, int context, int documentKind) {
  uint16_t key = screen.ReadKeyIntoLast();
  // F1 then ESC returns ESC. F1 twice closes the box and reads a fresh key, and if that is F1
  // again the loop opens the box anew.
  while (key == key::kF1) {
    // This overwrites the screen's save buffer, so a caller that needs the picture held there must
    // keep its own copy.
    screen.SaveScreen();
    ShowViewerHelp(screen, context, documentKind);
    key = screen.ReadKeyIntoLast();
    screen.RestoreScreen();
    if (key == key::kF1) key = screen.ReadKeyIntoLast();
  }
  return key;
}

}  // namespace bvx

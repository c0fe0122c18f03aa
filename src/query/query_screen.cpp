/*
 * Draws the fixed parts of the query screens on 80 columns and 25 rows and reads keys for them.
 * Apart from the sort bar's cell count, nothing is kept here between calls. The input field gets
 * its keys through the help reader, so with a context of 0 or more F1 never reaches the field. The
 * help box relies on its caller to save and restore what it covers.
 */
#include "query/query_screen.h"

#include <algorithm>
#include <cstdio>

#include "archive/document_kind.h"
#include "platform/bios_keys.h"
#include "platform/cp437.h"
#include "query/help_texts.h"
#include "screen/box_drawing.h"
#include "screen/frame.h"

namespace bvx {
namespace {

constexpr uint8_t kKeyBarBlank = 0x07;
constexpr int kSortBarColumn = 30;
constexpr int kSortBarCells = 49;

void FrameRow(Screen& screen, int row, uint8_t left, uint8_t right, uint8_t attribute) {
  screen.PutCell(row, 0, left, attribute);
  screen.FillCells(row, 1, box::kHorizontal, attribute, 78);
  screen.PutCell(row, 79, right, attribute);
}

std::string Padded(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

}  // namespace

void DrawQueryScreen(Screen& screen, std::string_view displayName) {
  const ColourScheme& c = screen.Colours();
  for (int row = 0; row < 24; ++row) screen.FillCells(row, 0, ' ', c.normal, 80);
  FrameRow(screen, 0, box::kTopLeft, box::kTopRight, c.normal);
  FrameRow(screen, 3, box::kTeeRight, box::kTeeLeft, c.normal);
  FrameRow(screen, 20, box::kTeeRight, box::kTeeLeft, c.normal);
  FrameRow(screen, 23, box::kBottomLeft, box::kBottomRight, c.normal);
  for (int row : {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22}) {
    screen.PutCell(row, 0, box::kVertical, c.normal);
    screen.PutCell(row, 79, box::kVertical, c.normal);
  }
  // The junctions replace cells that the frame rows have just drawn, so they must come after them.
  // The verticals split the upper rows at column 41 and the input rows at column 11.
  screen.PutCell(0, 41, box::kTeeDown, c.normal);
  screen.PutCell(1, 41, box::kVertical, c.normal);
  screen.PutCell(2, 41, box::kVertical, c.normal);
  screen.PutCell(3, 41, box::kTeeUp, c.normal);
  screen.PutCell(20, 11, box::kTeeDown, c.normal);
  screen.PutCell(21, 11, box::kVertical, c.normal);
  screen.PutCell(22, 11, box::kVertical, c.normal);
  screen.PutCell(23, 11, box::kTeeUp, c.normal);
  ShowTitle(screen, platform::Cp437("Textdatenbank abfragen"));
  screen.PutText(2, 49, "Aktuelle Datei: ", c.normal);
  screen.PutText(2, 65, displayName, c.heading);
  screen.PutText(21, 2, "Eingabe:", c.normal);
  screen.PutText(22, 2, "Hinweis:", c.normal);
}

void ClearListArea(Screen& screen) {
  ClearRows(screen, kListFirstRow, kListLastRow);
  // The side lines too, where a list left its selection marker.
  const uint8_t normal = screen.Colours().normal;
  for (int row = kListFirstRow; row <= kListLastRow; ++row) {
    screen.PutCell(row, 0, box::kVertical, normal);
    screen.PutCell(row, 79, box::kVertical, normal);
  }
}

void StartKeyBar(Screen& screen) {
  // From column 7 on: the blank behind "Hilfe" also covers the main frame's bottom line.
  screen.FillCells(kKeyBarRow, 7, ' ', kKeyBarBlank, 73);
  ShowKeyEntry(screen, 0, "1", "Hilfe");
}

// With keys "1" and label "Hilfe" at column 0 the digit takes cell 0, the blank cell 1 and the
// label cells 2 to 6, which is why StartKeyBar blanks from column 7.
void ShowKeyEntry(Screen& screen, int column, std::string_view keys, std::string_view label,
                  bool highlighted) {
  const ColourScheme& c = screen.Colours();
  screen.PutText(kKeyBarRow, column, keys, c.input);
  const int labelColumn = column + static_cast<int>(keys.size()) + 1;
  screen.PutCell(kKeyBarRow, labelColumn - 1, ' ', c.help);
  screen.PutText(kKeyBarRow, labelColumn, label, highlighted ? c.key : c.help);
}

// Two literals, because a hex escape takes in all hex digits that follow it, here the "10" as
// well. 18h is the up arrow of code page 437.
std::string ShiftF10Keys() { return std::string("\x18") + "10"; }

void ShowMessage(Screen& screen, std::string_view text, uint8_t attribute) {
  ShowStatusLine(screen, text, attribute);
}

void ShowCounter(Screen& screen, int64_t current, int64_t total) {
  char text[48];
  std::snprintf(text, sizeof text, " %6ld / %6ld ", static_cast<long>(current), static_cast<long>(total));
  screen.PutText(kCounterRow, 59, text, screen.Colours().help);
}

void ShowReferenceLevel(Screen& screen, int level) {
  const ColourScheme& c = screen.Colours();
  if (level > 0) {
    char text[32];
    std::snprintf(text, sizeof text, " Referenz %d ", level);
    screen.PutText(kCounterRow, 40, text, c.mark);
  } else {
    screen.FillCells(kCounterRow, 40, box::kHorizontal, c.normal, 12);
  }
}

SortBar::SortBar(Screen& screen) : screen_(screen) {
  const uint8_t normal = screen.Colours().normal;
  // The message comes first, since it blanks the row on which the shaded cells are then laid. The
  // flush puts out the empty bar before the first Step.
  ShowMessage(screen, "Sortierung ...", normal);
  screen.FillCells(kMessageRow, kSortBarColumn, 0xB1, normal, kSortBarCells);  // ▒
  screen.Flush();
}

void SortBar::Step() {
  if (cells_ < kSortBarCells) screen_.PutCell(kMessageRow, kSortBarColumn + cells_, 0xDB, screen_.Colours().normal);  // █
  ++cells_;
}

void Click(Screen& screen) { screen.Console().Sound(platform::Tone::kClick); }

void ShowHelp(Screen& screen, int context, uint8_t attribute, int documentKind) {
  const std::vector<std::string>& lines = HelpLines(context);
  if (lines.empty()) return;
  // The box follows the text: 15 lines, the longest of 60 characters, give width 62, top 4 and
  // left 9, so it spans rows 4 to 20 and columns 9 to 71 with text in rows 5 to 19.
  const int n = static_cast<int>(lines.size());
  size_t longest = 0;
  for (const std::string& line : lines) longest = std::max(longest, line.size());
  const int width = static_cast<int>(longest) + 2;
  const int top = (25 - n) / 2 - 1;
  const int left = (80 - width) / 2;
  DrawBox(screen, top, left, top + n + 1, left + width, attribute);
  const std::string dbaseLine =
      platform::Cp437(" F9              Feldbezeichnungen Ein- / Ausblenden           ");
  for (int i = 0; i < n; ++i) {
    const std::string& line = lines[static_cast<size_t>(i)];
    const int row = top + 1 + i;
    if (!line.empty() && static_cast<uint8_t>(line[0]) == box::kRule) {
      screen.FillCells(row, left + 1, box::kRule, attribute, width - 1);
    } else if (!line.empty() && line[0] == '#') {
      // For dBase kinds the whole line is replaced. Otherwise the "#" is dropped and the rest
      // keeps its column, since the second character of a line belongs at left + 2 anyway.
      if (IsDbaseKind(documentKind))
        screen.PutText(row, left + 1, dbaseLine, attribute);
      else
        screen.PutText(row, left + 2, std::string_view(line).substr(1), attribute);
    } else {
      screen.PutText(row, left + 1, line, attribute);
    }
  }
  // Written last, over the end of the first text row; its 11 characters leave one cell free before
  // the right side.
  screen.PutText(top + 1, left + width - 12, "ENDE mit F1", screen.Colours().normal);
  Click(screen);
}

uint16_t ReadKeyWithHelp(Screen& screen, int context, bool hideCursor, int documentKind) {
  uint16_t key = screen.ReadKeyIntoLast();
  while (key == key::kF1 && context >= 0) {
    screen.SaveScreen();
    if (hideCursor) screen.HideCursor();
    ShowHelp(screen, context, screen.Colours().input, documentKind);
    key = screen.ReadKeyIntoLast();
    screen.RestoreScreen();
    if (hideCursor) screen.ShowCursor();
    // The box is already gone here, so the closing F1 is swallowed and a new key awaited; if that
    // is F1 as well, the loop opens the box again.
    if (key == key::kF1) key = screen.ReadKeyIntoLast();
  }
  // The scan code stays, but the new character lets the input field accept the key as printable,
  // since it tests for 20h and above.
  if (key == key::kAltE) key = key::Make(key::Scan(key), 137);
  if (key == key::kAltI) key = key::Make(key::Scan(key), 139);
  screen.SetLastKey(key);
  return key;
}

// The field string stays exactly `width` characters long: a removal appends a blank, an insertion
// drops the last character. The position p runs from 0 to `width`. The edited text is handed back
// on Escape as well as on Enter, so a caller that wants the old text must keep a copy.
int QueryInputField(Screen& screen, int row, int column, std::string& text, int width, int context,
                    const InputFieldKeys& keys, uint8_t attribute) {
  width = std::clamp(width, 1, 79);
  std::string field = Padded(text.substr(0, std::min<size_t>(text.size(), static_cast<size_t>(width))),
                             static_cast<size_t>(width));
  int p = 0;
  const auto show = [&] { screen.PutText(row, column, field, attribute); };
  const auto finish = [&](int result) {
    const size_t end = field.find_last_not_of(' ');
    text = end == std::string::npos ? std::string() : field.substr(0, end + 1);
    screen.HideCursor();
    return result;
  };
  show();
  while (true) {
    screen.SetCursor(row, column + std::min(p, width - 1));
    screen.ShowCursor();
    const uint16_t k = ReadKeyWithHelp(screen, context, true);
    const uint8_t ch = key::Char(k);
    const uint8_t scan = key::Scan(k);
    if (ch >= 0x20 && ch != 0x7F) {
      if (p < width) {
        field[static_cast<size_t>(p)] = static_cast<char>(ch);
        // After the last cell is typed p stays on it, so further typing overwrites that cell.
        if (++p == width) p = width - 1;
        show();
      }
      continue;
    }
    if (ch == 0x0D) return finish(kInputEnter);
    if (ch == 0x1B) return finish(kInputEscape);
    if (ch == 0x0A && scan == key::Scan(key::kCtrlEnter)) {
      for (int i = p; i < width; ++i) field[static_cast<size_t>(i)] = ' ';
      show();
      continue;
    }
    if (ch == 0x08) {
      if (p > 0) {
        field.erase(static_cast<size_t>(p - 1), 1);
        field.push_back(' ');
        --p;
        show();
      }
      continue;
    }
    if (ch != 0) continue;
    switch (scan) {
      case key::Scan(key::kEnd): {
        const size_t end = field.find_last_not_of(' ');
        // In a full field p becomes `width`, one behind the last cell: the cursor is shown on the
        // last cell, typing is ignored and Backspace removes the last character.
        p = end == std::string::npos ? 0 : static_cast<int>(end) + 1;
        break;
      }
      case key::Scan(key::kLeft): if (p > 0) --p; break;
      case key::Scan(key::kRight): if (p < width - 1) ++p; break;
      case key::Scan(key::kHome): p = 0; break;
      case key::Scan(key::kDelete):
        if (p < width - 1) {
          field.erase(static_cast<size_t>(p), 1);
          field.push_back(' ');
          show();
        }
        break;
      case key::Scan(key::kInsert):
        if (p < width - 1) {
          field.insert(static_cast<size_t>(p), 1, ' ');
          field.pop_back();
          show();
        }
        break;
      default:
        // F2 and F8 run their callback and editing goes on with the cursor set anew; F3 and
        // Shift+F10 leave the field and also hand back the typed text.
        if (!keys.enabled) break;
        if (k == key::kF2 && keys.onF2) keys.onF2();
        if (k == key::kF8 && keys.onF8) keys.onF8();
        if (k == key::kF3) return finish(kInputShowAll);
        if (k == key::kShiftF10) return finish(kInputEnd);
        break;
    }
  }
}

}  // namespace bvx

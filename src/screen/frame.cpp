/*
 * Paints the fixed 80-column frame and writes into its compartments: title, hint, status row,
 * boxes and log. No state is kept here; the colours and the log position live in the Screen passed
 * in. DrawMainFrame lays down the borders, and the other functions repaint cells between them, so
 * it has to run before them. Log text goes through StartLog, then LogLine, and LogPercent patches
 * digits into the line LogLine left open.
 */
#include "screen/frame.h"

#include <cstdio>

#include "screen/box_drawing.h"

namespace bvx {
namespace {

constexpr int kLastColumn = 79;
constexpr int kTitleColumn = 42;
// Columns 42..78: the cells between the divider in column 41 and the right border in column 79.
constexpr int kTitleWidth = 37;
// 13 + 66 = 79, so the blanked cells end in column 78 and the right border survives.
constexpr int kHintWidth = 66;

// Covers the whole row, so a caller that wants a tee in it has to put the tee afterwards, or the
// line would overwrite it.
void HorizontalLine(Screen& screen, int row, uint8_t left, uint8_t right, uint8_t attribute) {
  screen.PutCell(row, 0, left, attribute);
  screen.FillCells(row, 1, box::kHorizontal, attribute, kLastColumn - 1);
  screen.PutCell(row, kLastColumn, right, attribute);
}

// Blanks in `normal` first, so the rest of a longer earlier message goes away and only the new
// text carries `attribute`. On the status row this replaces the double line between columns 13 and
// 78 with blanks; an empty text does not bring the line back.
void MessageLine(Screen& screen, int row, std::string_view text, uint8_t attribute) {
  screen.FillCells(row, kHintColumn, ' ', screen.Colours().normal, kHintWidth);
  screen.PutText(row, kHintColumn, text, attribute);
}

}  // namespace

void DrawMainFrame(Screen& screen) {
  // One fill from (0, 0) runs on across the row ends and covers the screen.
  const uint8_t normal = screen.Colours().normal;
  // Bright backgrounds are always on for our consoles; nothing to switch.
  screen.FillCells(0, 0, ' ', normal, platform::kScreenCells);

  HorizontalLine(screen, 0, box::kTopLeft, box::kTopRight, normal);
  screen.PutCell(0, 41, box::kTeeDown, normal);
  for (int row = 1; row <= 2; ++row) {
    screen.PutCell(row, 0, box::kVertical, normal);
    screen.PutCell(row, 41, box::kVertical, normal);
    screen.PutCell(row, kLastColumn, box::kVertical, normal);
  }
  HorizontalLine(screen, 3, box::kTeeRight, box::kTeeLeft, normal);
  screen.PutCell(3, 41, box::kTeeUp, normal);
  for (int row = kLogFirstRow; row <= kLogLastRow; ++row) {
    screen.PutCell(row, 0, box::kVertical, normal);
    screen.PutCell(row, kLastColumn, box::kVertical, normal);
  }
  HorizontalLine(screen, kStatusRow, box::kTeeRight, box::kTeeLeft, normal);
  // Opens the divider in column 11 that separates the label "Hinweis:" (columns 2..9) from the
  // message text; row 24 closes it with the opposite tee.
  screen.PutCell(kStatusRow, 11, box::kTeeDown, normal);
  screen.PutCell(kHintRow, 0, box::kVertical, normal);
  screen.PutCell(kHintRow, 11, box::kVertical, normal);
  screen.PutCell(kHintRow, kLastColumn, box::kVertical, normal);
  screen.PutText(kHintRow, 2, "Hinweis:", normal);
  HorizontalLine(screen, 24, box::kBottomLeft, box::kBottomRight, normal);
  screen.PutCell(24, 11, box::kTeeUp, normal);

  ShowTitle(screen, "Funktionsauswahl");
}

void ShowTitle(Screen& screen, std::string_view text) {
  const ColourScheme& colours = screen.Colours();
  screen.PutText(2, 2, kVersionText, colours.normal);
  screen.PutText(1, 2, kProgramName, colours.heading);
  screen.FillCells(1, kTitleColumn, ' ', colours.normal, kTitleWidth);
  const int length = static_cast<int>(text.size());
  // "Funktionsauswahl" has 16 characters: (37 - 16) / 2 = 10, so it starts in column 52. Without
  // the length test a text of 41 characters would give -2 and start on the left of the title box.
  const int column = length >= kTitleWidth ? kTitleColumn : kTitleColumn + (kTitleWidth - length) / 2;
  screen.PutText(1, column, text, colours.hint);
}

void ShowHint(Screen& screen, std::string_view text, uint8_t attribute) {
  MessageLine(screen, kHintRow, text, attribute);
}

void ShowStatusLine(Screen& screen, std::string_view text, uint8_t attribute) {
  MessageLine(screen, kStatusRow, text, attribute);
}

void ClearRows(Screen& screen, int firstRow, int lastRow) {
  for (int row = firstRow; row <= lastRow; ++row) screen.FillCells(row, 1, ' ', screen.Colours().normal, 78);
}

void DrawBox(Screen& screen, int top, int left, int bottom, int right, uint8_t attribute) {
  // The cells between the two side lines: left 8 and right 53 give 44, columns 9..52.
  const int inner = right - left - 1;
  screen.PutCell(top, left, box::kTopLeft, attribute);
  screen.FillCells(top, left + 1, box::kHorizontal, attribute, inner);
  screen.PutCell(top, right, box::kTopRight, attribute);
  for (int row = top + 1; row < bottom; ++row) {
    screen.PutCell(row, left, box::kVertical, attribute);
    screen.FillCells(row, left + 1, ' ', attribute, inner);
    screen.PutCell(row, right, box::kVertical, attribute);
  }
  screen.PutCell(bottom, left, box::kBottomLeft, attribute);
  screen.FillCells(bottom, left + 1, box::kHorizontal, attribute, inner);
  screen.PutCell(bottom, right, box::kBottomRight, attribute);
}

void DrawHelpBox(Screen& screen, int top, int left, int bottom, int right) {
  DrawBox(screen, top, left, bottom, right, screen.Colours().help);
}

void ShowMessageBox(Screen& screen, int right, std::string_view line1, std::string_view line2,
                    std::string_view line3) {
  const uint8_t input = screen.Colours().input;
  // Has to come before the box is drawn, because RestoreScreen brings back exactly what was saved
  // here. The lines are not cut to the box, so with `right` 53 a text has the 43 cells from column
  // 10 to 52.
  screen.SaveScreen();
  DrawBox(screen, 9, 8, 15, right, input);
  screen.PutText(10, 10, line1, input);
  screen.PutText(11, 10, line2, input);
  screen.PutText(12, 10, line3, input);
  screen.PutText(14, 10, "      Weiter mit beliebiger Taste ...", input);
  screen.ReadKey();
  screen.RestoreScreen();
}

void StartLog(Screen& screen) { screen.Log() = LogPosition{}; }

void LogLine(Screen& screen, std::string_view text, int mode) {
  LogPosition& log = screen.Log();
  // Scrolling is put off until there is something to write: ending a line on row 21 leaves the row
  // at 22, and the next text scrolls and lands on 21. That way the last line stays at the bottom
  // with no empty row under it.
  if (log.row > kLogLastRow) {
    screen.ScrollWindowUp(kLogFirstRow, 1, kLogLastRow, 78, screen.Colours().normal);
    log.row = kLogLastRow;
  }
  screen.PutText(log.row, log.column, text, screen.Colours().normal);
  if (mode == kLogEndLine) {
    log.column = 2;
    ++log.row;
  } else if (mode == kLogContinue) {
    // One byte is one cell in code page 437, so the byte count is the number of columns to
    // advance. kLogOverwrite matches neither branch and leaves row and column as they are.
    log.column += static_cast<int>(text.size());
  }
}

void LogPercent(Screen& screen, int value) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%3d", value);
  // With the log column at 30, the digits go to 25..27 and the " %" stays in 28 and 29. After a
  // line ended with kLogEndLine the column is 2 and this offset would be negative, so the text
  // must have been written with kLogContinue.
  screen.PutText(screen.Log().row, screen.Log().column - 5, digits, screen.Colours().normal);
}

}  // namespace bvx

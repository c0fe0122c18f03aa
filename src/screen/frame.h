// The fixed frame every screen lives in and the widgets all modules share:
// title bar, hint and status lines, double-line boxes, the standard message
// box and the scrolling log area (rows 4..21). None of these can fail.
#pragma once

#include <cstdint>
#include <string_view>

#include "screen/screen.h"

namespace bvx {

inline constexpr std::string_view kProgramName = "BELVOX";
inline constexpr std::string_view kVersionText = "V3.10";

// Rows of the frame that modules refer to.
inline constexpr int kStatusRow = 22;
inline constexpr int kHintRow = 23;
inline constexpr int kHintColumn = 13;
inline constexpr int kLogFirstRow = 4;
inline constexpr int kLogLastRow = 21;

// Blanks the whole screen in `normal`, draws the frame lines, "Hinweis:" and
// the title "Funktionsauswahl".
void DrawMainFrame(Screen& screen);

// "BELVOX", "V3.10" and `text` centred in the right title box (columns
// 42..78); a text of 37 or more characters starts at column 42.
void ShowTitle(Screen& screen, std::string_view text);

// Blanks 66 cells from (23, 13) and writes `text` there; a longer text is
// not cut.
void ShowHint(Screen& screen, std::string_view text, uint8_t attribute);
// The same on row 22.
void ShowStatusLine(Screen& screen, std::string_view text, uint8_t attribute);

// 78 blanks from column 1 in `normal` on every row first..last.
void ClearRows(Screen& screen, int firstRow, int lastRow);

// A double-line box with a blank interior, all cells in `attribute`.
void DrawBox(Screen& screen, int top, int left, int bottom, int right, uint8_t attribute);
void DrawHelpBox(Screen& screen, int top, int left, int bottom, int right);

// The standard message box: saves the screen, draws the box (9, 8)..(15,
// right) in `input` with up to three lines from (10, 10) and "Weiter mit
// beliebiger Taste ..." on row 14, waits for one key (the last key stays as
// it was) and restores the screen. `right` is 53 or 50.
void ShowMessageBox(Screen& screen, int right, std::string_view line1, std::string_view line2 = {},
                    std::string_view line3 = {});

// LogLine modes: continue on the same line, end the line, or leave the
// position so the next text overwrites this one.
inline constexpr int kLogContinue = 0;
inline constexpr int kLogEndLine = 1;
inline constexpr int kLogOverwrite = 2;

// Puts the log position at row 4, column 2 (a module does this before its
// first line).
void StartLog(Screen& screen);

// Writes `text` at the log position in `normal`; before that, a log row
// beyond 21 scrolls rows 4..21 up by one and writes on row 21.
void LogLine(Screen& screen, std::string_view text, int mode);

// Writes `value` as "%3d" in the three cells that end three cells left of
// the log column, that is just before the closing " %" of a progress text
// written with kLogContinue. The log position does not move.
void LogPercent(Screen& screen, int value);

}  // namespace bvx

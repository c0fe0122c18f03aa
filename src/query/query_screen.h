// The pieces every query screen shares: the query frame, the key bar in
// row 24, the message line, the help box behind F1, the key reader that
// offers it and the query input field.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "screen/screen.h"

namespace bvx {

inline constexpr int kListFirstRow = 4;
inline constexpr int kListLastRow = 19;
inline constexpr int kListRows = 16;
inline constexpr int kCounterRow = 20;
inline constexpr int kInputRow = 21;
inline constexpr int kMessageRow = 22;
inline constexpr int kInputColumn = 13;
inline constexpr int kKeyBarRow = 24;

// The frame of rows 0..23, the title "Textdatenbank abfragen", the display
// name, "Eingabe:" and "Hinweis:". Row 24 is left to the key bar.
void DrawQueryScreen(Screen& screen, std::string_view displayName);

// Clears the list area (rows 4..19, columns 1..78) and puts the frame's
// side lines back beside it.
void ClearListArea(Screen& screen);

// Writes "1 Hilfe" at column 0 and blanks the rest of row 24 (columns 7 to
// 79) in 07h: the start of every key bar.
void StartKeyBar(Screen& screen);
// One key bar entry at `column`: the key digits in `input`, a blank and the
// label in `help`, or in `key` when the entry is highlighted.
void ShowKeyEntry(Screen& screen, int column, std::string_view keys, std::string_view label,
                  bool highlighted = false);
// The label of Shift+F10 after its arrow, by origin of the query.
std::string ShiftF10Keys();

// The message line: blanks 66 cells of row 22 from column 13, writes text.
void ShowMessage(Screen& screen, std::string_view text, uint8_t attribute);

// " %6ld / %6ld " (current counted from 1, total) at row 20, column 59.
void ShowCounter(Screen& screen, int64_t current, int64_t total);
// " Referenz n " at row 20, column 40 while reference searches are nested
// (`level` above 0), the frame line there otherwise.
void ShowReferenceLevel(Screen& screen, int level);

// The progress bar of a sort on the message line: "Sortierung ..." and 49
// shaded cells from column 30, one filled per Step (steps beyond the 49th
// change nothing).
class SortBar {
 public:
  explicit SortBar(Screen& screen);
  void Step();

 private:
  Screen& screen_;
  int cells_ = 0;
};

void Click(Screen& screen);

// Draws the help box of `context` over the saved screen (the caller saves
// and restores). `documentKind` is the kind of the catalog record read
// last; it picks the dBase line for lines that begin with "#".
void ShowHelp(Screen& screen, int context, uint8_t attribute, int documentKind);

// Reads one key into the last key. F1 shows the help box of `context` (a
// negative context disables help) until the next key; F1 again only closes
// it, any other key closes it and is returned. With `hideCursor` the
// cursor is hidden while the box stands. Alt+E comes back as character
// 137, Alt+I as 139.
uint16_t ReadKeyWithHelp(Screen& screen, int context, bool hideCursor, int documentKind = 0);

inline constexpr int kInputEnter = 0;
inline constexpr int kInputEscape = 1;
inline constexpr int kInputShowAll = 111;  // F3
inline constexpr int kInputEnd = 222;      // Shift+F10

struct InputFieldKeys {
  bool enabled = false;             // F2, F3, F8 and Shift+F10
  std::function<void()> onF2;       // advance the combination mode
  std::function<void()> onF8;       // the status screen
};

// The query input field: edits `text` in `width` cells at (row, column)
// in `attribute` with help `context`; returns kInputEnter or kInputEscape
// with the text stripped of trailing blanks, or (function keys enabled)
// kInputShowAll or kInputEnd. The cursor is hidden on return.
int QueryInputField(Screen& screen, int row, int column, std::string& text, int width, int context,
                    const InputFieldKeys& keys, uint8_t attribute);

}  // namespace bvx

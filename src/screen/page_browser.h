// The one scrolling list a user pages through: a window of rows on the
// screen, a bar on one of them, and the cursor keys that move the bar and
// the page (Up and Down scroll by one line at the page's edge, PgUp and
// PgDn move by a page, Home once to the page's top and twice in a row to
// the first entry, End to the last entry). What the entries show comes from
// a PageSource; the caller adds its own keys (RET, F1, marks) around
// HandleKey. Drawing cannot fail.
#pragma once

#include <cstdint>

#include "screen/screen.h"

namespace bvx {

// The entries of a list, drawn one row at a time.
class PageSource {
 public:
  virtual ~PageSource() = default;
  virtual int32_t Count() const = 0;
  // Draws entry `entry` (0..Count()-1) on `screenRow`, over the whole
  // window width.
  virtual void DrawEntry(int32_t entry, int screenRow) = 0;
};

enum class BarStyle {
  kSideMarkers,  // ► in column 0 and ◄ in column 79 in `key`; ║ in `normal` when it leaves
  kInverted,     // the window cells of the row inverted
};

enum class PageStyle {
  // PgUp needs a whole page above the page, PgDn an entry a page below the
  // bar; the bar keeps its row; otherwise a tone.
  kKeepRow,
  // PgDn whenever entries follow the page, PgUp always (at most to the
  // first entry); the bar goes to the first row.
  kFirstRow,
  // PgDn when entries follow the page, PgUp when the list is longer than a
  // page and the bar is not on the first entry; the bar keeps its row
  // unless the move would leave the list, which then ends at its last (or
  // first) entry.
  kClampToEnds,
};

struct PageLayout {
  int firstRow = 6;  // screen row of list row 0
  int rows = 16;
  int left = 1;      // the window columns rows are drawn and scrolled in
  int right = 78;
  BarStyle bar = BarStyle::kSideMarkers;
  PageStyle paging = PageStyle::kKeepRow;
  bool tones = true;        // ErrorTone where the list ends; silent otherwise
  int counterRow = 22;      // " %6ld / %6ld " (bar entry + 1, count) in `help`; -1: none
  int counterColumn = 59;
};

class PageBrowser {
 public:
  PageBrowser(Screen& screen, PageSource& source, const PageLayout& layout);

  // Draws the page starting at entry `top` with the bar on `row` (both
  // clamped to the list).
  void Show(int32_t top, int row);
  // Draws the page again as it stands (its entries changed).
  void Redraw();
  // Draws the entry under the bar again, with the bar.
  void RedrawCurrent();
  // Takes the bar off its row (the frame characters return).
  void HideBar();

  // Handles Up, Down, PgUp, PgDn, Home and End (by scan code, so the keypad
  // acts the same with or without NumLock) and returns true; false, with
  // nothing done, for any other key. Every key read should pass through
  // here: any key but Home ends a pair of Home presses.
  bool HandleKey(uint16_t key);
  // The tone of a key the list has no use for (silent when tones are off).
  void Refuse();

  int32_t Top() const { return top_; }
  int BarRow() const { return row_; }
  int32_t Current() const { return top_ + row_; }  // the entry under the bar
  bool Empty() const { return source_.Count() <= 0; }
  int ScreenRow(int row) const { return layout_.firstRow + row; }

 private:
  void DrawRows();
  void DrawRow(int row);
  void DrawBar(bool on);
  void DrawCounter();
  void MoveBar(int row);
  void Down();
  void Up();
  void PageDown();
  void PageUp();
  void Home(bool repeated);
  void End();

  Screen& screen_;
  PageSource& source_;
  PageLayout layout_;
  int32_t top_ = 0;
  int row_ = 0;
  bool homePressed_ = false;  // the key before was Home
  bool barShown_ = false;
};

}  // namespace bvx

/*
 * Keeps a window onto a list as two numbers, the first visible entry `top_` and the bar's row
 * `row_`, and translates cursor keys into changes of them. HandleKey picks the movement, which
 * either moves the bar, scrolls by one line or draws a whole page, with the entries' contents
 * coming from the PageSource. The bar is taken off before rows are drawn or scrolled and put back
 * afterwards. Show sets the starting position and must come before the first key.
 */
#include "screen/page_browser.h"

#include <algorithm>
#include <cstdio>

#include "platform/bios_keys.h"

namespace bvx {
namespace {

constexpr uint8_t kPointerRight = 0x10;  // ►
constexpr uint8_t kPointerLeft = 0x11;   // ◄
constexpr uint8_t kVertical = 0xBA;      // ║

}  // namespace

PageBrowser::PageBrowser(Screen& screen, PageSource& source, const PageLayout& layout)
    : screen_(screen), source_(source), layout_(layout) {}

void PageBrowser::Show(int32_t top, int row) {
  const int32_t count = source_.Count();
  // Comes before `row_` changes, because DrawBar finds the bar through `row_`.
  DrawBar(false);
  if (count <= 0) {
    top_ = 0;
    row_ = 0;
  } else {
    top_ = std::clamp<int32_t>(top, 0, count - 1);
    // With 40 entries, 16 rows, top 35 and row 10, only 5 entries are left on the page, so the bar
    // goes to row 4.
    row_ = static_cast<int>(std::clamp<int32_t>(row, 0, std::min<int32_t>(layout_.rows, count - top_) - 1));
  }
  Redraw();
}

void PageBrowser::Redraw() {
  // Without this, drawing would wipe an inverted bar while `barShown_` still said it was there,
  // and the next removal would invert a plain row. Callers may have changed `top_` already; the
  // bar's place depends on `row_` alone.
  DrawBar(false);
  DrawRows();
  DrawBar(true);
}

void PageBrowser::RedrawCurrent() {
  DrawBar(false);
  DrawRow(row_);
  DrawBar(true);
}

void PageBrowser::HideBar() { DrawBar(false); }

bool PageBrowser::HandleKey(uint16_t key) {
  const uint8_t scan = key::Scan(key);
  // Read before the flag is overwritten with the present key, so it tells about the key before.
  const bool repeatedHome = homePressed_;
  homePressed_ = scan == key::Scan(key::kHome);
  if (scan == key::Scan(key::kDown)) {
    Down();
  } else if (scan == key::Scan(key::kUp)) {
    Up();
  } else if (scan == key::Scan(key::kPageDown)) {
    PageDown();
  } else if (scan == key::Scan(key::kPageUp)) {
    PageUp();
  } else if (scan == key::Scan(key::kHome)) {
    Home(repeatedHome);
  } else if (scan == key::Scan(key::kEnd)) {
    End();
  } else {
    return false;
  }
  return true;
}

void PageBrowser::Refuse() {
  if (layout_.tones) screen_.ErrorTone();
}

void PageBrowser::DrawRows() {
  for (int row = 0; row < layout_.rows; ++row) DrawRow(row);
}

void PageBrowser::DrawRow(int row) {
  const int screenRow = ScreenRow(row);
  const int32_t entry = top_ + row;
  // Rows past the end of the list are blanked, which clears what an earlier, fuller page left
  // there.
  if (entry < source_.Count())
    source_.DrawEntry(entry, screenRow);
  else
    screen_.FillCells(screenRow, layout_.left, ' ', screen_.Colours().normal, layout_.right - layout_.left + 1);
}

// The bar is drawn at most once, so taking it off never inverts a row that
// does not carry it.
void PageBrowser::DrawBar(bool on) {
  if (on == barShown_) return;
  barShown_ = on;
  const ColourScheme& colours = screen_.Colours();
  const int screenRow = ScreenRow(row_);
  if (layout_.bar == BarStyle::kInverted) {
    screen_.InvertCells(screenRow, layout_.left, layout_.right - layout_.left + 1);
  } else {
    screen_.PutCell(screenRow, 0, on ? kPointerRight : kVertical, on ? colours.key : colours.normal);
    screen_.PutCell(screenRow, 79, on ? kPointerLeft : kVertical, on ? colours.key : colours.normal);
  }
  DrawCounter();
}

void PageBrowser::DrawCounter() {
  if (layout_.counterRow < 0) return;
  char text[32];
  std::snprintf(text, sizeof text, " %6ld / %6ld ", static_cast<long>(Current()) + 1,
                static_cast<long>(source_.Count()));
  screen_.PutText(layout_.counterRow, layout_.counterColumn, text, screen_.Colours().help);
}

void PageBrowser::MoveBar(int row) {
  DrawBar(false);
  row_ = row;
  DrawBar(true);
}

void PageBrowser::Down() {
  if (Current() + 1 >= source_.Count()) return Refuse();
  // The test above has made sure that an entry exists on the next row.
  if (row_ < layout_.rows - 1) return MoveBar(row_ + 1);
  // An inverted bar would otherwise scroll away with its row. The bar row stays the last one, and
  // only the entry that came into view is drawn.
  DrawBar(false);
  screen_.ScrollWindowUp(layout_.firstRow, layout_.left, ScreenRow(layout_.rows - 1), layout_.right,
                         screen_.Colours().normal);
  ++top_;
  DrawRow(row_);
  DrawBar(true);
}

void PageBrowser::Up() {
  if (row_ > 0) return MoveBar(row_ - 1);
  if (top_ == 0) return Refuse();
  DrawBar(false);
  screen_.ScrollWindowDown(layout_.firstRow, layout_.left, ScreenRow(layout_.rows - 1), layout_.right,
                           screen_.Colours().normal);
  --top_;
  DrawRow(0);
  DrawBar(true);
}

void PageBrowser::PageDown() {
  const int32_t count = source_.Count();
  const int rows = layout_.rows;
  if (layout_.paging == PageStyle::kFirstRow) {
    // With 40 entries and 16 rows the pages start at 0, 16 and 32; 48 is refused.
    if (top_ + rows >= count) return Refuse();
    return Show(top_ + rows, 0);
  }
  if (layout_.paging == PageStyle::kClampToEnds) {
    if (count <= rows || top_ + rows >= count) return Refuse();
    top_ += rows;
    // With 40 entries, top 16 and bar row 10, the bar would land on entry 42, so the page becomes
    // 24..39 with the bar on its last row.
    if (Current() >= count) return Show(count - rows, rows - 1);
    return Redraw();
  }
  // The entry a page below the bar must exist: with 40 entries, a bar on entry 23 may move to 39,
  // one on 24 may not.
  if (count <= rows || Current() + rows >= count) return Refuse();
  top_ += rows;
  Redraw();
}

void PageBrowser::PageUp() {
  const int rows = layout_.rows;
  // On the first page this still puts the bar on the first row, without a tone.
  if (layout_.paging == PageStyle::kFirstRow) return Show(std::max<int32_t>(top_ - rows, 0), 0);
  if (layout_.paging == PageStyle::kClampToEnds) {
    if (source_.Count() <= rows || Current() == 0) return Refuse();
    // Less than a whole page lies above, so the move ends at the first entry.
    if (top_ < rows) return Show(0, 0);
    top_ -= rows;
    return Redraw();
  }
  if (source_.Count() <= rows || top_ < rows) return Refuse();
  top_ -= rows;
  Redraw();
}

void PageBrowser::Home(bool repeated) {
  if (Empty()) return Refuse();
  if (repeated) return Show(0, 0);
  MoveBar(0);
}

void PageBrowser::End() {
  const int32_t count = source_.Count();
  const int rows = layout_.rows;
  if (count <= 0) return Refuse();
  if (count > rows) return Show(count - rows, rows - 1);
  // A short list may have been shown from a later entry; starting again at 0 brings all of it into
  // view.
  if (top_ != 0) return Show(0, static_cast<int>(count) - 1);
  MoveBar(static_cast<int>(count) - 1);
}

}  // namespace bvx

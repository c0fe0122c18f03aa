/*
 * Shows pages of entries and passes keys to a page browser, which keeps the position and calls
 * back through Entries into the derived screen's DrawEntry. Each step here that redraws a page or
 * moves the marker ends by drawing the counter again, so that it follows the selection.
 */
#include "query/list_window.h"

#include "query/query_screen.h"

namespace bvx {
namespace {

// The counter is the list's own (a screen may add to it), so the browser
// draws none.
constexpr PageLayout kLayout{kListFirstRow, kListRows, 1, 78, BarStyle::kSideMarkers, PageStyle::kClampToEnds,
                             true, -1, 0};

}  // namespace

ListWindow::ListWindow(Screen& screen) : screen_(screen), entries_(*this), browser_(screen, entries_, kLayout) {}

void ListWindow::DrawCounter() { ShowCounter(screen_, Selected() + 1, Total()); }

// The browser works in screen rows, the derived screens in list rows: screen row 4 becomes row 0.
void ListWindow::Entries::DrawEntry(int32_t entry, int screenRow) {
  list_.DrawEntry(entry, screenRow - kListFirstRow);
}

void ListWindow::ShowAt(int32_t top, int row) {
  ClearListArea(screen_);
  browser_.Show(top, row);
  DrawCounter();
}

void ListWindow::DrawPage() {
  ClearListArea(screen_);
  browser_.Redraw();
  DrawCounter();
}

bool ListWindow::MoveByKey(uint16_t key) {
  if (!browser_.HandleKey(key)) return false;
  DrawCounter();
  return true;
}

void ListWindow::Report(const std::string& text) {
  ShowMessage(screen_, text, screen_.Colours().normal);
  screen_.ErrorTone();
  screen_.ReadKey();
}

}  // namespace bvx

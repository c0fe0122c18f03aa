#include "query/list_window.h"

#include "platform/bios_keys.h"
#include "query/query_screen.h"
#include "screen/box_drawing.h"

namespace bvx {

void ListWindow::DrawCounter() { ShowCounter(screen_, Selected() + 1, Total()); }

void ListWindow::ShowAt(int32_t top, int row) {
  top_ = top;
  row_ = row;
  DrawPage();
}

void ListWindow::DrawPage() {
  ClearListArea(screen_);
  for (int row = 0; row < kListRows && top_ + row < Total(); ++row) DrawEntry(top_ + row, row);
  DrawMarker(true);
  DrawCounter();
}

bool ListWindow::MoveByKey(uint16_t key) {
  const bool repeatedHome = homePressed_;
  homePressed_ = key == key::kHome;
  switch (key) {
    case key::kDown: Down(); return true;
    case key::kUp: Up(); return true;
    case key::kPageDown: PageDown(); return true;
    case key::kPageUp: PageUp(); return true;
    case key::kHome: Home(repeatedHome); return true;
    case key::kEnd: End(); return true;
    default: return false;
  }
}

void ListWindow::Report(const std::string& text) {
  ShowMessage(screen_, text, screen_.Colours().normal);
  screen_.ErrorTone();
  screen_.ReadKey();
}

void ListWindow::DrawMarker(bool on) {
  const ColourScheme& c = screen_.Colours();
  const int row = kListFirstRow + row_;
  screen_.PutCell(row, 0, on ? 0x10 : box::kVertical, on ? c.key : c.normal);
  screen_.PutCell(row, 79, on ? 0x11 : box::kVertical, on ? c.key : c.normal);
}

void ListWindow::MoveMarker(int newRow) {
  DrawMarker(false);
  row_ = newRow;
  DrawMarker(true);
  DrawCounter();
}

void ListWindow::Down() {
  if (Selected() + 1 >= Total()) return Beep();
  if (row_ < kListRows - 1) return MoveMarker(row_ + 1);
  DrawMarker(false);
  screen_.ScrollWindowUp(kListFirstRow, 1, kListLastRow, 78, screen_.Colours().normal);
  ++top_;
  DrawEntry(Selected(), row_);
  DrawMarker(true);
  DrawCounter();
}

void ListWindow::Up() {
  if (row_ > 0) return MoveMarker(row_ - 1);
  if (top_ == 0) return Beep();
  DrawMarker(false);
  screen_.ScrollWindowDown(kListFirstRow, 1, kListLastRow, 78, screen_.Colours().normal);
  --top_;
  DrawEntry(Selected(), row_);
  DrawMarker(true);
  DrawCounter();
}

void ListWindow::PageDown() {
  const int32_t total = Total();
  if (total <= kListRows || top_ + kListRows >= total) return Beep();
  top_ += kListRows;
  if (top_ + row_ >= total) {
    top_ = total - kListRows;
    row_ = kListRows - 1;
  }
  DrawPage();
}

void ListWindow::PageUp() {
  if (Total() <= kListRows || Selected() == 0) return Beep();
  top_ -= kListRows;
  if (top_ < 0) {
    top_ = 0;
    row_ = 0;
  }
  DrawPage();
}

void ListWindow::Home(bool repeated) {
  if (!repeated) return MoveMarker(0);
  ShowAt(0, 0);
}

void ListWindow::End() {
  const int32_t total = Total();
  if (total > kListRows) return ShowAt(total - kListRows, kListRows - 1);
  MoveMarker(static_cast<int>(total) - 1);
}

}  // namespace bvx

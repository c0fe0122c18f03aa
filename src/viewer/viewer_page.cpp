/*
 * Keeps the decoded lines in the caller's memory and their lengths beside it, so the two must move
 * together in each shift. The views that Row returns point into the slots and show other text
 * after a later Set or shift.
 */
#include "viewer/viewer_page.h"

#include <algorithm>
#include <cstring>

namespace bvx {

ViewerPage::ViewerPage(uint8_t* memory) : memory_(memory) { Clear(); }

void ViewerPage::Clear() {
  rows_ = 0;
  for (int row = 0; row < kPageRows; ++row) {
    lengths_[row] = 0;
    Slot(row)[0] = 0;
  }
}

void ViewerPage::Set(int row, std::string_view text) {
  if (row < 0 || row >= kPageRows) return;
  const size_t n = std::min(text.size(), kMaxRowLength);
  std::memcpy(Slot(row), text.data(), n);
  Slot(row)[n] = 0;
  lengths_[row] = static_cast<int>(n);
  // On a cleared page, setting row 5 makes the count 6, with rows 0 to 4 empty.
  rows_ = std::max(rows_, row + 1);
}

std::string_view ViewerPage::Row(int row) const {
  if (row < 0 || row >= rows_) return {};
  return {reinterpret_cast<const char*>(Slot(row)), static_cast<size_t>(lengths_[row])};
}

int ViewerPage::Length(int row) const { return row >= 0 && row < rows_ ? lengths_[row] : 0; }

void ViewerPage::ShiftUp() {
  if (rows_ == 0) return;
  std::memmove(Slot(0), Slot(1), static_cast<size_t>(kPageRows - 1) * kPageSlotSize);
  std::copy(lengths_ + 1, lengths_ + kPageRows, lengths_);
  // The row count stays the same; the last held row is emptied because its old text has moved up.
  lengths_[rows_ - 1] = 0;
  Slot(rows_ - 1)[0] = 0;
}

void ViewerPage::ShiftDown() {
  std::memmove(Slot(1), Slot(0), static_cast<size_t>(kPageRows - 1) * kPageSlotSize);
  // Copies from the end, since the ranges overlap and a forward copy would spread the first length
  // over all rows.
  std::copy_backward(lengths_, lengths_ + kPageRows - 1, lengths_ + kPageRows);
  lengths_[0] = 0;
  Slot(0)[0] = 0;
  rows_ = std::min(rows_ + 1, kPageRows);
}

bool ViewerPage::AnyLongerThan(int columns) const {
  for (int row = 0; row < rows_; ++row)
    if (lengths_[row] > columns) return true;
  return false;
}

}  // namespace bvx

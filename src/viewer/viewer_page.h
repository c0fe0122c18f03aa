// The page of the document viewer: 16 decoded lines held in 2048-byte
// slots of memory the caller owns (the merge area of the query).
#pragma once

#include <cstdint>
#include <string_view>

namespace bvx {

inline constexpr int kPageRows = 16;
inline constexpr size_t kPageSlotSize = 2048;
inline constexpr size_t kPageBytes = kPageRows * kPageSlotSize;
// A slot keeps a NUL behind the text, so a row holds at most this much; a
// longer line is shown cut there and scrolls only as far as it is held.
inline constexpr size_t kMaxRowLength = kPageSlotSize - 1;

// The 16 rows of a page over `memory` (kPageBytes bytes). Rows beyond
// `rows()` are empty.
class ViewerPage {
 public:
  explicit ViewerPage(uint8_t* memory);

  void Clear();
  // Stores `text` in `row`, cut to kMaxRowLength; the row count grows to
  // cover it.
  void Set(int row, std::string_view text);
  std::string_view Row(int row) const;
  int Length(int row) const;
  int rows() const { return rows_; }
  // Rows move up by one; the last row is empty (to be Set).
  void ShiftUp();
  // Rows move down by one (the last drops out when the page is full); row
  // 0 is empty (to be Set).
  void ShiftDown();
  // Whether any held row is longer than `columns`.
  bool AnyLongerThan(int columns) const;

 private:
  uint8_t* Slot(int row) const { return memory_ + static_cast<size_t>(row) * kPageSlotSize; }

  uint8_t* memory_;
  int lengths_[kPageRows] = {};
  int rows_ = 0;
};

}  // namespace bvx

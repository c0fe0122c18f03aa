// The pieces of the document viewer that do not touch the screen: a stored
// line decoded for display, the dBase layout (line length and field name
// ruler) from a stored dBase header, and the page of 16 decoded lines held
// in 2048-byte slots.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace bvx {

inline constexpr int kPageRows = 16;
inline constexpr size_t kPageSlotSize = 2048;
inline constexpr size_t kPageBytes = kPageRows * kPageSlotSize;
// A slot keeps a NUL behind the text, so a row holds at most this much; a
// longer line is shown cut there and scrolls only as far as it is held.
inline constexpr size_t kMaxRowLength = kPageSlotSize - 1;
inline constexpr size_t kRulerLength = 4000;

struct DbaseLayout {
  int lineLength = -1;  // fields + record length - 1; -1 when the header gives none
  std::string ruler;    // "*", then each field's name padded with "#" to its length and a blank
};

// From a stored dBase header: header length (bytes 8-9), record length
// (bytes 10-11) and the field descriptors (32 bytes each after the first
// 32, field length at byte 16, name in the first 10 bytes up to a NUL).
// Only descriptors that lie inside `header` count. A header too short for
// its first 12 bytes gives lineLength -1 and a blank ruler.
DbaseLayout ReadDbaseLayout(std::span<const uint8_t> header);

// A stored line body as the viewer shows it: type word exactly 1 (TARVO)
// through the TARVO display conversion; otherwise unpacked when the type
// word is six-bit or run-length packed, cut to `dbaseLength` when that is
// not negative, and without its characters below 32 unless `showControl`.
// A damaged body gives what could be decoded.
std::string DecodeDisplayLine(std::span<const uint8_t> body, uint16_t typeWord, bool showControl,
                              int dbaseLength);

// The 16 rows of a page over `memory` (kPageBytes bytes, which the caller
// owns: the merge area of the query). Rows beyond `rows()` are empty.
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

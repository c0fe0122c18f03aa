// The sort area of the word sort inside the work memory: occurrence records
// placed from the top end downwards (length, document number, word, NUL:
// L + 6 bytes), a table of 4-byte record offsets growing from the bottom.
// Free space drops by L + 10 per record; records never move, only the
// table is sorted.
#pragma once

#include <cstdint>
#include <span>

#include "archive/progress_field.h"
#include "indexer/occurrence_record.h"
#include "dos/system.h"

namespace bvx {

class SortArea {
 public:
  // Below this much free space after placing a record the area is spilled.
  static constexpr int64_t kSpillReserve = 1000;

  explicit SortArea(WorkMemory memory);

  void Clear();
  // False when the record does not fit (only in an area too small for one record).
  bool Place(const Occurrence& record);
  bool NeedsSpill() const { return Free() < kSpillReserve; }
  int64_t Free() const { return static_cast<int64_t>(top_) - 4 * static_cast<int64_t>(count_); }
  uint32_t Count() const { return count_; }

  // Sorts the table by word, then document number; each comb pass and
  // each hundredth of the insertion pass is shown through `show`.
  void Sort(const ProgressFn& show);

  // Record i in table order as an occurrence record (L + 5 bytes, no NUL).
  std::span<const uint8_t> Record(uint32_t i) const;

 private:
  uint32_t OffsetAt(uint32_t i) const;

  uint8_t* base_;
  uint32_t size_;
  uint32_t top_;
  uint32_t count_ = 0;
};

}  // namespace bvx

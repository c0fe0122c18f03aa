// The sort area of the word sort inside the work memory: occurrence records
// placed from the top end downwards (length, document number, word, NUL:
// L + 6 bytes), a table of 4-byte record offsets growing from the bottom.
// Free space drops by L + 10 per record; records never move, only the
// table is sorted (with keys of its own beside the area).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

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

  // Sorts the table by word, then document number. Records that compare
  // equal are the same bytes, so every correct order gives the same files.
  // Through `show` rise the values the comb-insertion sort of as many
  // records shows, so the progress field reads as it did with that sort.
  void Sort(const ProgressFn& show);

  // Record i in table order as an occurrence record (L + 5 bytes, no NUL).
  std::span<const uint8_t> Record(uint32_t i) const;

 private:
  // A record as the sort sees it: the first sixteen bytes of its word,
  // high byte first and padded with zeros, and its document number with
  // the sign bit turned over, so that most comparisons are comparisons of
  // integers and only long words need their records looked at.
  struct Key {
    uint64_t head;  // word bytes 0..7
    uint64_t tail;  // word bytes 8..15
    uint32_t offset;
    uint32_t document;
  };
  bool Less(const Key& a, const Key& b) const;
  uint32_t OffsetAt(uint32_t i) const;

  uint8_t* base_;
  uint32_t size_;
  uint32_t top_;
  uint32_t count_ = 0;
  std::vector<Key> keys_;   // the table's records, then sorted
  std::vector<Key> other_;  // the records placed by their first byte
};

}  // namespace bvx

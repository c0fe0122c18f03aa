#include "indexer/sort_area.h"

#include <algorithm>
#include <cstring>

#include "dos/byte_order.h"
#include "archive/comb_insert_sort.h"

namespace bvx {

SortArea::SortArea(WorkMemory memory)
    : base_(memory.base), size_(memory.size > 0 ? static_cast<uint32_t>(memory.size) : 0), top_(size_) {}

void SortArea::Clear() {
  top_ = size_;
  count_ = 0;
}

uint32_t SortArea::OffsetAt(uint32_t i) const { return GetLe32(base_ + 4 * static_cast<size_t>(i)); }

bool SortArea::Place(const Occurrence& record) {
  const uint32_t need = record.length + 6u;
  if (Free() < static_cast<int64_t>(need) + 4) return false;
  top_ -= need;
  uint8_t* p = base_ + top_;
  p[0] = record.length;
  PutLe32(p + 1, record.document);
  std::memcpy(p + kOccurrenceHeaderSize, record.word, record.length);
  p[kOccurrenceHeaderSize + record.length] = 0;
  PutLe32(base_ + 4 * static_cast<size_t>(count_), top_);
  ++count_;
  return true;
}

std::span<const uint8_t> SortArea::Record(uint32_t i) const {
  const uint8_t* p = base_ + OffsetAt(i);
  return {p, kOccurrenceHeaderSize + p[0]};
}

void SortArea::Sort(const ProgressFn& show) {
  auto greater = [this](uint32_t i, uint32_t j) {
    const uint8_t* a = base_ + OffsetAt(i);
    const uint8_t* b = base_ + OffsetAt(j);
    // Words end in a NUL, which sorts below every word byte: one pass over
    // the shorter word and its NUL orders both the bytes and the lengths.
    // Words mostly differ in their first bytes, so a plain loop beats a
    // library call here.
    const size_t n = std::min(a[0], b[0]) + 1u;
    const uint8_t* wa = a + kOccurrenceHeaderSize;
    const uint8_t* wb = b + kOccurrenceHeaderSize;
    for (size_t k = 0; k < n; ++k)
      if (wa[k] != wb[k]) return wa[k] > wb[k];
    return static_cast<int32_t>(GetLe32(a + 1)) > static_cast<int32_t>(GetLe32(b + 1));
  };
  auto swap = [this](uint32_t i, uint32_t j) {
    uint8_t* a = base_ + 4 * static_cast<size_t>(i);
    uint8_t* b = base_ + 4 * static_cast<size_t>(j);
    uint8_t t[4];
    std::memcpy(t, a, 4);
    std::memcpy(a, b, 4);
    std::memcpy(b, t, 4);
  };
  CombInsertSort(count_, greater, swap, show);
}

}  // namespace bvx

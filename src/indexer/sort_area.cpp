#include "indexer/sort_area.h"

#include <algorithm>
#include <array>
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

bool SortArea::Less(const Key& a, const Key& b) const {
  if (a.prefix != b.prefix) return a.prefix < b.prefix;
  if ((a.prefix & 0xFF) != 0) {
    // Both words have eight bytes or more: the rest decides, up to and with
    // the shorter word's NUL, which sorts below every word byte.
    const uint8_t* wa = base_ + a.offset + kOccurrenceHeaderSize;
    const uint8_t* wb = base_ + b.offset + kOccurrenceHeaderSize;
    const size_t n = std::min(base_[a.offset], base_[b.offset]) + 1u;
    for (size_t k = 8; k < n; ++k)
      if (wa[k] != wb[k]) return wa[k] < wb[k];
  }
  return a.document < b.document;
}

void SortArea::Sort(const ProgressFn& show) {
  const uint32_t n = count_;
  keys_.resize(n);
  std::array<uint32_t, 257> groupStart{};
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t offset = OffsetAt(i);
    const uint8_t* p = base_ + offset;
    const uint32_t length = p[0];
    uint64_t prefix = 0;
    if (offset + kOccurrenceHeaderSize + 8 <= size_) {
      // Eight bytes at once, the ones past the word masked off.
      uint8_t bytes[8];
      std::memcpy(bytes, p + kOccurrenceHeaderSize, 8);
      for (const uint8_t b : bytes) prefix = prefix << 8 | b;
      if (length < 8) prefix &= ~uint64_t{0} << (8 * (8 - length));
    } else {
      for (uint32_t k = 0; k < 8; ++k) prefix = prefix << 8 | (k < length ? p[kOccurrenceHeaderSize + k] : 0u);
    }
    keys_[i] = {prefix, offset, static_cast<int32_t>(GetLe32(p + 1))};
    ++groupStart[(prefix >> 56) + 1];
  }
  for (size_t b = 1; b < groupStart.size(); ++b) groupStart[b] += groupStart[b - 1];
  grouped_.resize(n);
  std::array<uint32_t, 256> next{};
  std::copy_n(groupStart.begin(), next.size(), next.begin());
  for (const Key& key : keys_) grouped_[next[key.prefix >> 56]++] = key;

  // The groups of one first byte each stand in byte order already; sorting
  // them one by one gives the progress field its steps.
  const int last = CombInsertSortLastCount(n);
  int shown = 0;
  for (size_t b = 0; b < 256; ++b) {
    std::sort(grouped_.begin() + groupStart[b], grouped_.begin() + groupStart[b + 1],
              [this](const Key& x, const Key& y) { return Less(x, y); });
    const int reached = static_cast<int>(int64_t{last} * groupStart[b + 1] / std::max<uint32_t>(n, 1));
    while (show && shown < reached) show(++shown);
  }
  for (uint32_t i = 0; i < n; ++i) PutLe32(base_ + 4 * static_cast<size_t>(i), grouped_[i].offset);
}

}  // namespace bvx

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

namespace {

constexpr uint32_t kKeyedBytes = 16;  // word bytes the keys hold

// The first 8 word bytes from `from` on, high byte first, zeros past the
// word's `length` bytes; `readable` bytes may be read at `word`.
uint64_t WordBytes(const uint8_t* word, uint32_t length, uint32_t from, uint32_t readable) {
  uint64_t value = 0;
  if (from + 8 <= readable) {
    uint8_t bytes[8];
    std::memcpy(bytes, word + from, 8);
    for (const uint8_t b : bytes) value = value << 8 | b;
    if (length < from + 8) value = length <= from ? 0 : value & ~uint64_t{0} << (8 * (from + 8 - length));
    return value;
  }
  for (uint32_t k = from; k < from + 8; ++k) value = value << 8 | (k < length ? word[k] : 0u);
  return value;
}

}  // namespace

bool SortArea::Less(const Key& a, const Key& b) const {
  if (a.head != b.head) return a.head < b.head;
  if (a.tail != b.tail) return a.tail < b.tail;
  if ((a.tail & 0xFF) != 0) {
    // Both words have sixteen bytes or more: the rest decides, up to and
    // with the shorter word's NUL, which sorts below every word byte.
    const uint8_t* wa = base_ + a.offset + kOccurrenceHeaderSize;
    const uint8_t* wb = base_ + b.offset + kOccurrenceHeaderSize;
    const size_t n = std::min(base_[a.offset], base_[b.offset]) + 1u;
    for (size_t k = kKeyedBytes; k < n; ++k)
      if (wa[k] != wb[k]) return wa[k] < wb[k];
  }
  return a.document < b.document;
}

void SortArea::Sort(const ProgressFn& show) {
  const uint32_t n = count_;
  keys_.resize(n);
  other_.resize(n);
  // The keys, counted by their first byte...
  std::array<uint32_t, 257> first{};
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t offset = OffsetAt(i);
    const uint8_t* p = base_ + offset;
    const uint8_t* word = p + kOccurrenceHeaderSize;
    const uint32_t readable = size_ - offset - kOccurrenceHeaderSize;
    // The sign bit turned over: unsigned order is the signed order of the
    // document numbers.
    keys_[i] = {WordBytes(word, p[0], 0, readable), WordBytes(word, p[0], 8, readable), offset,
                GetLe32(p + 1) ^ 0x80000000u};
    ++first[(keys_[i].head >> 56) + 1];
  }
  for (size_t b = 1; b < first.size(); ++b) first[b] += first[b - 1];
  // ...placed by it, each group then by its second byte, and what shares
  // two bytes sorted by comparison (few records each). The groups of the
  // first byte give the progress field its steps: it rises to where the
  // comb-insertion sort of as many records ends.
  std::array<uint32_t, 256> next{};
  std::copy_n(first.begin(), 256, next.begin());
  for (const Key& key : keys_) other_[next[key.head >> 56]++] = key;
  auto less = [this](const Key& x, const Key& y) { return Less(x, y); };
  const int last = CombInsertSortLastCount(n);
  int shown = 0;
  for (size_t b = 0; b < 256; ++b) {
    const uint32_t begin = first[b], end = first[b + 1];
    std::array<uint32_t, 257> second{};
    for (uint32_t i = begin; i < end; ++i) ++second[(other_[i].head >> 48 & 0xFF) + 1];
    second[0] = begin;
    for (size_t c = 1; c < second.size(); ++c) second[c] += second[c - 1];
    std::copy_n(second.begin(), 256, next.begin());
    for (uint32_t i = begin; i < end; ++i) keys_[next[other_[i].head >> 48 & 0xFF]++] = other_[i];
    for (size_t c = 0; c < 256; ++c)
      if (second[c + 1] - second[c] > 1) std::sort(keys_.begin() + second[c], keys_.begin() + second[c + 1], less);
    const int reached = static_cast<int>(int64_t{last} * end / std::max<uint32_t>(n, 1));
    while (show && shown < reached) show(++shown);
  }
  for (uint32_t i = 0; i < n; ++i) PutLe32(base_ + 4 * static_cast<size_t>(i), keys_[i].offset);
}

}  // namespace bvx

/*
 * Keeps the distinct words of one document in fixed slots and finds them through a hash index. Add
 * probes from the word's hash until it meets the same word or an entry whose stamp is not the
 * current generation.
 */
#include "indexer/document_word_table.h"

#include <algorithm>
#include <cstring>

namespace bvx {

namespace {

// FNV-1a: cheap, and spreads words that differ in one letter.
uint32_t Hash(std::span<const uint8_t> word) {
  uint32_t h = 2166136261u;
  for (const uint8_t c : word) h = (h ^ c) * 16777619u;
  return h;
}

// At most half the index in use keeps the probe sequences short.
uint32_t IndexSize(uint32_t capacity) {
  // A power of two, so that size - 1 serves as the mask: capacity 100 gives 256 entries.
  uint32_t size = 16;
  while (size < 2 * static_cast<uint64_t>(capacity)) size *= 2;
  return size;
}

}  // namespace

DocumentWordTable::DocumentWordTable(WorkMemory memory)
    : base_(memory.base), capacity_(memory.size > 0 ? static_cast<uint32_t>(memory.size) / kSlotSize : 0) {
  const uint32_t size = IndexSize(capacity_);
  slotOf_.assign(size, 0);
  stamp_.assign(size, 0);
  mask_ = size - 1;
}

void DocumentWordTable::Clear() {
  count_ = 0;
  full_ = false;
  // After a wrap, old stamps could match a coming generation, so they are cleared; 0 stays
  // reserved for unused entries.
  if (++generation_ == 0) {
    std::fill(stamp_.begin(), stamp_.end(), 0);
    generation_ = 1;
  }
}

DocumentWordTable::Result DocumentWordTable::Add(std::span<const uint8_t> word) {
  if (full_) return Result::kFull;
  uint32_t at = Hash(word) & mask_;
  for (; stamp_[at] == generation_; at = (at + 1) & mask_) {
    const uint8_t* slot = Slot(slotOf_[at]);
    // The NUL test keeps "haus" from matching a stored "hauses".
    if (std::memcmp(slot, word.data(), word.size()) == 0 && slot[word.size()] == 0) return Result::kKnown;
  }
  if (count_ == capacity_) {
    full_ = true;
    return Result::kFull;
  }
  std::memcpy(Slot(count_), word.data(), word.size());
  Slot(count_)[word.size()] = 0;
  stamp_[at] = generation_;
  slotOf_[at] = count_++;
  return Result::kInserted;
}

}  // namespace bvx

#include "indexer/document_word_table.h"

#include <cstring>

namespace bvx {

namespace {

// Unsigned byte order of a NUL-terminated slot and a word; a word that is
// the beginning of the other comes first.
int Compare(const uint8_t* slot, std::span<const uint8_t> word) {
  for (size_t i = 0; i < word.size(); ++i) {
    if (slot[i] != word[i]) return slot[i] < word[i] ? -1 : 1;  // slot's NUL sorts first
  }
  return slot[word.size()] == 0 ? 0 : 1;
}

}  // namespace

DocumentWordTable::DocumentWordTable(WorkMemory memory)
    : base_(memory.base), capacity_(memory.size > 0 ? static_cast<uint32_t>(memory.size) / kSlotSize : 0) {}

void DocumentWordTable::Clear() {
  count_ = 0;
  full_ = false;
}

DocumentWordTable::Result DocumentWordTable::Add(std::span<const uint8_t> word) {
  if (full_) return Result::kFull;
  uint32_t low = 0;
  uint32_t high = count_;
  while (low < high) {
    uint32_t mid = low + (high - low) / 2;
    int c = Compare(Slot(mid), word);
    if (c == 0) return Result::kKnown;
    if (c < 0) low = mid + 1;
    else high = mid;
  }
  if (count_ == capacity_) {
    full_ = true;
    return Result::kFull;
  }
  if (low < count_) std::memmove(Slot(low + 1), Slot(low), static_cast<size_t>(count_ - low) * kSlotSize);
  std::memcpy(Slot(low), word.data(), word.size());
  Slot(low)[word.size()] = 0;
  ++count_;
  return Result::kInserted;
}

}  // namespace bvx

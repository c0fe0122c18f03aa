// The distinct words of the document being read, kept sorted in 51-byte
// slots inside the work memory, so a word is written to its bucket once
// per document. When a new word finds no free slot the table is full for
// the rest of the document and every further word is written.
#pragma once

#include <cstdint>
#include <span>

#include "dos/system.h"

namespace bvx {

class DocumentWordTable {
 public:
  static constexpr uint32_t kSlotSize = 51;  // up to 50 bytes and a NUL

  // Uses the whole of `memory`; it holds memory.size / 51 slots.
  explicit DocumentWordTable(WorkMemory memory);

  void Clear();  // a new document
  uint32_t Capacity() const { return capacity_; }
  uint32_t Count() const { return count_; }

  enum class Result { kKnown, kInserted, kFull };
  // Looks `word` (1..50 bytes) up and inserts it at its sorted place when
  // new. kFull marks the table full (also returned once it is full).
  Result Add(std::span<const uint8_t> word);

 private:
  uint8_t* Slot(uint32_t i) const { return base_ + static_cast<size_t>(i) * kSlotSize; }

  uint8_t* base_;
  uint32_t capacity_;
  uint32_t count_ = 0;
  bool full_ = false;
};

}  // namespace bvx

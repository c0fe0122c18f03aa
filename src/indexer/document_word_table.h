// The distinct words of the document being read, so a word is written to
// its bucket once per document. The words lie in 51-byte slots inside the
// work memory, in the order they came; a hash index beside them finds a
// word in a few probes, however many the document has. When a new word
// finds no free slot the table is full for the rest of the document and
// every further word is written.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "dos/system.h"

namespace bvx {

class DocumentWordTable {
 public:
  static constexpr uint32_t kSlotSize = 51;  // up to 50 bytes and a NUL

  // The slots take the whole of `memory`: memory.size / 51 of them.
  explicit DocumentWordTable(WorkMemory memory);

  void Clear();  // a new document
  uint32_t Capacity() const { return capacity_; }
  uint32_t Count() const { return count_; }

  enum class Result { kKnown, kInserted, kFull };
  // Looks `word` (1..50 bytes) up and takes it into a free slot when new.
  // kFull when it is new and every slot is taken, which marks the table
  // full (kFull is then returned for every word until Clear).
  Result Add(std::span<const uint8_t> word);

 private:
  uint8_t* Slot(uint32_t i) const { return base_ + static_cast<size_t>(i) * kSlotSize; }

  uint8_t* base_;
  uint32_t capacity_;
  uint32_t count_ = 0;
  bool full_ = false;
  // Open addressing over slot numbers: an entry is in use for the current
  // document when its stamp is the document's generation, so Clear() costs
  // nothing per entry.
  std::vector<uint32_t> slotOf_;
  std::vector<uint32_t> stamp_;
  uint32_t generation_ = 1;
  uint32_t mask_ = 0;
};

}  // namespace bvx

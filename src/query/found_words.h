// The entries of a word list: one 7-byte FoundWordEntry per matching word,
// stored one after the other at the start of the operand area, and the
// word list's three sort orders over them.
#pragma once

#include <cstdint>
#include <functional>

namespace bvx {

// Layout: 0 u32 word record number, 4 u16 reference count (from the word
// record), 6 u8 match column (where a suffix or contains mask matched; 0
// otherwise).
inline constexpr int32_t kFoundWordEntrySize = 7;

struct FoundWordEntry {
  uint32_t record = 0;
  uint16_t count = 0;
  uint8_t column = 0;
  bool operator==(const FoundWordEntry&) const = default;
};

void EncodeFoundWordEntry(const FoundWordEntry& entry, uint8_t* bytes);
FoundWordEntry DecodeFoundWordEntry(const uint8_t* bytes);

// A view of the entries in memory the caller owns (the operand area).
class FoundWords {
 public:
  explicit FoundWords(uint8_t* base) : base_(base) {}
  // REQUIRES: index lies inside the memory.
  FoundWordEntry Get(int32_t index) const { return DecodeFoundWordEntry(At(index)); }
  void Set(int32_t index, const FoundWordEntry& entry) { EncodeFoundWordEntry(entry, At(index)); }
  void Swap(int32_t a, int32_t b);

 private:
  uint8_t* At(int32_t index) const { return base_ + int64_t{index} * kFoundWordEntrySize; }
  uint8_t* base_;
};

// The sort orders of the word list (the numbers are the keys' meaning).
enum class WordListOrder { kAlphabetical = 0, kCountAscending = 1, kCountDescending = 2 };

// Sorts `count` entries in place with the comb-then-insertion method:
// alphabetical is record number ascending; the count orders break ties by
// record number ascending, so every order is total. `advanceBar` (may be
// empty) is called once per comb pass and for every fiftieth of the
// insertion pass.
void SortFoundWords(FoundWords words, int32_t count, WordListOrder order, const std::function<void()>& advanceBar);

}  // namespace bvx

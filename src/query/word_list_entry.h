// The entries of a word list: one 7-byte FoundWordEntry per matching word,
// stored one after the other at the start of the operand area, and the
// drawing of one entry as a list row (shared by the scan, which shows the
// first words while it runs, and by the word list screen).
#pragma once

#include <cstdint>
#include <string_view>

#include "screen/screen.h"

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

// How a row marks the matched part: `length` characters from the match
// column, or the whole word.
struct WordMarking {
  bool on = true;
  bool wholeWord = false;  // phonetic entries
  int length = 0;          // the mask's length
};

// Draws list row `row` (0..15): the word at column 2 and its count
// ("%6ld") at column 72 in `normal`, the matched part inverted when the
// marking is on. The row is blanked first.
void DrawWordRow(Screen& screen, int row, std::string_view word, const FoundWordEntry& entry,
                 const WordMarking& marking);

}  // namespace bvx

// The word index: one 11-byte WordRecord per distinct word in the word
// record file ("$WX"), the words' bytes in the word text file ("$WT").
// Record layout: 0 u8 word length (1..50), 1 u32 reference list offset in
// "$WB", 5 u32 text offset in "$WT", 9 u16 number of references (>= 1).
// Words are folded byte strings ordered by unsigned byte comparison,
// shorter first when one begins the other.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "archive/status.h"
#include "dos/byte_order.h"

namespace bvx {

class Dos;

inline constexpr uint32_t kWordRecordSize = 11;
inline constexpr int kMaxWordLength = 50;
// The text a sequential reader gives after the last word: sorts after every word.
inline constexpr char kEndWordText[] = "\xFF";

struct WordRecord {
  uint8_t length = 0;
  uint32_t referenceOffset = 0;
  uint32_t textOffset = 0;
  uint16_t referenceCount = 0;
  bool operator==(const WordRecord&) const = default;
};

std::array<uint8_t, kWordRecordSize> EncodeWordRecord(const WordRecord& record);
// Inline: the damage check decodes every record of the index.
inline WordRecord DecodeWordRecord(const uint8_t* b) { return {b[0], GetLe32(&b[1]), GetLe32(&b[5]), GetLe16(&b[9])}; }

// <0, 0, >0 as `a` sorts before, equal to, after `b` (unsigned bytes).
int CompareWords(std::string_view a, std::string_view b);

// A word record with its text.
struct Word {
  WordRecord record;
  std::string text;
};

// Random access (the lookup): reads record `n` and its text. ReadFailed
// when record n is not wholly in the file, Damaged when its length is not
// 1..50 or its text lies outside the word text file of size `textFileSize`.
Status ReadWordAt(Dos& dos, int recordHandle, int textHandle, uint32_t n, uint32_t textFileSize, Word& word);

}  // namespace bvx

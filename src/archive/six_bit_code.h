// Six-bit packing of text lines: a table of 62 frequent characters with one
// code each, blank runs in two codes, every other byte in three, CR LF as
// the end code 63; four codes fill three bytes.
//
// Code table: 1-26 "a".."z", 27-52 "A".."Z", 53 blank, 54 ",", 55 ".",
// 56-59 84h 94h 81h E1h, 60-62 8Eh 99h 9Ah; 0 escapes; 63 ends the line.
// After 0: a code m >= 32 stands for m - 32 blanks, otherwise m and one
// more code m2 stand for the byte m * 64 + m2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bvx {

inline constexpr uint8_t kSixBitEscape = 0;
inline constexpr uint8_t kSixBitBlank = 53;
inline constexpr uint8_t kSixBitEnd = 63;

// The table code (1..62) of a byte, or 0 when the byte has none.
uint8_t SixBitTableCode(uint8_t byte);

// The codes of a line exactly as the packing algorithm emits them: blank
// runs (31 at a time), table characters, escapes, and 63 for a CR LF pair,
// after which nothing is coded. No fill codes.
std::vector<uint8_t> SixBitCodes(const uint8_t* line, size_t n);

// The same, appended to `codes`: how many bytes were coded (n, or up to
// and including the first CR LF) and whether the codes end with that CR LF.
struct SixBitLineCodes {
  size_t coded;
  bool endsWithLineEnd;
};
SixBitLineCodes AppendSixBitCodes(const uint8_t* line, size_t n, std::vector<uint8_t>& codes);
// What AppendSixBitCodes would return, and in `count` how many codes it
// would append, without making them.
SixBitLineCodes CountSixBitCodes(const uint8_t* line, size_t n, size_t& count);

// Appends the codes packed four into three bytes; an incomplete last group
// is filled with 63. Codes must be below 64.
void PackSixBitCodes(const uint8_t* codes, size_t count, std::vector<uint8_t>& out);

// Appends every four codes held in `n` packed bytes; a trailing incomplete
// group of 1 or 2 bytes is ignored and reported by returning false.
bool UnpackSixBitCodes(const uint8_t* packed, size_t n, std::vector<uint8_t>& codes);

// Decodes packed bytes to line bytes (appended to `line`): stops after the
// first leading 63, which gives CR LF. Returns false for damaged input (an
// incomplete group, an escape cut off at the end, an escape naming a value
// above 255); `line` then holds what could be decoded, never more than the
// input can describe.
bool DecodeSixBit(const uint8_t* packed, size_t n, std::vector<uint8_t>& line);

}  // namespace bvx

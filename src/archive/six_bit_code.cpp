/*
 * Translates text lines into six-bit codes and back. Encoding takes two steps, bytes to codes and
 * then codes to packed bytes, while DecodeSixBit undoes both in one call. The byte-to-code table
 * is made by inverting the code-to-byte table at compile time, so the two directions agree.
 * CountSixBitCodes repeats the branches of AppendSixBitCodes without storing anything, so a change
 * to one needs the same change in the other.
 */
#include "archive/six_bit_code.h"

#include <algorithm>
#include <array>

namespace bvx {
namespace {

constexpr std::array<uint8_t, 9> kExtraChars = {' ', ',', '.', 0x84, 0x94, 0x81, 0xE1, 0x8E, 0x99};

constexpr std::array<uint8_t, 64> MakeCharOfCode() {
  std::array<uint8_t, 64> table{};
  for (int i = 0; i < 26; ++i) {
    table[1 + i] = static_cast<uint8_t>('a' + i);
    table[27 + i] = static_cast<uint8_t>('A' + i);
  }
  for (size_t i = 0; i < kExtraChars.size(); ++i) table[53 + i] = kExtraChars[i];
  table[62] = 0x9A;
  return table;
}

constexpr std::array<uint8_t, 64> kCharOfCode = MakeCharOfCode();

constexpr std::array<uint8_t, 256> MakeCodeOfChar() {
  std::array<uint8_t, 256> table{};
  // Codes 0 and 63 are left out because they are control codes; a byte whose entry stays 0 has no
  // table code and must be escaped.
  for (int code = 1; code <= 62; ++code) table[kCharOfCode[code]] = static_cast<uint8_t>(code);
  return table;
}

constexpr std::array<uint8_t, 256> kCodeOfChar = MakeCodeOfChar();

// The codes that stand for one byte each, blanks not among them: a blank
// may begin a run that takes two codes.
constexpr std::array<uint8_t, 256> MakeSingleCodes() {
  std::array<uint8_t, 256> table = MakeCodeOfChar();
  table[' '] = 0;
  return table;
}

constexpr std::array<uint8_t, 256> kSingleCode = MakeSingleCodes();

}  // namespace

uint8_t SixBitTableCode(uint8_t byte) { return kCodeOfChar[byte]; }


SixBitLineCodes AppendSixBitCodes(const uint8_t* line, size_t n, std::vector<uint8_t>& codes) {
  // No byte takes more than three codes: room for all of them first, then
  // plain stores instead of a growing vector.
  const size_t start = codes.size();
  codes.resize(start + 3 * n);
  uint8_t* out = codes.data() + start;
  SixBitLineCodes result{n, false};
  size_t i = 0;
  while (i < n) {
    const uint8_t c = line[i];
    if (const uint8_t code = kSingleCode[c]; code != 0) {  // most bytes of a text
      *out++ = code;
      ++i;
      continue;
    }
    if (c == ' ') {
      size_t blanks = 1;
      while (i + blanks < n && line[i + blanks] == ' ') ++blanks;
      i += blanks;
      // The second code is 32 plus the run length, so 31 blanks is the most a pair can hold. A run
      // of 70 gives 0 63, 0 63, 0 40; a single blank left over takes its shorter table code.
      for (; blanks > 31; blanks -= 31) *out++ = kSixBitEscape, *out++ = 63;
      if (blanks >= 2) *out++ = kSixBitEscape, *out++ = static_cast<uint8_t>(32 + blanks);
      if (blanks == 1) *out++ = kSixBitBlank;
      continue;
    }
    // A CR without an LF right after it is escaped below as 0 0 13. The high part of an escaped
    // byte is at most 3, so it cannot be taken for a blank count, which is 32 or more.
    if (c == 0x0D && i + 1 < n && line[i + 1] == 0x0A) {
      *out++ = kSixBitEnd;
      result = {i + 2, true};
      break;
    } else {
      *out++ = kSixBitEscape;
      *out++ = static_cast<uint8_t>(c >> 6);
      *out++ = static_cast<uint8_t>(c & 63);
    }
    ++i;
  }
  codes.resize(static_cast<size_t>(out - codes.data()));
  return result;
}

SixBitLineCodes CountSixBitCodes(const uint8_t* line, size_t n, size_t& count) {
  count = 0;
  size_t i = 0;
  while (i < n) {
    const uint8_t c = line[i];
    if (kSingleCode[c] != 0) {
      ++count;
      ++i;
    } else if (c == ' ') {  // a blank run: pairs of codes for 31 each, then one or two codes
      size_t end = i + 1;
      while (end < n && line[end] == ' ') ++end;
      const size_t blanks = end - i;
      // 63 blanks count 2 * 2 + 1 = 5 codes, and 70 count 4 + 2 = 6, matching what
      // AppendSixBitCodes emits.
      count += 2 * (blanks / 31) + std::min<size_t>(blanks % 31, 2);
      i = end;
    } else if (c == 0x0D && i + 1 < n && line[i + 1] == 0x0A) {
      ++count;
      return {i + 2, true};
    } else {
      count += 3;
      ++i;
    }
  }
  return {n, false};
}

std::vector<uint8_t> SixBitCodes(const uint8_t* line, size_t n) {
  std::vector<uint8_t> codes;
  AppendSixBitCodes(line, n, codes);
  return codes;
}

void PackSixBitCodes(const uint8_t* codes, size_t count, std::vector<uint8_t>& out) {
  const size_t start = out.size();
  out.resize(start + (count + 3) / 4 * 3);
  uint8_t* p = out.data() + start;
  size_t i = 0;
  // Codes 1 2 3 63, the line "abc" with its CR LF, become the bytes 04h 20h FFh.
  for (; i + 4 <= count; i += 4, p += 3) {
    const uint8_t c0 = codes[i] & 63, c1 = codes[i + 1] & 63, c2 = codes[i + 2] & 63, c3 = codes[i + 3] & 63;
    p[0] = static_cast<uint8_t>(c0 << 2 | c1 >> 4);
    p[1] = static_cast<uint8_t>((c1 & 15) << 4 | c2 >> 2);
    p[2] = static_cast<uint8_t>((c2 & 3) << 6 | c3);
  }
  if (i < count) {
    // DecodeSixBit stops at the first fill code and adds CR LF, even if the codes had no end code
    // of their own.
    uint8_t c[4] = {kSixBitEnd, kSixBitEnd, kSixBitEnd, kSixBitEnd};
    for (size_t k = 0; i + k < count; ++k) c[k] = codes[i + k] & 63;
    p[0] = static_cast<uint8_t>(c[0] << 2 | c[1] >> 4);
    p[1] = static_cast<uint8_t>((c[1] & 15) << 4 | c[2] >> 2);
    p[2] = static_cast<uint8_t>((c[2] & 3) << 6 | c[3]);
  }
}

bool UnpackSixBitCodes(const uint8_t* packed, size_t n, std::vector<uint8_t>& codes) {
  const size_t whole = n - n % 3;
  for (size_t i = 0; i < whole; i += 3) {
    codes.push_back(static_cast<uint8_t>(packed[i] >> 2));
    codes.push_back(static_cast<uint8_t>((packed[i] & 3) << 4 | packed[i + 1] >> 4));
    codes.push_back(static_cast<uint8_t>((packed[i + 1] & 15) << 2 | packed[i + 2] >> 6));
    codes.push_back(static_cast<uint8_t>(packed[i + 2] & 63));
  }
  return whole == n;
}

bool DecodeSixBit(const uint8_t* packed, size_t n, std::vector<uint8_t>& line) {
  std::vector<uint8_t> codes;
  codes.reserve(n / 3 * 4);
  // An incomplete last group does not stop the decoding; the result is kept and returned after the
  // complete groups have been decoded.
  bool sound = UnpackSixBitCodes(packed, n, codes);
  size_t i = 0;
  while (i < codes.size()) {
    const uint8_t code = codes[i++];
    if (code == kSixBitEnd) {
      line.insert(line.end(), {0x0D, 0x0A});
      return sound;
    }
    if (code != kSixBitEscape) {
      line.push_back(kCharOfCode[code]);
      continue;
    }
    if (i == codes.size()) return false;
    const uint8_t m = codes[i++];
    // The pair 0 40 gives 8 blanks, and 0 32 gives none.
    if (m >= 32) {
      line.insert(line.end(), m - 32u, ' ');
      continue;
    }
    if (i == codes.size()) return false;
    // Here m can be as large as 31, making up to 2047, so the sum is checked before narrowing; 3
    // and 63 give the largest byte, 255.
    const unsigned value = m * 64u + codes[i++];
    if (value > 255) return false;
    line.push_back(static_cast<uint8_t>(value));
  }
  return sound;
}

}  // namespace bvx

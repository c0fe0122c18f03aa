#include "archive/six_bit_code.h"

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
  for (int code = 1; code <= 62; ++code) table[kCharOfCode[code]] = static_cast<uint8_t>(code);
  return table;
}

constexpr std::array<uint8_t, 256> kCodeOfChar = MakeCodeOfChar();

}  // namespace

uint8_t SixBitTableCode(uint8_t byte) { return kCodeOfChar[byte]; }


SixBitLineCodes AppendSixBitCodes(const uint8_t* line, size_t n, std::vector<uint8_t>& codes) {
  size_t i = 0;
  while (i < n) {
    size_t blanks = 0;
    while (i < n && line[i] == ' ') ++blanks, ++i;
    while (blanks > 31) codes.insert(codes.end(), {kSixBitEscape, 63}), blanks -= 31;
    if (blanks >= 2) codes.insert(codes.end(), {kSixBitEscape, static_cast<uint8_t>(32 + blanks)});
    if (blanks == 1) codes.push_back(kSixBitBlank);
    if (i == n) break;
    const uint8_t c = line[i];
    if (kCodeOfChar[c] != 0) {
      codes.push_back(kCodeOfChar[c]);
    } else if (c == 0x0D && i + 1 < n && line[i + 1] == 0x0A) {
      codes.push_back(kSixBitEnd);
      return {i + 2, true};
    } else {
      codes.insert(codes.end(), {kSixBitEscape, static_cast<uint8_t>(c >> 6), static_cast<uint8_t>(c & 63)});
    }
    ++i;
  }
  return {n, false};
}

std::vector<uint8_t> SixBitCodes(const uint8_t* line, size_t n) {
  std::vector<uint8_t> codes;
  AppendSixBitCodes(line, n, codes);
  return codes;
}

void PackSixBitCodes(const uint8_t* codes, size_t count, std::vector<uint8_t>& out) {
  for (size_t i = 0; i < count; i += 4) {
    uint8_t c[4] = {kSixBitEnd, kSixBitEnd, kSixBitEnd, kSixBitEnd};
    for (size_t k = 0; k < 4 && i + k < count; ++k) c[k] = codes[i + k] & 63;
    out.push_back(static_cast<uint8_t>(c[0] << 2 | c[1] >> 4));
    out.push_back(static_cast<uint8_t>((c[1] & 15) << 4 | c[2] >> 2));
    out.push_back(static_cast<uint8_t>((c[2] & 3) << 6 | c[3]));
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
    if (m >= 32) {
      line.insert(line.end(), m - 32u, ' ');
      continue;
    }
    if (i == codes.size()) return false;
    const unsigned value = m * 64u + codes[i++];
    if (value > 255) return false;
    line.push_back(static_cast<uint8_t>(value));
  }
  return sound;
}

}  // namespace bvx

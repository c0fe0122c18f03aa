#include "platform/utf8_line.h"

#include <algorithm>

#include "platform/cp437.h"

namespace bvx::platform {
namespace {

// The length of the valid UTF-8 sequence at `p` (with `left` bytes from
// there) and its code point, or 0 when none starts there.
size_t DecodeSequence(const uint8_t* p, size_t left, char32_t& codePoint) {
  const uint8_t lead = p[0];
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  size_t length = 0;
  uint8_t low = 0x80;  // the bounds of the second byte: they rule out
  uint8_t high = 0xBF;  // overlong forms, surrogates and values past U+10FFFF
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (left < length || p[1] < low || p[1] > high) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((p[k] & 0xC0) != 0x80) return 0;
    codePoint = codePoint << 6 | (p[k] & 0x3F);
  }
  return length;
}

bool IsInvisible(char32_t cp) {
  return cp == 0x00AD || (cp >= 0x200B && cp <= 0x200D) || cp == 0x2060 || cp == 0xFEFF ||
         (cp >= 0xFE00 && cp <= 0xFE0F);
}

bool IsCombiningAccent(char32_t cp) { return cp >= 0x0300 && cp <= 0x036F; }

// A letter and a combining accent that code page 437 has as one letter.
struct Composition {
  char32_t accent;
  char base;
  uint8_t letter;
};
constexpr Composition kCompositions[] = {
    {0x0300, 'a', 0x85}, {0x0300, 'e', 0x8A}, {0x0300, 'i', 0x8D}, {0x0300, 'o', 0x95}, {0x0300, 'u', 0x97},
    {0x0301, 'a', 0xA0}, {0x0301, 'e', 0x82}, {0x0301, 'i', 0xA1}, {0x0301, 'o', 0xA2}, {0x0301, 'u', 0xA3},
    {0x0301, 'E', 0x90}, {0x0302, 'a', 0x83}, {0x0302, 'e', 0x88}, {0x0302, 'i', 0x8C}, {0x0302, 'o', 0x93},
    {0x0302, 'u', 0x96}, {0x0303, 'n', 0xA4}, {0x0303, 'N', 0xA5}, {0x0308, 'a', 0x84}, {0x0308, 'e', 0x89},
    {0x0308, 'i', 0x8B}, {0x0308, 'o', 0x94}, {0x0308, 'u', 0x81}, {0x0308, 'y', 0x98}, {0x0308, 'A', 0x8E},
    {0x0308, 'O', 0x99}, {0x0308, 'U', 0x9A}, {0x030A, 'a', 0x86}, {0x030A, 'A', 0x8F}, {0x0327, 'c', 0x87},
    {0x0327, 'C', 0x80},
};

int ComposedLetter(char32_t accent, uint8_t base) {
  for (const Composition& c : kCompositions)
    if (c.accent == accent && static_cast<uint8_t>(c.base) == base) return c.letter;
  return -1;
}

// Characters outside code page 437 that have a look-alike in it.
int LookAlike(char32_t cp) {
  if ((cp >= 0x2010 && cp <= 0x2015) || cp == 0x2212) return '-';
  if ((cp >= 0x2018 && cp <= 0x201B) || cp == 0x2032) return '\'';
  if ((cp >= 0x201C && cp <= 0x201F) || cp == 0x2033) return '"';
  if ((cp >= 0x2000 && cp <= 0x200A) || cp == 0x202F || cp == 0x205F) return ' ';
  if (cp == 0x2022) return 0xF9;
  return -1;
}

// The byte of a character that is not ASCII. Bytes below 20h and 7Fh are
// control characters in a document, so the glyphs they show as on screen
// are no form of a character here.
uint8_t Cp437Byte(char32_t cp) {
  const int byte = UnicodeToCp437(cp);
  if (byte >= 0x80) return static_cast<uint8_t>(byte);
  const int alike = LookAlike(cp);
  return alike >= 0 ? static_cast<uint8_t>(alike) : kNoCp437Form;
}

}  // namespace

bool IsUtf8Line(std::span<const uint8_t> line) {
  bool multiByte = false;
  for (size_t i = 0; i < line.size();) {
    if (line[i] < 0x80) {
      ++i;
      continue;
    }
    char32_t cp = 0;
    const size_t length = DecodeSequence(line.data() + i, line.size() - i, cp);
    if (length == 0 || cp < 0xA0) return false;
    multiByte = true;
    i += length;
  }
  return multiByte;
}

size_t Utf8LineToCp437InPlace(uint8_t* line, size_t n) {
  size_t out = 0;
  for (size_t i = 0; i < n;) {
    char32_t cp = 0;
    const size_t length = DecodeSequence(line + i, n - i, cp);
    if (length <= 1) {  // ASCII, or a byte that starts no sequence
      line[out++] = line[i++];
      continue;
    }
    i += length;
    // Written only once the sequence is read: the form of a sequence is
    // never longer than the sequence, so `out` never passes `i`.
    if (IsInvisible(cp)) continue;
    if (IsCombiningAccent(cp)) {
      const int composed = out > 0 ? ComposedLetter(cp, line[out - 1]) : -1;
      if (composed >= 0) line[out - 1] = static_cast<uint8_t>(composed);
      continue;
    }
    if (cp == 0x2026) {
      std::fill_n(line + out, 3, '.');
      out += 3;
      continue;
    }
    line[out++] = Cp437Byte(cp);
  }
  return out;
}

bool SeeUtf8LineAsCp437(std::vector<uint8_t>& line) {
  if (!IsUtf8Line(line)) return false;
  line.resize(Utf8LineToCp437InPlace(line.data(), line.size()));
  return true;
}

bool SeeUtf8LineAsCp437(std::string& line) {
  auto* bytes = reinterpret_cast<uint8_t*>(line.data());
  if (!IsUtf8Line({bytes, line.size()})) return false;
  line.resize(Utf8LineToCp437InPlace(bytes, line.size()));
  return true;
}

}  // namespace bvx::platform

/*
 * Checks the recognition of UTF-8 lines and their conversion to code page 437. A line is judged as
 * a whole first: one broken sequence makes it count as code page 437 text already, and
 * SeeUtf8LineAsCp437() then leaves it untouched and returns false. Utf8LineToCp437InPlace() does
 * the conversion without that judgement, writes into the buffer it reads and returns the new
 * length.
 */
#include "platform/utf8_line.h"

#include <gtest/gtest.h>

#include <string>

namespace bvx::platform {
namespace {

// The span only points into the string, so the string has to outlive it.
std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(Utf8Line, WhichLinesAreUtf8Lines) {
  struct Case {
    const char* what;
    std::string line;
    bool utf8;
  };
  // A line needs at least one multi-byte sequence to count, hence false for ASCII and empty lines.
  // C2 82 is well formed but encodes the control U+0082, and is refused because the same bytes
  // make sense in code page 437.
  const Case cases[] = {
      {"umlauts in UTF-8 with CR LF", "M\xC3\xBCller\r\n", true},
      {"an emoji (four bytes)", "ok \xF0\x9F\x98\x80\n", true},
      {"the highest code point", "\xF4\x8F\xBF\xBF", true},
      {"plain ASCII: nothing to change", "Haus und Hof\r\n", false},
      {"empty", "", false},
      {"code page 437 umlaut (a stray continuation byte)", "M\x81ller", false},
      {"code page 437 sharp s before a letter", "Stra\xE1" "e", false},
      {"code page 437 box corner and a letter: a C1 control", "\xC2\x82", false},
      {"overlong slash", "a\xC0\xAF", false},
      {"overlong three-byte form", "\xE0\x80\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
      {"cut off at the end of the line", "M\xC3", false},
      {"valid sequence, then a broken one", "\xC3\xA4 \xC3", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsUtf8Line(Bytes(c.line)), c.utf8) << c.what;
}

TEST(Utf8Line, Cp437FormOfCharacters) {
  struct Case {
    const char* what;
    std::string utf8;
    std::string cp437;
  };
  // Literals are split where a hex escape meets a letter from a to f, as in "\x8E" "rger" or
  // "\xE1" "e" style text, since the escape would otherwise swallow a following hex digit. FE
  // replaces a character without a form once per character, not per byte: the four-byte emoji
  // gives one FE. A combining accent merges with the letter before it, so u, CC, 88 shrink from
  // three bytes to 81.
  const Case cases[] = {
      {"German letters", "M\xC3\xBCller Stra\xC3\x9F" "e \xC3\x84rger na\xC3\xAFve\r\n",
       "M\x81ller Stra\xE1" "e \x8E" "rger na\x8Bve\r\n"},
      {"euro sign: no form", "20 \xE2\x82\xAC", "20 \xFE"},
      {"emoji: one substitute", "Hi \xF0\x9F\x98\x80!", "Hi \xFE!"},
      {"letter outside the table", "Dvo\xC5\x99\xC3\xA1k", "Dvo\xFE\xA0k"},
      {"glyph of a control byte is no form", "\xE2\x98\xBA", "\xFE"},
      {"Greek alpha and box drawing in the table", "\xCE\xB1\xE2\x95\x94", "\xE0\xC9"},
      {"typographic quotes and dashes", "\xE2\x80\x9EHaus\xE2\x80\x9C \xE2\x80\x93 \xE2\x80\x9Aja\xE2\x80\x98",
       "\"Haus\" - 'ja'"},
      {"apostrophe", "Peter\xE2\x80\x99s", "Peter's"},
      {"ellipsis", "und so\xE2\x80\xA6", "und so..."},
      {"bullet and no-break space", "\xE2\x80\xA2\xC2\xA0x", "\xF9\xFFx"},
      {"thin and narrow spaces", "z.\xE2\x80\xAF" "B.\xE2\x80\x89x", "z. B. x"},
      {"decomposed umlaut", "Mu\xCC\x88ller", "M\x81ller"},
      {"accent without a composed form: dropped", "x\xCC\x8C", "x"},
      {"accent at the start of the line", "\xCC\x88" "a\xC3\xA4", "a\x84"},
      {"byte order mark and soft hyphen", "\xEF\xBB\xBFZu\xC2\xAD" "sammen", "Zusammen"},
      {"tabs and line ends stay", "\t\xC3\xA4\t\r\n", "\t\x84\t\r\n"},
  };
  for (const Case& c : cases) {
    std::string line = c.utf8;
    EXPECT_TRUE(SeeUtf8LineAsCp437(line)) << c.what;
    EXPECT_EQ(line, c.cp437) << c.what;
    // Converting in place relies on this: a result longer than its source would overwrite bytes
    // not yet read. The ellipsis is the tightest case, three bytes becoming three dots.
    EXPECT_LE(line.size(), c.utf8.size()) << c.what;
  }
}

TEST(Utf8Line, OtherLinesStayAsTheyAre) {
  for (const std::string& text : {std::string("M\x81ller\r\n"), std::string("Haus"), std::string("a\xC3")}) {
    std::string line = text;
    EXPECT_FALSE(SeeUtf8LineAsCp437(line));
    EXPECT_EQ(line, text);
    // The overload for byte vectors must refuse the same lines and keep their bytes too.
    std::vector<uint8_t> bytes(text.begin(), text.end());
    EXPECT_FALSE(SeeUtf8LineAsCp437(bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);
  }
}

TEST(Utf8Line, BytesStartingNoSequenceAreKeptInPlace) {
  std::string line = "\x81\xC3\xA4\xE1" "e";
  // Five bytes become four: 81 and E1 start no valid sequence here and are copied, while C3 A4
  // becomes 84. The string is cut to the returned length, or a stale byte would remain at its end.
  line.resize(Utf8LineToCp437InPlace(reinterpret_cast<uint8_t*>(line.data()), line.size()));
  EXPECT_EQ(line, "\x81\x84\xE1" "e");
}

}  // namespace
}  // namespace bvx::platform

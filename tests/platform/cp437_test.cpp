/*
 * Checks the code page 437 table and the string conversions built on it. The table tests establish
 * that bytes and code points pair up one to one, which the round trips of whole strings depend on.
 * The remaining tests settle what happens to input without a counterpart and to control
 * characters.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace bvx::platform {
namespace {

TEST(Cp437Table, EveryByteMapsToOneCodePointAndBack) {
  std::set<char32_t> seen;
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t cp = Cp437ToUnicode(static_cast<uint8_t>(byte));
    // A second byte with the same code point would make the way back ambiguous.
    EXPECT_TRUE(seen.insert(cp).second) << "byte " << byte << " shares its code point";
    EXPECT_EQ(UnicodeToCp437(cp), byte) << "byte " << byte;
  }
}

TEST(Cp437Table, ControlBytesAreDrawnAsGlyphsNotControls) {
  // Byte 0 is left out: this lower bound is claimed from 1 on.
  for (int byte = 1; byte < 0x20; ++byte) EXPECT_GE(Cp437ToUnicode(static_cast<uint8_t>(byte)), 0xA0u);
  EXPECT_EQ(Cp437ToUnicode(0x7F), U'\u2302');
}

TEST(Cp437Conversion, GermanTextBothWays) {
  struct Case {
    const char* utf8;
    std::string cp437;
  };
  const Case cases[] = {
      {"äöüÄÖÜß", "\x84\x94\x81\x8E\x99\x9A\xE1"},
      {"╔═╗║╚╝╦╩╠╣", "\xC9\xCD\xBB\xBA\xC8\xBC\xCB\xCA\xCC\xB9"},
      {"Hinweis:", "Hinweis:"},
      {"▒█", "\xB1\xDB"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToCp437(c.utf8), c.cp437) << c.utf8;
    EXPECT_EQ(Cp437ToUtf8(c.cp437), c.utf8) << c.utf8;
  }
}

TEST(Cp437Conversion, UnmappableAndBrokenInputIsDropped) {
  EXPECT_EQ(Utf8ToCp437("a€b"), "ab");          // the euro sign has no code page 437 form
  EXPECT_EQ(Utf8ToCp437("a\xC3"), "a");          // truncated sequence at the end
  EXPECT_EQ(Utf8ToCp437("a\x80z"), "az");        // stray continuation byte
  // E2 announces two continuation bytes, but 28 is a plain "(", so E2 is dropped and "(" kept; A1
  // is then a stray byte and goes too.
  EXPECT_EQ(Utf8ToCp437("a\xE2\x28\xA1z"), "a(z");  // invalid continuation
}

// Text from outside must not lose a character unnoticed: the exact
// conversion says when one was dropped.
TEST(Cp437Conversion, ExactConversionTellsWhatWasDropped) {
  struct Case {
    const char* utf8;
    bool exact;
    std::string cp437;
  };
  // The literal is split after \xE1 because a hex escape would swallow the "e" that follows as
  // another digit.
  const Case cases[] = {
      {"Größe\tß", true, "Gr\x94\xE1" "e\t\xE1"},
      {"", true, ""},
      {"a€b", false, "ab"},
      {"a\xC3", false, "a"},
      {"a\x80z", false, "az"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(Utf8ToCp437Exactly(c.utf8, out), c.exact) << c.utf8;
    // The output is filled even when the result is false, with whatever could be converted.
    EXPECT_EQ(out, c.cp437) << c.utf8;
  }
}

TEST(Cp437Conversion, ControlsKeptOnlyWhenAsked) {
  EXPECT_EQ(Utf8ToCp437("a\r\nb"), "a\r\nb");
  EXPECT_EQ(Cp437ToUtf8("a\nb", true), "a\nb");
  // Without the flag, byte 0A becomes its glyph, U+25D9, instead of a line break.
  EXPECT_EQ(Cp437ToUtf8("a\nb"), "a\xE2\x97\x99" "b");
}

}  // namespace
}  // namespace bvx::platform

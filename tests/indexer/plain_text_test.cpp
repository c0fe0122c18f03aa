/*
 * Checks the conversion of raw document lines into the text the tokeniser reads, and for TARVO
 * lines also into the text shown. Plain wraps MakePlainText with its default settings and returns
 * a string for easy comparison.
 */
#include "indexer/plain_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bvx {
namespace {

std::string Plain(int kind, const std::vector<uint8_t>& line) {
  std::vector<uint8_t> out;
  MakePlainText(kind, line, out);
  return std::string(out.begin(), out.end());
}

// A line starts with two length bytes and three more that yield no text. In the first case 03 03
// becomes one blank, FF 03 2D becomes three hyphens, and 00 drops itself and the 07 behind it. A
// run of n bytes 03 gives n - 1 blanks, so a single one vanishes. Byte 1C stays for indexing but
// is displayed as a hyphen.
struct TarvoCase {
  const char* name;
  std::vector<uint8_t> line;
  std::string forIndexing;
  std::string forDisplay;
};

class TarvoLines : public testing::TestWithParam<TarvoCase> {};

TEST_P(TarvoLines, ConvertForIndexingAndDisplay) {
  const TarvoCase& c = GetParam();
  EXPECT_EQ(Plain(kKindTarvo, c.line), c.forIndexing);
  EXPECT_EQ(ConvertTarvoLine(c.line), c.forDisplay);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TarvoLines,
    testing::Values(
        TarvoCase{"Example",
                  {0x00, 0x0D, 0x41, 0x41, 0x41, 0x48, 0x03, 0x03, 0x61, 0xFF, 0x03, 0x2D, 0x00, 0x07, 0x62},
                  "H a---b", "H a---b"},
        TarvoCase{"SoftHyphen", {0, 4, 1, 2, 3, 'a', 0x1C}, "a\x1C", "a-"},
        TarvoCase{"ThreeFormatBytes", {0, 6, 1, 2, 3, 3, 3, 3}, "  ", "  "},
        TarvoCase{"SingleFormatByte", {0, 5, 1, 2, 3, 'a', 3, 'b'}, "ab", "ab"},
        TarvoCase{"RunCutByLineEnd", {0, 5, 1, 2, 3, 'a', 0xFF, 3}, "a", "a"},
        TarvoCase{"ShorterThanPrefix", {0, 2, 1}, "", ""},
        TarvoCase{"SkippedByteAfterNul", {0, 5, 1, 2, 3, 0, 'x', 'y'}, "y", "y"}),
    [](const testing::TestParamInfo<TarvoCase>& info) { return std::string(info.param.name); });

TEST(PlainText, OtherKindsDropControlBytes) {
  // Tab, 1C, carriage return and line feed all vanish; unlike in a TARVO line, 1C is not kept
  // here.
  std::vector<uint8_t> line = {'\t', 'B', 'e', 't', 'r', 'e', 'f', 'f', 0x1C, '\r', '\n'};
  for (int kind : {kKindAscii, kKindWord, kKindDbase})
    EXPECT_EQ(Plain(kind, line), "Betreff");
}

// A UTF-8 line of an ASCII document reaches the tokeniser in its code page
// 437 form (a character without one as the separator FEh); other kinds,
// other lines, and every line with the rule off keep their bytes.
TEST(PlainText, Utf8LinesOfAsciiDocumentsAsCodePage437) {
  // The literal is split after \x9F because the following "e" is a hex digit and would be read
  // into the escape.
  const std::string utf8 = "\tStra\xC3\x9F" "e f\xC3\xBCr 20 \xE2\x82\xAC\r\n";
  const std::vector<uint8_t> line(utf8.begin(), utf8.end());
  const std::string asRead = "Stra\xC3\x9F" "e f\xC3\xBCr 20 \xE2\x82\xAC";
  EXPECT_EQ(Plain(kKindAscii, line), "Stra\xE1" "e f\x81r 20 \xFE");
  EXPECT_EQ(Plain(kKindWord, line), asRead);
  std::vector<uint8_t> out;
  // Called directly, because Plain leaves the last argument at its default, which has the
  // conversion switched on.
  MakePlainText(kKindAscii, line, out, false);
  EXPECT_EQ(std::string(out.begin(), out.end()), asRead);
  // Byte 94 cannot begin a UTF-8 character, so the line is not UTF-8 and its bytes must pass
  // unchanged apart from the line end.
  const std::vector<uint8_t> cp437 = {'G', 'r', 0x94, 0xE1, 'e', '\r', '\n'};
  EXPECT_EQ(Plain(kKindAscii, cp437), "Gr\x94\xE1" "e");
}

}  // namespace
}  // namespace bvx

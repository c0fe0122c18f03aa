/*
 * Checks where LongLinePieces cuts a long line. Each case either lists the exact piece lengths or
 * leaves them empty, and then the loop checks general rules: pieces are non-empty, within the
 * limit, never start inside a UTF-8 character, and together cover the line.
 */
#include "indexer/long_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace bvx {
namespace {

// Appends whole copies, then cuts to exactly n bytes, which may split the last copy. The UTF-8
// case avoids that: 12000 bytes are 2000 copies of 6.
std::vector<uint8_t> Repeated(const std::string& text, size_t n) {
  std::vector<uint8_t> line;
  while (line.size() < n) line.insert(line.end(), text.begin(), text.end());
  line.resize(n);
  return line;
}

TEST(LongLinePieces, PiecesEndBetweenWordsOrCharacters) {
  std::vector<uint8_t> letters;
  for (int i = 0; i < 100000; ++i) letters.push_back(static_cast<uint8_t>('a' + i % 26));
  std::vector<uint8_t> blankEarly = {'a', 'b', ' '};
  // The line has 3003 bytes and its blank is the third, far before the last quarter of the first
  // piece, so the cut falls at the full 2047 and leaves 956.
  blankEarly.insert(blankEarly.end(), letters.begin(), letters.begin() + 3000);
  // The limit of 2047 falls among the y bytes. The last blank before it is byte 1900, so the whole
  // run of blanks stays with the first piece and 500 bytes remain.
  std::vector<uint8_t> blankRun = Repeated("x", 1800);
  blankRun.insert(blankRun.end(), 100, ' ');
  blankRun.insert(blankRun.end(), 500, 'y');
  struct Case {
    const char* name;
    std::vector<uint8_t> line;
    std::vector<size_t> pieces;  // empty: only the rules below are checked
  };
  const Case cases[] = {
      {"one piece", Repeated("Wort ", 2047), {2047}},
      {"exactly one byte more", Repeated("x", 2048), {2047, 1}},
      {"100 000 bytes without a blank", letters, {}},
      {"words: after the last blank of each piece", Repeated("Wort und Satz ", 21000), {}},
      {"a blank outside the last quarter does not count", blankEarly, {2047, 956}},
      {"after a run of blanks, not inside it", blankRun, {1900, 500}},
      {"UTF-8 without blanks", Repeated("\xC3\xA4\xE2\x82\xAC" "x", 12000), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<size_t> pieces = LongLinePieces(c.line);
    const bool hasBlank = std::find(c.line.begin(), c.line.end(), ' ') != c.line.end();
    size_t at = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
      ASSERT_GT(pieces[i], 0u);
      EXPECT_LE(pieces[i], kLongLinePiece);
      EXPECT_NE(c.line[at] & 0xC0, 0x80) << "piece " << i << " starts inside a UTF-8 character";
      at += pieces[i];
      // The last piece ends with the line and has no byte after it to look at. Cases with listed
      // lengths are left out because one of them has a blank that must not be used.
      if (hasBlank && c.pieces.empty() && i + 1 < pieces.size()) {
        EXPECT_EQ(c.line[at - 1], ' ') << "piece " << i;
        EXPECT_NE(c.line[at], ' ') << "piece " << i;
        EXPECT_GE(pieces[i], kLongLinePiece * 3 / 4) << "piece " << i;
      }
    }
    EXPECT_EQ(at, c.line.size());
    if (!c.pieces.empty()) {
      EXPECT_EQ(pieces, c.pieces);
    }
  }
}

}  // namespace
}  // namespace bvx

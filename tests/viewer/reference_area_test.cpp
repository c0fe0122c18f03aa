/*
 * Checks how a cursor finds, measures and takes words in the text area of the screen. Each test
 * builds an area from a few rows and asks for positions, lengths or text, without a running query.
 * Moving and highlighting use a narrower idea of a word than taking does, so the two are tested
 * apart. Positions are screen rows and columns, with text from column 1 to 78, and a move without
 * a target returns the position it was given.
 */
#include "viewer/reference_area.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/cp437.h"

namespace bvx {
namespace {

// An area whose rows are given by screen row; the text starts at column 1.
ReferenceArea Area(const std::map<int, std::string>& rows) {
  // Rows missing from the map stay empty strings. A row number is turned into an index by
  // subtraction without a range check, so tests must keep to rows 4 to 19.
  std::array<std::string, kAreaRows> area;
  for (const auto& [row, text] : rows) area[row - kAreaFirstRow] = platform::Cp437(text);
  return ReferenceArea(area);
}

TEST(ReferenceArea, TakesTheWordAtTheCursor) {
  struct Case {
    const char* name;
    std::string row;  // row 4 from column 1
    int column;       // the cursor
    std::string word;
  };
  const std::string seventy(70, 'x');
  // Collecting starts at the cursor, skips blanks and then follows its own rules for points: in
  // "1.000." the inner point stays because digits surround it, while "z.B." stops at its first
  // point. "... und" yields nothing rather than moving on to "und".
  const Case cases[] = {
      {"a number keeps its points, the final one goes", "Summe 1.000. Euro", 7, "1.000"},
      {"a point after a letter ends the word", "siehe z.B. oben", 7, "z"},
      {"a hyphenated word is one word", "die Haus-Tür zu", 5, "Haus-Tür"},
      {"from a blank the next word is taken", "ab    Wort", 3, "Wort"},
      {"letters outside the selection set are still collected", "Café, bitte", 1, "Café"},
      {"a hyphen at the word's end is collected", "Ver- stand", 1, "Ver-"},
      {"points alone give no word", "... und", 1, ""},
      {"nothing right of the cursor", "Wort   ", 6, ""},
      {"a word longer than the input is cut to it", seventy, 1, std::string(66, 'x')},
      {"the word ends at the last column", std::string(74, ' ') + "Ende", 75, "Ende"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The limit of 66 counts code page 437 characters, one byte each, so the expected word is
    // converted before comparing; in UTF-8 an umlaut would take two bytes.
    EXPECT_EQ(Area({{4, c.row}}).TakeWord({4, c.column}, 66), platform::Cp437(c.word));
  }
}

TEST(ReferenceArea, WordCellsAndTheirLength) {
  struct Case {
    const char* name;
    std::string row;
    int column;
    int length;
  };
  // The length covers the cells to highlight and can differ from the word taken: "Café" measures 3
  // here but is taken with all 4 letters, and "Haus- " measures 4 without its hyphen, whereas
  // "Ver- " is taken with it.
  const Case cases[] = {
      {"letters, digits, umlauts, sharp s", "Größe3 x", 1, 6},
      {"a hyphen between two word cells joins them", "Haus-Tür", 1, 8},
      {"a hyphen beside a blank does not", "Haus- Tür", 1, 4},
      {"apostrophe and full stop are word cells", "geht's.", 1, 7},
      {"an accented letter ends the selection word", "Café", 1, 3},
      {"a blank is no word cell", " Wort", 1, 0},
      {"a hyphen at the first column is none", "-Wort", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Area({{4, c.row}}).WordLength({4, c.column}), c.length);
  }
}

// Rows 5, 8 and 12 hold words; row 10 only signs; the rest is empty.
const std::map<int, std::string> kPage = {
    {5, "  Erste Zeile   mit Worten"},
    {8, "Ende der Liste"},
    {10, "  ---  ***  "},
    {12, "          spät"},
};

TEST(ReferenceArea, CursorMoves) {
  const ReferenceArea area = Area(kPage);
  using Move = CellPosition (ReferenceArea::*)(CellPosition) const;
  struct Case {
    const char* name;
    Move move;
    CellPosition from;
    CellPosition to;
  };
  // Words start at columns 3, 9, 17 and 21 in row 5, at 1, 6 and 10 in row 8, and at 11 in row 12.
  // Up and down pick the last start not beyond the cursor's column, or else the row's first word:
  // from column 11 down to row 8 gives 10, from column 1 up to row 5 gives 3.
  const Case cases[] = {
      {"right to the next word of the row", &ReferenceArea::Right, {5, 3}, {5, 9}},
      {"right over a wide gap", &ReferenceArea::Right, {5, 9}, {5, 17}},
      {"right from the row's last word to the next row with words", &ReferenceArea::Right, {5, 21}, {8, 1}},
      {"right from the last word stays", &ReferenceArea::Right, {12, 11}, {12, 11}},
      {"left to the previous word", &ReferenceArea::Left, {5, 17}, {5, 9}},
      {"left from the row's first word to the last word above", &ReferenceArea::Left, {8, 1}, {5, 21}},
      {"left over rows without words", &ReferenceArea::Left, {12, 11}, {8, 10}},
      {"left from the first word stays", &ReferenceArea::Left, {5, 3}, {5, 3}},
      {"down to the word under the column", &ReferenceArea::Down, {5, 11}, {8, 10}},
      {"down to the word left of the column", &ReferenceArea::Down, {5, 21}, {8, 10}},
      {"down skips rows with signs only", &ReferenceArea::Down, {8, 6}, {12, 11}},
      {"down to the row's first word when none is left of the column", &ReferenceArea::Down, {8, 1}, {12, 11}},
      {"down from the last row with words stays", &ReferenceArea::Down, {12, 11}, {12, 11}},
      {"up to the word left of the column", &ReferenceArea::Up, {12, 11}, {8, 10}},
      {"up to the row's first word", &ReferenceArea::Up, {8, 1}, {5, 3}},
      {"up from the first row with words stays", &ReferenceArea::Up, {5, 9}, {5, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ((area.*c.move)(c.from), c.to);
  }
  // The argument does not limit the search: Last reaches row 12 from row 4. It is the result only
  // when the area has no word, as the empty-area test shows.
  EXPECT_EQ(area.First({4, 1}), (CellPosition{5, 3}));
  EXPECT_EQ(area.Last({4, 1}), (CellPosition{12, 11}));
}

// Guards the bounds of the scan: the last word fills columns 75 to 78, so measuring it must stop
// at the end of the row's text.
TEST(ReferenceArea, FirstAndLastWordAtTheAreaCorners) {
  const ReferenceArea area = Area({{4, "Anfang"}, {19, std::string(74, ' ') + "Ende"}});
  EXPECT_EQ(area.First({4, 1}), (CellPosition{4, 1}));
  EXPECT_EQ(area.Last({4, 1}), (CellPosition{19, 75}));
  EXPECT_EQ(area.WordLength({19, 75}), 4);
}

TEST(ReferenceArea, AnEmptyAreaKeepsTheCursor) {
  // Hyphens count as word cells only between two others, so this row offers no target although it
  // is not blank.
  const ReferenceArea area = Area({{7, "  --  "}});
  const CellPosition start{4, 1};
  EXPECT_EQ(area.First(start), start);
  EXPECT_EQ(area.Last(start), start);
  for (auto move : {&ReferenceArea::Down, &ReferenceArea::Up, &ReferenceArea::Right, &ReferenceArea::Left})
    EXPECT_EQ((area.*move)(start), start);
  EXPECT_EQ(area.WordLength(start), 0);
  EXPECT_EQ(area.TakeWord(start, 66), "");
}

}  // namespace
}  // namespace bvx

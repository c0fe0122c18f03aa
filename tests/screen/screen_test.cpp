/*
 * Draws into a fresh TestScreen for each screen test or table case and reads the cells back as
 * text, characters and attributes, so cells left by one case cannot reach another. Positions are
 * row and column from 0 on a screen of 25 rows by 80 columns, except where a cell index or byte
 * offset is passed. The key test feeds scripted keystrokes through the same Screen and looks at
 * which reads update the last key. The control-character and word-search tests call free functions
 * and need no screen.
 */
#include "screen/screen.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/bios_keys.h"
#include "support/test_console.h"

namespace bvx {
namespace {

using test::TestScreen;

TEST(ScreenCells, InvertTwiceRestoresInBothSchemes) {
  for (const ColourScheme* scheme : {&kColourScheme, &kMonochromeScheme}) {
    TestScreen t("", *scheme);
    Screen& s = *t.screen;
    s.PutText(5, 3, "Haus", scheme->heading);
    // A copy by value, so the inversions that follow cannot change it. Inversion is an XOR with
    // the bar mask, and x ^ m ^ m gives x again.
    const auto before = s.Buffer().cells;
    s.InvertCells(5, 2, 6);
    EXPECT_EQ(s.AttributeAt(5, 3), scheme->heading ^ scheme->barMask);
    s.InvertCells(5, 2, 6);
    EXPECT_EQ(s.Buffer().cells, before);
  }
}

TEST(ScreenCells, WindowLine) {
  struct Case {
    const char* text;
    int start, end;
    std::string expected;  // the first cells; the rest of the 78 must be blank
  };
  // Start and end form a half-open range into the text: 2 to 6 takes indexes 2 to 5 of "abcdef",
  // which is "cdef".
  const Case cases[] = {
      {"abcdef", 2, 6, "cdef"},
      {"abcdef", 7, 6, ""},    // start beyond the text
      {"abcdef", 3, 3, ""},    // end - start == 0
      {"abcdef", 4, 1, ""},    // end - start < 0 although the text is long enough
      {"abcdef", 0, 4, "abcd"},
  };
  for (const Case& c : cases) {
    TestScreen t;
    Screen& s = *t.screen;
    // The row is full of 'x' beforehand, so a cell the window line fails to blank shows up.
    // Columns 0 and 79 must keep their 'x' because the window covers columns 1 to 78.
    s.FillCells(7, 0, 'x', 0x07, 80);
    s.PutWindowLine(7, 1, c.text, 0x1F, c.start, c.end);
    const std::string row = t.Row(7);
    EXPECT_EQ(row, "x" + c.expected + std::string(78 - c.expected.size(), ' ') + "x") << c.text << " " << c.start;
    EXPECT_EQ(s.AttributeAt(7, 78), 0x1F);
  }
}

TEST(ScreenCells, PaintScrolledAttributesOnlyInsideTheView) {
  struct Case {
    int textColumn, count, offset;
    std::vector<int> painted;  // screen columns
  };
  // The screen column is text column - offset + 1. With text column 5 and offset 6 the three cells
  // would land on 0, 1 and 2, and column 0 lies outside the view, leaving 1 and 2.
  const Case cases[] = {
      {5, 3, 0, {6, 7, 8}},
      {5, 3, 6, {1, 2}},      // offset past the first text column: view columns -1, 0, 1
      {5, 3, 10, {}},         // all left of the view
      {80, 3, 4, {77, 78}},   // view columns 76, 77, 78: the last is outside
  };
  for (const Case& c : cases) {
    TestScreen t;
    Screen& s = *t.screen;
    s.FillCells(10, 0, ' ', 0x1F, 80);
    s.PaintScrolledAttributes(10, c.textColumn, c.count, 0xE4, c.offset);
    std::vector<int> painted;
    for (int col = 0; col < 80; ++col)
      if (s.AttributeAt(10, col) == 0xE4) painted.push_back(col);
    EXPECT_EQ(painted, c.painted) << c.textColumn << "/" << c.offset;
  }
}

TEST(ScreenCells, CountersCarryAndBorrow) {
  struct Case {
    const char* before;  // three cells ending at column 12
    bool increment;
    const char* after;
  };
  // Leading blanks stand for zeros: a carry turns a blank into a digit ("  9" to " 10"), and a
  // borrow blanks a leading digit that drops to zero ("100" to " 99"). Counting down from 1 leaves
  // three blanks, not a "0".
  const Case cases[] = {
      {"  9", true, " 10"}, {"199", true, "200"}, {"   ", true, "  1"}, {" 41", true, " 42"},
      {" 10", false, "  9"}, {"  1", false, "   "}, {"100", false, " 99"}, {"110", false, "109"},
      {" 25", false, " 24"},
  };
  for (const Case& c : cases) {
    TestScreen t;
    Screen& s = *t.screen;
    s.PutText(3, 10, c.before, 0x1E);
    // The counter is addressed by the byte offset of its units digit. A cell takes two bytes and a
    // row 160, so row 3, column 12 is 480 + 24 = 504.
    const int offset = 3 * 160 + 12 * 2;
    if (c.increment) s.IncrementCounter(offset); else s.DecrementCounter(offset);
    EXPECT_EQ(t.Text(3, 10, 3), c.after) << c.before << (c.increment ? " +1" : " -1");
    EXPECT_EQ(s.AttributeAt(3, 10), 0x1E);
  }
}

TEST(ScreenCells, CodedLineAndBlockAttribute) {
  TestScreen t;
  Screen& s = *t.screen;
  // The position is a cell index here, not a byte offset: 6 * 80 + 1 = 481. The '#' uses up a cell
  // of its own, which shows as a blank but carries the second attribute like the letters, while
  // the plain blank carries the first.
  s.PutCodedLine("a #b", 6 * 80 + 1, 0x1F, 0x4F);
  EXPECT_EQ(t.Text(6, 1, 5), "a  b ");
  const uint8_t expected[] = {0x4F, 0x1F, 0x4F, 0x4F, 0x1F};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(s.AttributeAt(6, 1 + i), expected[i]) << i;
  s.PutText(19, 79, "z", 0x07);
  s.PutText(20, 0, "y", 0x07);
  // The block is rows 4 to 19. Attributes change but characters stay, and row 20 directly below
  // keeps its own attribute.
  s.SetBlockAttribute(0x71);
  EXPECT_EQ(s.AttributeAt(4, 0), 0x71);
  EXPECT_EQ(s.AttributeAt(19, 79), 0x71);
  EXPECT_EQ(s.CharacterAt(19, 79), 'z');
  EXPECT_EQ(s.AttributeAt(20, 0), 0x07);
}

TEST(ScreenCells, ScrollWindowFreesOneLine) {
  TestScreen t;
  Screen& s = *t.screen;
  for (int row = 4; row <= 6; ++row) s.PutText(row, 1, std::string(1, static_cast<char>('a' + row - 4)), 0x07);
  s.PutText(4, 0, "|", 0x07);
  s.ScrollWindowUp(4, 1, 6, 78, 0x1F);
  EXPECT_EQ(t.Text(4, 0, 2), "|b");
  EXPECT_EQ(t.Text(5, 1, 1), "c");
  EXPECT_EQ(t.Text(6, 1, 1), " ");
  EXPECT_EQ(s.AttributeAt(6, 1), 0x1F);
  // After the upward scroll the window holds b, c and a blank, so scrolling down must bring back b
  // in row 5 and free row 4 with the new attribute.
  s.ScrollWindowDown(4, 1, 6, 78, 0x1E);
  EXPECT_EQ(t.Text(4, 1, 1), " ");
  EXPECT_EQ(t.Text(5, 1, 1), "b");
  EXPECT_EQ(s.AttributeAt(4, 1), 0x1E);
}

TEST(ScreenCells, TextNeverRunsPastTheLastCell) {
  TestScreen t;
  Screen& s = *t.screen;
  // Two cells remain from column 78, so "ab" is written and the rest dropped; the fill then
  // replaces the b with x. The two calls with a length of 100 and the write to row 30 must leave
  // the 'a' in column 78 alone.
  s.PutText(24, 78, "abcdef", 0x07);
  s.FillCells(24, 79, 'x', 0x07, 100);
  s.InvertCells(24, 79, 100);
  s.PutText(30, 0, "a", 0x07);
  EXPECT_EQ(t.Text(24, 78, 2), "ax");
}

TEST(ScreenSave, SecondSaveReplacesTheFirst) {
  TestScreen t;
  Screen& s = *t.screen;
  s.PutText(0, 0, "one", 0x07);
  s.SaveScreen();
  s.PutText(0, 0, "two", 0x07);
  s.SaveScreen();
  s.PutText(0, 0, "xxx", 0x07);
  // There is one save slot, so the restore brings back "two" and not "one".
  s.RestoreScreen();
  EXPECT_EQ(t.Text(0, 0, 3), "two");
}

TEST(ScreenKeys, ShiftSpaceDiffersFromSpaceAndLastKeyIsKept) {
  TestScreen t(" {SHIFT-SPACE}{F2}");
  Screen& s = *t.screen;
  EXPECT_EQ(key::Char(s.ReadKeyIntoLast()), 0x20);
  EXPECT_EQ(s.ReadKeyIntoLast(), key::kShiftSpace);
  EXPECT_EQ(s.LastChar(), 0xFE);
  EXPECT_EQ(s.ReadKey(), key::kF2);
  EXPECT_EQ(s.LastKey(), key::kShiftSpace);  // plain read does not touch the last key
}

TEST(StripControls, RemovesEverythingBelowBlank) {
  std::string text = "\tHaus\r\n\x1F" "und\x7F";
  // The return value is the new length: of 12 characters, tab, CR, LF and 0x1F go, leaving 8. 0x7F
  // is above the blank and stays.
  EXPECT_EQ(StripControlCharacters(text), 8u);
  EXPECT_EQ(text, "Hausund\x7F");
}

TEST(SearchSortedWords, FindsEveryElementAndRefusesMissingOnes) {
  EXPECT_EQ(SearchSortedWords(nullptr, 0, 5), -1);
  const int16_t one[] = {7};
  EXPECT_EQ(SearchSortedWords(one, 1, 7), 0);
  EXPECT_EQ(SearchSortedWords(one, 1, 8), -1);
  // Running through the lengths 1 to 70 covers even, odd and power-of-two counts. The values
  // ascend in steps of 3 from -50, so -51 lies below the first, back + 1 above the last, and -49
  // falls into the first gap (for n = 1 it is past the end).
  for (int n = 1; n <= 70; ++n) {
    std::vector<int16_t> values;
    for (int i = 0; i < n; ++i) values.push_back(static_cast<int16_t>(-50 + 3 * i));
    for (int i = 0; i < n; ++i) EXPECT_EQ(SearchSortedWords(values.data(), n, values[i]), i) << n << "/" << i;
    EXPECT_EQ(SearchSortedWords(values.data(), n, -51), -1);
    EXPECT_EQ(SearchSortedWords(values.data(), n, static_cast<int16_t>(values.back() + 1)), -1);
    EXPECT_EQ(SearchSortedWords(values.data(), n, -49), -1);
  }
}

}  // namespace
}  // namespace bvx

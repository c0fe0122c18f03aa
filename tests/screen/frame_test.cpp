/*
 * Draws frames, titles, hints, boxes and log lines on a test screen and reads back characters and
 * attributes at fixed positions, with rows and columns counted from 0. Nearly every case calls
 * DrawMainFrame first, because the other routines write inside that frame and several checks ask
 * whether its lines are still there. The log cases also call StartLog before LogLine or LogPercent
 * and follow the position that the screen keeps from one call to the next.
 */
#include "screen/frame.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/cp437.h"
#include "screen/test_system.h"
#include "support/test_console.h"

namespace bvx {
namespace {

using test::TestScreen;

// The joints show how the frame is divided: column 41 splits rows 1 and 2 into two boxes, and
// column 11 splits row 23 into the label and the hint. Text(0, 40, 3) starts one column early so
// that ╦ is seen at exactly column 41.
TEST(Frame, MainFrameLinesAndTitle) {
  TestScreen t;
  Screen& s = *t.screen;
  DrawMainFrame(s);
  EXPECT_EQ(t.Text(0, 0, 1), "╔");
  EXPECT_EQ(t.Text(0, 40, 3), "═╦═");
  EXPECT_EQ(t.Text(0, 79, 1), "╗");
  EXPECT_EQ(t.Text(1, 0, 1) + t.Text(1, 41, 1) + t.Text(2, 79, 1), "║║║");
  EXPECT_EQ(t.Text(3, 0, 1) + t.Text(3, 41, 1) + t.Text(3, 79, 1), "╠╩╣");
  EXPECT_EQ(t.Text(4, 0, 1) + t.Text(21, 79, 1), "║║");
  EXPECT_EQ(t.Text(22, 0, 1) + t.Text(22, 11, 1) + t.Text(22, 79, 1), "╠╦╣");
  EXPECT_EQ(t.Text(23, 0, 1) + t.Text(23, 11, 1) + t.Text(23, 79, 1), "║║║");
  EXPECT_EQ(t.Text(23, 2, 8), "Hinweis:");
  EXPECT_EQ(t.Text(24, 0, 1) + t.Text(24, 11, 1) + t.Text(24, 79, 1), "╚╩╝");
  EXPECT_EQ(t.Text(1, 2, 6), "BELVOX");
  EXPECT_EQ(s.AttributeAt(1, 2), kColourScheme.heading);
  EXPECT_EQ(t.Text(2, 2, 5), "V3.10");
  EXPECT_EQ(t.Text(1, 52, 16), "Funktionsauswahl");
  EXPECT_EQ(s.AttributeAt(1, 52), kColourScheme.hint);
  // Work area blank in normal.
  EXPECT_EQ(t.Text(10, 1, 78), std::string(78, ' '));
  EXPECT_EQ(s.AttributeAt(10, 40), kColourScheme.normal);
}

TEST(Frame, TitleIsCentredInTheRightBox) {
  struct Case {
    std::string text;
    int column;
  };
  // The right box is 37 columns wide inside, 42 to 78, and an odd remainder goes to the right.
  // With 16 characters, (37 - 16) / 2 gives 10 and the title starts at 52; with 20 it gives 8, so
  // 50.
  const Case cases[] = {
      {"Funktionsauswahl", 52},
      {"Datenbank umbenennen", 50},
      {std::string(36, 'x'), 42},
      {std::string(37, 'y'), 42},
      {std::string(40, 'z'), 42},  // longer texts start at 42 too
  };
  for (const Case& c : cases) {
    TestScreen t;
    DrawMainFrame(*t.screen);
    ShowTitle(*t.screen, c.text);
    // The 40-character title needs columns 42 to 81, but the row ends at 79, so 38 characters are
    // compared, the last of them standing where the frame line was.
    const int shown = std::min(static_cast<int>(c.text.size()), 80 - c.column);  // the rest runs on
    EXPECT_EQ(t.Text(1, c.column, shown), c.text.substr(0, static_cast<size_t>(shown))) << c.text;
    // A title that starts at 42 has the dividing line as its left neighbour, and that line must
    // survive; further right the neighbour is a blank.
    EXPECT_EQ(t.Text(1, c.column - 1, 1), c.column > 42 ? " " : "║") << c.text;
  }
  // A shorter title replaces a longer one completely.
  TestScreen t;
  DrawMainFrame(*t.screen);
  ShowTitle(*t.screen, "Datenbank umbenennen");
  ShowTitle(*t.screen, "ab");
  EXPECT_EQ(t.Text(1, 42, 37), std::string(17, ' ') + "ab" + std::string(18, ' '));
}

TEST(Frame, HintAndStatusLines) {
  TestScreen t;
  Screen& s = *t.screen;
  DrawMainFrame(s);
  ShowHint(s, std::string(60, 'a'), kColourScheme.alert);
  ShowHint(s, "kurz", kColourScheme.hint);
  // The hint field is 66 columns, 13 to 78. The earlier 60 letters must vanish completely, and the
  // filling behind the new text takes the normal attribute rather than that of either hint.
  EXPECT_EQ(t.Text(23, 13, 66), "kurz" + std::string(62, ' '));
  EXPECT_EQ(s.AttributeAt(23, 13), kColourScheme.hint);
  EXPECT_EQ(s.AttributeAt(23, 20), kColourScheme.normal);
  EXPECT_EQ(t.Text(23, 79, 1), "║");
  ShowStatusLine(s, "Status", kColourScheme.alert);
  EXPECT_EQ(t.Text(22, 13, 8), "Status  ");
  EXPECT_EQ(s.AttributeAt(22, 13), kColourScheme.alert);
  // A longer hint is not cut: it runs over the frame.
  ShowHint(s, std::string(67, 'b'), kColourScheme.hint);
  // From column 13, the 67th character lands on column 79, in place of the frame line.
  EXPECT_EQ(t.Text(23, 79, 1), "b");
}

TEST(Frame, BoxesAndClearRows) {
  TestScreen t;
  Screen& s = *t.screen;
  DrawMainFrame(s);
  s.PutText(6, 10, "Reste", kColourScheme.normal);
  // The numbers are top row, left column, bottom row and right column, all inclusive, so this box
  // is 7 columns wide. It also blanks its inside, which removes the leftover text put there
  // before.
  DrawBox(s, 5, 8, 8, 14, 0x70);
  EXPECT_EQ(t.Text(5, 8, 7), "╔═════╗");
  EXPECT_EQ(t.Text(6, 8, 7), "║     ║");
  EXPECT_EQ(t.Text(8, 8, 7), "╚═════╝");
  EXPECT_EQ(s.AttributeAt(6, 10), 0x70);
  DrawHelpBox(s, 10, 1, 12, 4);
  EXPECT_EQ(s.AttributeAt(11, 2), kColourScheme.help);
  // Both rows are included, but only columns 1 to 78 are cleared, so the outer frame stays and so
  // does the bottom of the box in row 8.
  ClearRows(s, 5, 6);
  EXPECT_EQ(t.Text(5, 1, 78), std::string(78, ' '));
  EXPECT_EQ(t.Text(6, 0, 1) + t.Text(6, 79, 1), "║║");
  EXPECT_EQ(t.Text(8, 8, 7), "╚═════╝");
}

TEST(Frame, MessageBoxRestoresTheScreenAndKeepsTheLastKey) {
  TestScreen t("x");
  Screen& s = *t.screen;
  DrawMainFrame(s);
  ShowHint(s, "vorher", kColourScheme.alert);
  s.SetLastKey(0x1234);
  // This is a copy of the cells, so what the box draws later cannot change the picture it is
  // compared with. The "x" in the script is the key that closes the box, and it must not replace
  // the last key set above.
  const auto before = s.Buffer().cells;
  ShowMessageBox(s, 53, "eins", "zwei", "drei");
  EXPECT_EQ(s.Buffer().cells, before);
  EXPECT_EQ(s.LastKey(), 0x1234);
}

TEST(Frame, MessageBoxLayout) {
  // Take the picture while the box waits: the key read throws on an empty
  // script, so the box is still on screen.
  TestScreen waiting("");
  DrawMainFrame(*waiting.screen);
  EXPECT_THROW(ShowMessageBox(*waiting.screen, 50, "Zeile 1", "Zeile 2", "Zeile 3"),
               platform::ScriptExhausted);
  // The second argument of ShowMessageBox is the right column: from 8 to 50 makes 43 cells, two
  // corners and 41 lines. The loop is needed because "═" takes several bytes in UTF-8 and
  // std::string(41, ...) repeats a single char.
  EXPECT_EQ(waiting.Text(9, 8, 43), "╔" + [] {
    std::string line;
    for (int i = 0; i < 41; ++i) line += "═";
    return line;
  }() + "╗");
  EXPECT_EQ(waiting.Text(10, 8, 10), "║ Zeile 1 ");
  EXPECT_EQ(waiting.Text(12, 10, 7), "Zeile 3");
  EXPECT_EQ(waiting.Text(14, 10, 37), "      Weiter mit beliebiger Taste ...");
  EXPECT_EQ(waiting.Text(15, 50, 1), "╝");
  EXPECT_EQ(waiting.screen->AttributeAt(12, 30), kColourScheme.input);
}

// The references point into ts, so ts has to stay declared before them; members are initialised in
// that order.
struct LogFixture : ::testing::Test {
  test::TestSystem ts{""};
  TestScreen& t = ts.screen;
  System& system = *ts.system;
};

// The log starts at row 4, column 2. Continue leaves the column behind the text (2 + 6 = 8), end
// of line goes to column 2 of the next row, and overwrite goes back to column 2 of the same row.
TEST_F(LogFixture, ModesMoveThePosition) {
  DrawMainFrame(*t.screen);
  StartLog(*t.screen);
  LogLine(*t.screen, "Erste ", kLogContinue);
  EXPECT_EQ(t.screen->Log().column, 8);
  LogLine(*t.screen, "Zeile", kLogEndLine);
  EXPECT_EQ(t.screen->Log().row, 5);
  EXPECT_EQ(t.screen->Log().column, 2);
  EXPECT_EQ(t.Text(4, 2, 11), "Erste Zeile");
  LogLine(*t.screen, "alt", kLogOverwrite);
  LogLine(*t.screen, "neu", kLogOverwrite);
  EXPECT_EQ(t.Text(5, 2, 3), "neu");
  EXPECT_EQ(t.screen->Log().row, 5);
  EXPECT_EQ(t.screen->Log().column, 2);
}

TEST_F(LogFixture, RowTwentyTwoScrollsTheWindowFirst) {
  DrawMainFrame(*t.screen);
  StartLog(*t.screen);
  // Eighteen lines fill rows 4 to 21 and leave the position on 22 without scrolling. Only the next
  // line scrolls, dropping "Zeile 0" before it is written into row 21.
  for (int i = 0; i < 18; ++i) LogLine(*t.screen, "Zeile " + std::to_string(i), kLogEndLine);
  EXPECT_EQ(t.screen->Log().row, 22);
  EXPECT_EQ(t.Text(21, 2, 8), "Zeile 17");
  LogLine(*t.screen, "neu", kLogEndLine);
  EXPECT_EQ(t.Text(4, 2, 8), "Zeile 1 ");
  EXPECT_EQ(t.Text(20, 2, 8), "Zeile 17");
  EXPECT_EQ(t.Text(21, 1, 78), " neu" + std::string(74, ' '));
  EXPECT_EQ(t.screen->Log().row, 22);
  // The frame around the log area is untouched by the scroll.
  EXPECT_EQ(t.Text(21, 0, 1) + t.Text(21, 79, 1) + t.Text(22, 11, 1), "║║╦");
}

TEST_F(LogFixture, PercentStandsBeforeTheClosingPercentSign) {
  DrawMainFrame(*t.screen);
  StartLog(*t.screen);
  // The text has 36 characters, so continue mode leaves the column at 38, just behind the percent
  // sign. The number is right-aligned in columns 33 to 35, and the column stays at 38, so the
  // second call overwrites the first number.
  LogLine(*t.screen, "Sortierung der Dateinamen ...      %", kLogContinue);
  LogPercent(*t.screen, 7);
  EXPECT_EQ(t.Text(4, 2, 36), "Sortierung der Dateinamen ...    7 %");
  LogPercent(*t.screen, 100);
  EXPECT_EQ(t.Text(4, 2, 36), "Sortierung der Dateinamen ...  100 %");
  EXPECT_EQ(t.screen->Log().column, 38);
}

}  // namespace
}  // namespace bvx

/*
 * Enters masks and phonetic terms on a small database and checks the list of matching words that
 * follows: its rows, marking, sort orders, cursor movement and the way into a word's documents and
 * back. The keys go through a complete query session in QueryRun, and the tests read the screen
 * left when the script has run out. A list row shows the word from column 2 and its count
 * right-aligned in columns 72 to 77. The last test shrinks the work memory until the word list or
 * the document list no longer fits.
 */
#include "search/word_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "query/work_areas.h"
#include "support/query_fixture.h"

namespace bvx {
namespace {

using test::QueryRun;
using test::TestDocument;

// Reference counts: ab 1, abc 2, abend 3, aber 2, viel 5; record order
// ab, abc, abend, aber, reiseleiter, viel, zeitung.
std::vector<TestDocument> Corpus() {
  // "viel" is in all five documents on purpose: its references are what overflows the small hit
  // area in the message test.
  return {
      {"Alpha", "A.TXT", {"abend", "aber", "abc", "ab", "viel"}},
      {"Beta", "B.TXT", {"abend", "aber", "viel"}},
      {"Gamma", "G.TXT", {"abend", "viel"}},
      {"Delta", "D.TXT", {"abc", "viel"}},
      {"Epsilon", "E.TXT", {"viel", "reiseleiter", "zeitung"}},
  };
}

// The word list rows as "word count".
std::vector<std::string> WordRows(const QueryRun& run) {
  std::vector<std::string> rows;
  for (int row = 4; row <= 19; ++row) {
    std::string word = run.Text(row, 2, 50);
    // On a blank row npos + 1 wraps to 0 and the string becomes empty, which ends the loop at the
    // first unused row.
    word.erase(word.find_last_not_of(' ') + 1);
    if (word.empty()) break;
    std::string count = run.Text(row, 72, 6);
    count.erase(0, count.find_first_not_of(' '));
    rows.push_back(word + " " + count);
  }
  return rows;
}

// The marking of the match uses the same XOR as the selection bar.
uint8_t Inverted() { return kColourScheme.normal ^ kColourScheme.barMask; }

TEST(WordList, ScreenOfAMask) {
  QueryRun run("ab*{ENTER}", Corpus());
  EXPECT_FALSE(run.Run());
  EXPECT_EQ(WordRows(run), (std::vector<std::string>{"ab 1", "abc 2", "abend 3", "aber 2"}));
  EXPECT_EQ(run.Text(24, 0, 80),
            "1 Hilfe 2 Alphabetisch 3 Anzahl ↑ 4 Anzahl ↓ 5 Markierung Aus 10 Wortverw. Liste");
  EXPECT_EQ(run.Trimmed(22, 13), "Wort mit Cursortasten auswählen, Anzeigen=RET, Ende=ESC");
  EXPECT_EQ(run.Counter(), "      1 /      4 ");
  EXPECT_EQ(run.MarkerRow(), 0);
  EXPECT_EQ(run.Text(21, 13, 20), "Suchbegriff ist: ab*");
  EXPECT_EQ(run.Tones("click"), 1);
  EXPECT_EQ(run.Tones("error"), 0);
  const Screen& s = *run.system.screen.screen;
  EXPECT_EQ(s.AttributeAt(24, 10), kColourScheme.key);  // the current order
  EXPECT_EQ(s.AttributeAt(24, 25), kColourScheme.help);
  // The first two characters of every word are marked.
  for (int row = 4; row < 8; ++row) {
    // Words start in column 2, so the fixed part "ab" of the mask covers columns 2 and 3, and
    // column 4 must be plain even for the word "ab" itself.
    EXPECT_EQ(s.AttributeAt(row, 2), Inverted());
    EXPECT_EQ(s.AttributeAt(row, 3), Inverted());
    EXPECT_EQ(s.AttributeAt(row, 4), kColourScheme.normal);
  }
}

TEST(WordList, MarkingOfTheMatchAndF5) {
  struct Case {
    const char* keys;
    int row;
    int firstMarked;  // screen column, -1: none
    int marked;
    const char* label;
  };
  // The first marked column is 2 plus the index of the match: "ung" is at index 4 of zeitung, "ei"
  // at index 1 of reiseleiter, whose second "ei" stays plain. reiseleiter also comes before
  // zeitung, the other match of *ei*, and so is in row 4. The F5 label names what the next press
  // will do, hence "Aus" while the marking is on.
  const Case cases[] = {
      {"*ung{ENTER}", 4, 2 + 4, 3, "Markierung Aus"},     // zeitung: the last three
      {"*ei*{ENTER}", 4, 2 + 1, 2, "Markierung Aus"},     // reiseleiter: the first «ei»
      {"!Zeitung{ENTER}", 4, 2, 7, "Markierung Aus"},     // phonetic: the whole word
      {"*ung{ENTER}{F5}", 4, -1, 0, "Markierung An "},
      {"*ung{ENTER}{F5}{F5}", 4, 2 + 4, 3, "Markierung Aus"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    QueryRun run(c.keys, Corpus());
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(run.Text(24, 47, 14), c.label);
    const Screen& s = *run.system.screen.screen;
    // Covers the row up to the count field, so marking that is too long or in the wrong place
    // fails as well as marking that is absent.
    for (int column = 1; column < 72; ++column) {
      const bool marked = c.firstMarked >= 0 && column >= c.firstMarked && column < c.firstMarked + c.marked;
      EXPECT_EQ(s.AttributeAt(c.row, column), marked ? Inverted() : kColourScheme.normal) << column;
    }
  }
}

TEST(WordList, SortOrders) {
  struct Case {
    const char* keys;
    std::vector<std::string> rows;
    int highlightedLabel;  // column of the highlighted sort label
  };
  // Equal counts stay in alphabetical order in both directions. Descending order is therefore not
  // the reverse of ascending: abc comes before aber in both. Pressing the key of the current order
  // again changes nothing.
  const Case cases[] = {
      {"{F3}", {"ab 1", "abc 2", "aber 2", "abend 3"}, 25},
      {"{F4}", {"abend 3", "abc 2", "aber 2", "ab 1"}, 36},
      {"{F3}{F3}", {"ab 1", "abc 2", "aber 2", "abend 3"}, 25},
      {"{F3}{F3}{F2}", {"ab 1", "abc 2", "abend 3", "aber 2"}, 10},
      {"{F4}{F3}", {"ab 1", "abc 2", "aber 2", "abend 3"}, 25},
      {"{DOWN}{DOWN}{F4}", {"abend 3", "abc 2", "aber 2", "ab 1"}, 36},  // back to the first row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    QueryRun run(std::string("ab*{ENTER}") + c.keys, Corpus());
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(WordRows(run), c.rows);
    EXPECT_EQ(run.MarkerRow(), 0);
    const Screen& s = *run.system.screen.screen;
    // These are the label columns of F2, F3 and F4; exactly one of them may be highlighted.
    for (int column : {10, 25, 36})
      EXPECT_EQ(s.AttributeAt(24, column), column == c.highlightedLabel ? kColourScheme.key : kColourScheme.help);
    // The marking follows the words: still the first two characters.
    EXPECT_EQ(s.AttributeAt(4, 3), Inverted());
    // If the match position stayed with the row while the words moved, the marked length could be
    // wrong after a sort.
    EXPECT_EQ(s.AttributeAt(4, 4), kColourScheme.normal);
  }
}

TEST(WordList, ReturnShowsTheDocumentsOfTheWord) {
  {
    QueryRun run("ab*{ENTER}{DOWN}{ENTER}", Corpus());
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(run.ListRows(), (std::vector<std::string>{"Alpha", "Delta"}));
    EXPECT_EQ(run.Counter(), "      1 /      2 ");
    // The key bar belongs to the document list now: F2 means statistics here, while in the word
    // list it selects alphabetical order.
    EXPECT_EQ(run.Text(24, 8, 11), "2 Statistik");
  }
  {
    // The word is the only search word.
    QueryRun run("ab*{ENTER}{DOWN}{ENTER}{F2}", Corpus());
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(run.Text(6, 7, 16), "abc            2");
    // The bottom frame directly below the first row shows that the statistics hold one word and
    // not the four found by the mask.
    EXPECT_EQ(run.Text(7, 5, 1), "╚");
  }
  {
    // ESC in the document list comes back to the word list as it was.
    QueryRun run("ab*{ENTER}{F4}{DOWN}{DOWN}{ENTER}{ESC}", Corpus());
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(WordRows(run), (std::vector<std::string>{"abend 3", "abc 2", "aber 2", "ab 1"}));
    // In descending order two steps down lead to aber, the third row. Order, marker and counter
    // must all be as they were before the document list was opened.
    EXPECT_EQ(run.MarkerRow(), 2);
    EXPECT_EQ(run.Counter(), "      3 /      4 ");
    EXPECT_EQ(run.Text(24, 8, 14), "2 Alphabetisch");
    EXPECT_EQ(run.system.screen.screen->AttributeAt(24, 36), kColourScheme.key);
  }
  {
    // ESC in the word list: back to the input with the input kept.
    QueryRun run("ab*{ENTER}{ESC}", Corpus());
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(run.Trimmed(22, 13), "Suchbegriff(e) eingeben und RETURN drücken");
    EXPECT_EQ(run.Text(21, 13, 4), "ab* ");
    EXPECT_TRUE(run.ListRows().empty());
  }
}

TEST(WordList, CursorKeys) {
  std::vector<std::string> words;
  // The leading zero makes alphabetical order equal to numeric order; without it w10 would come
  // before w2.
  for (int i = 0; i < 40; ++i) words.push_back("w" + std::string(i < 10 ? "0" : "") + std::to_string(i));
  struct Case {
    const char* keys;
    const char* firstRow;
    int markerRow;
    int beeps;
  };
  // A page is 16 rows. END puts words 24 to 39 on the screen with the marker in row 15, and PGUP
  // from there keeps the marker row and starts at 24 - 16 = 8. HOME goes to the first visible row,
  // and from there to the start of the list. A key that can move neither page nor marker beeps, as
  // does the unused x, but PGUP in the first page still moves the marker up silently.
  const Case cases[] = {
      {"", "w00", 0, 0},
      {"{UP}", "w00", 0, 1},
      {"{DOWN}{DOWN}{UP}", "w00", 1, 0},
      {"{PGDN}", "w16", 0, 0},
      {"{PGDN}{PGDN}{PGDN}", "w32", 0, 1},  // the last page shows 8 words
      {"{END}", "w24", 15, 0},
      {"{END}{DOWN}", "w24", 15, 1},
      {"{END}{HOME}", "w24", 0, 0},
      {"{END}{HOME}{HOME}", "w00", 0, 0},
      {"{END}{PGUP}", "w08", 15, 0},
      {"{DOWN}{PGUP}", "w00", 0, 0},
      {"{PGUP}", "w00", 0, 1},
      {"x", "w00", 0, 1},
      {"{F10}", "w00", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    QueryRun run(std::string("w*{ENTER}") + c.keys, {{"T", "T.TXT", words}});
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(run.Text(4, 2, 3), c.firstRow);
    EXPECT_EQ(run.MarkerRow(), c.markerRow);
    EXPECT_EQ(run.Tones("error"), c.beeps);
  }
}

TEST(WordList, HelpContext) {
  QueryRun run("ab*{ENTER}{F1}", Corpus());
  EXPECT_FALSE(run.Run());
  // The rows are joined so that the help lines can be searched for wherever the box is placed.
  std::string screen;
  for (int row = 0; row < 25; ++row) screen += run.Text(row, 0, 80) + "\n";
  EXPECT_NE(screen.find(" F5                Markierung des Suchbegriffes an / aus"), std::string::npos);
  EXPECT_NE(screen.find("                   Zweimal drücken: Cursor auf erstes Wort"), std::string::npos);
  EXPECT_NE(screen.find("ENDE mit F1"), std::string::npos);
}

// Searches that end with a message instead of a list.
TEST(WordList, Messages) {
  // A work memory whose limits A' and B' are both 9: one word fits in the
  // operand area, a list of 5 documents does not fit the hit area.
  const int32_t prefixBytes = test::WriteTestDatabase(test::MakeTempDir("probe"), "P", Corpus()).prefixTableBytes;
  // The size is found by asking ComputeWorkAreas, so the test need not repeat its formula. A null
  // pointer is enough because just the limits are read here.
  int32_t tight = 0;
  for (int32_t size = 300; size < 1000 && tight == 0; ++size)
    if (ComputeWorkAreas(WorkMemory{nullptr, size}, prefixBytes).limitA == 9) tight = size;
  // Without a match tight would stay 0, and the two cases that depend on it would run with no work
  // memory.
  ASSERT_NE(tight, 0);

  struct Case {
    const char* keys;
    int32_t workSize;
    const char* message;
    int errorTones;
  };
  // With limits of 9 bytes, the four words of ab* at seven bytes each do not fit, so the scan
  // itself fails. vie* finds one word, which fits, and the failure comes with the second ENTER:
  // five references of two bytes need 10. The two messages differ accordingly. The {ASYNC}{ESC}
  // case ends at the prompt without an error tone.
  const Case cases[] = {
      {"abq*{ENTER}", 200000, "Kein passender Eintrag gefunden", 1},
      {"*xyz*{ENTER}", 200000, "Kein passender Eintrag gefunden", 1},
      {"!q{ENTER}", 200000, "Kein passender Eintrag gefunden", 1},
      {"*ung{ENTER}{ASYNC}{ESC}", 200000, "Suchbegriff(e) eingeben und RETURN drücken", 0},
      {"ab*{ENTER}", tight, "Zu wenig Speicherplatz für alle Verweise", 1},
      {"vie*{ENTER}{ENTER}", tight, "Zu wenig Speicherplatz für Verweise. Taste drücken ...", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    QueryRun run(c.keys, Corpus(), 0, c.workSize);
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(run.Trimmed(22, 13), c.message);
    EXPECT_EQ(run.Tones("error"), c.errorTones);
  }
}

}  // namespace
}  // namespace bvx

/*
 * Checks the document list, for the hits of a search and for all documents, by playing key scripts
 * against a whole query. Each test hands a script and its documents to QueryRun, runs it until the
 * keys are used up, and then reads what is left: rows, marker, counter, labels and error tones.
 * The keys alle{ENTER} open the hit list, {F3} the list of all documents.
 */
#include "viewer/document_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "support/query_fixture.h"

namespace bvx {
namespace {

using test::QueryRun;
using test::TestDocument;

std::string Title(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "Dok %02d", n);
  return text;
}

// Every document holds the word alle, so one search hits them all, and entry i carries Title(i),
// which ties a row to its index.
std::vector<TestDocument> Numbered(int count) {
  std::vector<TestDocument> documents;
  for (int i = 0; i < count; ++i) documents.push_back({Title(i), "F" + std::to_string(i) + ".TXT", {"alle"}});
  return documents;
}

std::string Repeat(const std::string& keys, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += keys;
  return out;
}

// top is the index of the first visible entry, row the marker's place on a page of 16. With 40
// entries, 20 times {DOWN} takes 15 presses to reach row 15 and five to scroll, giving top 5.
// {PGDN} keeps the row if it can; from top 16, row 10, that would need entry 42, so the last full
// page from 24 is shown with the marker on row 15.
TEST(DocumentList, Paging) {
  struct Case {
    const char* name;
    int total;
    std::string keys;
    int top;
    int row;
    int beeps;
  };
  const Case cases[] = {
      {"one entry", 1, "{DOWN}{UP}{PGDN}{PGUP}{END}", 0, 0, 4},
      {"sixteen: page keys beep", 16, "{PGDN}{PGUP}", 0, 0, 2},
      {"sixteen: end", 16, "{END}", 0, 15, 0},
      {"forty: page down keeps the row", 40, Repeat("{DOWN}", 5) + "{PGDN}", 16, 5, 0},
      {"forty: second page down", 40, Repeat("{DOWN}", 5) + "{PGDN}{PGDN}", 32, 5, 0},
      {"forty: third page down beeps", 40, Repeat("{DOWN}", 5) + "{PGDN}{PGDN}{PGDN}", 32, 5, 1},
      {"forty: page down past the end", 40, Repeat("{DOWN}", 5) + "{PGDN}" + Repeat("{DOWN}", 5) + "{PGDN}", 24,
       15, 0},
      {"forty: page up to the top", 40, Repeat("{DOWN}", 5) + "{PGUP}", 0, 0, 0},
      {"forty: scrolling down", 40, Repeat("{DOWN}", 20), 5, 15, 0},
      {"forty: scrolling back up", 40, Repeat("{DOWN}", 20) + Repeat("{UP}", 17), 3, 0, 0},
      {"forty: up at the very top beeps", 40, "{UP}", 0, 0, 1},
      {"forty: down at the end beeps", 40, "{END}{DOWN}", 24, 15, 1},
      {"home once: first row of the page", 40, Repeat("{DOWN}", 20) + "{HOME}", 5, 0, 0},
      {"home twice in a row: first entry", 40, Repeat("{DOWN}", 20) + "{HOME}{HOME}", 0, 0, 0},
      {"home twice with a key between", 40, Repeat("{DOWN}", 20) + "{HOME}{DOWN}{HOME}", 5, 0, 0},
      {"enter opens the viewer, escape comes back", 3, "{DOWN}{ENTER}{ESC}", 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QueryRun run("alle{ENTER}" + c.keys, Numbered(c.total));
    EXPECT_FALSE(run.Run());
    const std::vector<std::string> rows = run.ListRows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), Title(c.top));
    // The last page may be short: with top 32 of 40 only eight rows are filled.
    EXPECT_EQ(static_cast<int>(rows.size()), std::min(16, c.total - c.top));
    EXPECT_EQ(run.MarkerRow(), c.row);
    char counter[32];
    // The counter counts from one: top 32 and row 5 give entry 38.
    std::snprintf(counter, sizeof counter, " %6d / %6d ", c.top + c.row + 1, c.total);
    EXPECT_EQ(run.Counter(), counter);
    EXPECT_EQ(run.Tones("error"), c.beeps);
  }
}

// List rows start at screen row 4, so after one {DOWN} the arrows stand in row 5 and row 4 must
// have its plain border.
TEST(DocumentList, ScreenOfTheHitList) {
  QueryRun run("alle{ENTER}{DOWN}", Numbered(3));
  EXPECT_FALSE(run.Run());
  const Screen& s = *run.system.screen.screen;
  EXPECT_EQ(run.Text(5, 0, 1), "►");
  EXPECT_EQ(run.Text(5, 79, 1), "◄");
  EXPECT_EQ(s.AttributeAt(5, 0), kColourScheme.key);
  EXPECT_EQ(run.Text(4, 0, 1), "║");
  EXPECT_EQ(s.AttributeAt(4, 0), kColourScheme.normal);
  EXPECT_EQ(run.Text(20, 40, 12), "════════════");
  EXPECT_EQ(run.Trimmed(22, 13), "Dokument mit Cursortasten auswählen, Anzeigen=RET, Ende=ESC");
  EXPECT_EQ(s.AttributeAt(22, 13), kColourScheme.hint);
  EXPECT_EQ(run.Text(24, 8, 11), "2 Statistik");
  EXPECT_EQ(run.Text(24, 32, 11), "7 Dateien  ");
  EXPECT_EQ(run.Text(24, 44, 6), "8 Info");
  EXPECT_EQ(run.Text(24, 51, 10), "9 Sortiert");
  EXPECT_EQ(run.Text(24, 62, 18), "10 Fundstell.Liste");
}

TEST(DocumentList, HelpOfBothModes) {
  struct Case {
    const char* keys;
    const char* f2Line;
    bool hasF10;
  };
  for (const Case& c : {Case{"alle{ENTER}{F1}", " F2                Wortstatistik anzeigen", true},
                        Case{"{F3}{F1}", " F2                Dokument / Dateiname suchen", false}}) {
    SCOPED_TRACE(c.keys);
    QueryRun run(c.keys, Numbered(3));
    EXPECT_FALSE(run.Run());
    std::string screen;
    for (int row = 0; row < 25; ++row) screen += run.Text(row, 0, 80) + "\n";
    EXPECT_NE(screen.find(" Taste             Funktion"), std::string::npos);
    EXPECT_NE(screen.find(c.f2Line), std::string::npos);
    EXPECT_EQ(screen.find(" F10               Fundstellenliste ausgeben") != std::string::npos, c.hasF10);
  }
}

// Titles c, a, b in hit order; file names in another order.
std::vector<TestDocument> ThreeTitles() {
  return {{"c", "N2.TXT", {"alle"}}, {"a", "N3.TXT", {"alle"}}, {"b", "N1.TXT", {"alle"}}};
}

// Key 9 names the order it would switch to, so Historik means the list is sorted now. {F7} changes
// to file names and drops an earlier sort: {F9}{F7} shows the hit order N2, N3, N1, while {F7}{F9}
// sorts by file name. The work file exists while the list is sorted and is gone after {ESC}.
TEST(DocumentList, SortingTheHitList) {
  struct Case {
    const char* keys;
    std::vector<std::string> rows;
    const char* orderLabel;  // at column 53
    bool workFile;
  };
  const Case cases[] = {
      {"{F9}", {"a", "b", "c"}, "Historik", true},
      {"{F9}{F9}", {"c", "a", "b"}, "Sortiert", false},
      {"{F9}{F7}", {"N2.TXT", "N3.TXT", "N1.TXT"}, "Sortiert", false},
      {"{F7}{F9}", {"N1.TXT", "N2.TXT", "N3.TXT"}, "Historik", true},
      {"{F9}{ESC}", {}, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    QueryRun run(std::string("alle{ENTER}") + c.keys, ThreeTitles());
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(run.ListRows(), c.rows);
    if (!c.rows.empty()) { EXPECT_EQ(run.Text(24, 53, 8), c.orderLabel); }
    EXPECT_EQ(run.system.Exists("$$FL_0.0"), c.workFile);
    EXPECT_EQ(run.Tones("error"), 0);
  }
}

// Unlike in the hit list, {F7} keeps the sorting here: {F3}{F9}{F7} gives N1, N2, N3.
TEST(DocumentList, AllDocumentsModeAndItsOrder) {
  struct Case {
    const char* keys;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"{F3}", {"c", "a", "b"}},
      {"{F3}{F9}", {"a", "b", "c"}},
      {"{F3}{F9}{F7}", {"N1.TXT", "N2.TXT", "N3.TXT"}},
      {"{F3}{F9}{ESC}{F3}", {"a", "b", "c"}},  // the sorted flag of this list stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    QueryRun run(c.keys, ThreeTitles());
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(run.ListRows(), c.rows);
    // Titles have one letter and file names six, so the row length tells which label key 2 must
    // have.
    EXPECT_EQ(run.Text(24, 8, 17), c.rows[0].size() > 1 ? "2 Datei suchen   " : "2 Dokument suchen");
  }
}

TEST(DocumentList, NameFieldViewOfModesTwoAndThree) {
  struct Case {
    int mode;
    const char* row;
  };
  for (const Case& c : {Case{2, "5.3.12.   Brief"}, Case{3, "X5.3.12.  Brief"}}) {
    QueryRun run("alle{ENTER}", {{"Brief", "X50312", {"alle"}}}, c.mode);
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(run.ListRows(), std::vector<std::string>{c.row});
    EXPECT_EQ(run.Text(24, 32, 11), "7 Dokumente");
  }
}

TEST(DocumentList, FileInformation) {
  TestDocument d{"Brief", "BRIEF.TXT", {"alle"}};
  // Date and time are packed as in DOS: years since 1980 from bit 9, month from bit 5, then the
  // day; hours from bit 11, minutes from bit 5, then seconds halved, so the 3 means six seconds.
  d.date = static_cast<uint16_t>((1990 - 1980) << 9 | 3 << 5 | 5);
  d.time = static_cast<uint16_t>(9 << 11 | 7 << 5 | 3);
  d.typeWord = 0x0001;
  d.size = 12345;
  struct Case {
    const char* keys;
    int keyColumn;
  };
  for (const Case& c : {Case{"alle{ENTER}{F8}", 44}, Case{"{F3}{F8}", 55}}) {
    SCOPED_TRACE(c.keys);
    QueryRun run(c.keys, {d});
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(run.Text(11, 18, 10), "Datei-Info");
    EXPECT_EQ(run.Text(12, 10, 3), "╠══");
    EXPECT_EQ(run.Text(12, 35, 1), "╣");
    EXPECT_EQ(run.Text(13, 12, 19), "Name    : BRIEF.TXT");
    EXPECT_EQ(run.Text(14, 12, 15), "Datentyp: Tarvo");
    EXPECT_EQ(run.Text(15, 12, 15), "Größe   : 12345");
    EXPECT_EQ(run.Text(16, 12, 20), "Datum   : 05.03.1990");
    EXPECT_EQ(run.Text(17, 12, 15), "Uhrzeit : 09:07");
    EXPECT_EQ(run.system.screen.screen->AttributeAt(24, c.keyColumn + 2), kColourScheme.key);
  }
}

}  // namespace
}  // namespace bvx

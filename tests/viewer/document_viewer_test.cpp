/*
 * Checks the viewer for one document's text by running a whole query on a sample database and
 * reading the screen left behind. ViewerRun builds the database from the sample documents,
 * optionally damages its files, and plays the key script; the tests then compare rows, colours,
 * counter, key labels and error tones. A word with {ENTER}{ENTER} opens the first hit with its
 * words marked, {F3}{ENTER} the first of all documents with nothing marked. Screen rows count from
 * 0, with the text in rows 4 to 19 and columns 1 to 78, while document lines count from 1.
 */
#include "viewer/document_viewer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "document/document_entry.h"
#include "support/query_fixture.h"
#include "support/sample_database.h"
#include "support/sample_documents.h"

namespace bvx {
namespace {

using test::SampleDocument;

constexpr uint8_t kNormal = kColourScheme.normal;
constexpr uint8_t kMarked = kColourScheme.input;
constexpr uint8_t kHelp = kColourScheme.help;

std::string Repeat(const std::string& keys, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += keys;
  return out;
}

// Takes lines without their ends: CR LF is added here and shows up as two symbols once control
// characters are switched on.
SampleDocument Ascii(const std::string& fileName, const std::vector<std::string>& lines) {
  SampleDocument d;
  d.fileName = fileName;
  d.title = "Titel " + fileName;
  for (const std::string& line : lines) d.lines.push_back(line + "\r\n");
  return d;
}

SampleDocument Numbered(const std::string& fileName, int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back("Zeile " + std::to_string(i));
  return Ascii(fileName, lines);
}

// The query over a database built from `documents` with the archive
// library, run until the script runs out.
struct ViewerRun {
  // The order matters: run is made without documents, the database is built in its directory, and
  // damage changes the finished files before Run() opens them. The checks are EXPECT because
  // gtest's ASSERT macros return from the function and cannot stand in a constructor.
  ViewerRun(const std::string& script, const std::vector<SampleDocument>& documents,
            const std::function<void(const std::string& root)>& damage = {})
      : run(script, {}) {
    std::vector<uint8_t> memory(64000);
    EXPECT_TRUE(test::BuildSampleDatabase(*run.system.dos, "C:\\TEST", documents, memory).ok());
    if (damage) damage(run.system.root);
    EXPECT_FALSE(run.Run());
  }
  uint8_t Attribute(int row, int column) const { return run.system.screen.screen->AttributeAt(row, column); }
  // Attributes of `count` cells of a list row from screen column `column`.
  std::vector<uint8_t> Attributes(int row, int column, int count) const {
    std::vector<uint8_t> out;
    for (int i = 0; i < count; ++i) out.push_back(Attribute(4 + row, column + i));
    return out;
  }
  // Trailing blanks are cut, so tests that care about them read cells with Text() or Attributes().
  std::string Row(int row) const { return run.Trimmed(4 + row, 1); }
  std::string Counter() const { return run.Counter(); }
  std::string Columns() const { return run.Text(20, 13, 25); }
  std::string Whole() const {
    std::string out;
    for (int row = 0; row < 25; ++row) out += run.Text(row, 0, 80) + "\n";
    return out;
  }
  test::QueryRun run;
};

std::string CounterText(int marked, int lines) {
  char text[32];
  std::snprintf(text, sizeof text, " %6d / %6d ", marked, lines);
  return text;
}

// Spells out runs of equal attributes: {kMarked, 5}, {kNormal, 2} gives seven values, five marked
// and two normal.
std::vector<uint8_t> Cells(std::initializer_list<std::pair<uint8_t, int>> runs) {
  std::vector<uint8_t> out;
  for (const auto& [attribute, count] : runs) out.insert(out.end(), static_cast<size_t>(count), attribute);
  return out;
}

std::string FrameLine(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += "═";
  return out;
}

TEST(DocumentViewer, ScreenOfATenLineDocument) {
  ViewerRun v("zeile{ENTER}{ENTER}{PGDN}{PGUP}{END}", {Numbered("ZEHN.TXT", 10)});
  EXPECT_EQ(v.run.Tones("error"), 2);  // PgDn and PgUp on a single page
  EXPECT_EQ(v.Counter(), CounterText(10, 10));
  EXPECT_EQ(v.run.MarkerRow(), 9);
  EXPECT_EQ(v.Row(0), "Zeile 1");
  EXPECT_EQ(v.Row(9), "Zeile 10");
  EXPECT_EQ(v.Row(10), "");
  EXPECT_EQ(v.Attributes(0, 1, 7), Cells({{kMarked, 5}, {kNormal, 2}}));
  EXPECT_EQ(v.run.Text(3, 0, 12), "╠ZEHN.TXT═══");
  EXPECT_EQ(v.Attribute(3, 1), kHelp);
  EXPECT_EQ(v.run.Text(3, 41, 1), "╩");
  EXPECT_EQ(v.Columns(), FrameLine(25));
  EXPECT_EQ(v.run.Trimmed(22, 13), "Blättern mit Cursortasten, Ende=ESC");
  EXPECT_EQ(v.run.Text(24, 0, 80), "1 Hilfe 2 Statistik 3 Vor 4 Rück 5 Zeile 6 Referenz    8 Info 9 Alles 10 Ausgabe");
}

TEST(DocumentViewer, ScrollKeysOnSixtyFourLines) {
  struct Case {
    const char* name;
    std::string keys;
    int top;  // line number (from 1) in the first row
    int row;
    int beeps;
  };
  const Case cases[] = {
      {"down to the last row", Repeat("{DOWN}", 15), 1, 15, 0},
      {"down scrolls at the last row", Repeat("{DOWN}", 16), 2, 15, 0},
      {"up scrolls back at the first row", Repeat("{DOWN}", 17) + Repeat("{UP}", 17), 1, 0, 0},
      {"up at the top beeps", "{UP}", 1, 0, 1},
      {"page down keeps the row", "{DOWN}{DOWN}{PGDN}", 17, 2, 0},
      {"page down three times", "{DOWN}{DOWN}" + Repeat("{PGDN}", 3), 49, 2, 0},
      {"page down beyond the last page beeps", "{DOWN}{DOWN}" + Repeat("{PGDN}", 4), 49, 2, 1},
      {"page down near the end shows the last page", "{F5}{CTRL-ENTER}49{ENTER}{PGDN}", 49, 15, 0},
      {"page up to the top goes to the first row", "{DOWN}{DOWN}{DOWN}{PGUP}", 1, 0, 0},
      {"page up from the end", "{END}{PGUP}", 33, 15, 0},
      {"page up at line 1 beeps", "{PGUP}", 1, 0, 1},
      {"end", "{END}", 49, 15, 0},
      {"down at the last line beeps", "{END}{DOWN}", 49, 15, 1},
      {"home once: first row of the page", "{END}{HOME}", 49, 0, 0},
      {"home twice: first line", "{END}{HOME}{HOME}", 1, 0, 0},
      {"home, another key, home", "{END}{HOME}{DOWN}{HOME}", 49, 0, 0},
      {"enter at column 0 does nothing", "{ENTER}", 1, 0, 0},
      {"keys without function beep", "x{INS}{F7}", 1, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerRun v("zeile{ENTER}{ENTER}" + c.keys, {Numbered("VIER.TXT", 64)});
    EXPECT_EQ(v.Row(0), "Zeile " + std::to_string(c.top));
    EXPECT_EQ(v.run.MarkerRow(), c.row);
    EXPECT_EQ(v.Counter(), CounterText(c.top + c.row, 64));
    EXPECT_EQ(v.run.Tones("error"), c.beeps);
    // Rows that came in by scrolling are marked like the others.
    EXPECT_EQ(v.Attribute(4 + 15, 1), kMarked);
    EXPECT_EQ(v.Attribute(4, 1), kMarked);
  }
}

TEST(DocumentViewer, JumpToALine) {
  struct Case {
    const char* name;
    std::string keys;
    int top;
    int row;
    int beeps;
  };
  const Case cases[] = {
      {"the last line through the line index", "{F5}{CTRL-ENTER}64{ENTER}", 56, 8, 0},
      {"a line below 8 in its own row", "{F5}{CTRL-ENTER}5{ENTER}", 1, 4, 0},
      {"the preset is the marked line", "{DOWN}{DOWN}{F5}{ENTER}", 1, 2, 0},
      {"line 0 and 65 beep and keep the field", "{F5}{CTRL-ENTER}65{ENTER}{CTRL-ENTER}0{ENTER}{CTRL-ENTER}x{ENTER}{ESC}",
       1, 0, 3},
      {"a valid number after a wrong one", "{F5}{CTRL-ENTER}99{ENTER}{CTRL-ENTER}30{ENTER}", 22, 8, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerRun v("zeile{ENTER}{ENTER}" + c.keys, {Numbered("VIER.TXT", 64)});
    EXPECT_EQ(v.Row(0), "Zeile " + std::to_string(c.top));
    EXPECT_EQ(v.run.MarkerRow(), c.row);
    EXPECT_EQ(v.Counter(), CounterText(c.top + c.row, 64));
    EXPECT_EQ(v.run.Tones("error"), c.beeps);
    EXPECT_EQ(v.Attribute(24, 35), kHelp);  // the label of key 5 is back
  }
  ViewerRun shortPage("zeile{ENTER}{ENTER}{F5}{CTRL-ENTER}64{ENTER}", {Numbered("VIER.TXT", 64)});
  EXPECT_EQ(shortPage.Row(8), "Zeile 64");
  EXPECT_EQ(shortPage.Row(9), "");
  // Scrolling back into a short page makes it grow by the new first row.
  ViewerRun grown("zeile{ENTER}{ENTER}{F5}{CTRL-ENTER}64{ENTER}" + Repeat("{UP}", 9) + Repeat("{DOWN}", 10),
                  {Numbered("VIER.TXT", 64)});
  EXPECT_EQ(grown.Row(0), "Zeile 55");
  EXPECT_EQ(grown.Row(9), "Zeile 64");
  EXPECT_EQ(grown.Row(10), "");
  EXPECT_EQ(grown.run.MarkerRow(), 9);
  EXPECT_EQ(grown.run.Tones("error"), 1);
  // The script stops with the number field open, so its prompt, the typed digits and the lit label
  // of key 5 can be read.
  ViewerRun field("zeile{ENTER}{ENTER}{F5}{CTRL-ENTER}12", {Numbered("VIER.TXT", 64)});
  EXPECT_EQ(field.run.Trimmed(22, 13), "Zeilennummer eingeben und RETURN drücken, ESC = Abbruch");
  EXPECT_EQ(field.run.Text(20, 60, 6), "12    ");
  EXPECT_EQ(field.Attribute(20, 60), kHelp);
  EXPECT_EQ(field.Attribute(24, 35), kColourScheme.key);
}

// Two ways of matching: from the hit list whole words count whatever their case, so Haus and the
// haus before the hyphen are marked but not rathaus. After {F2} the exact characters count
// anywhere in a word, so rathaus is marked and Haus is not.
TEST(DocumentViewer, WholeWordsInTheHitListExactWordsAfterASearch) {
  const std::vector<SampleDocument> documents = {Ascii("HAUS.TXT", {platform::Cp437("Das Haus, die haus-tür und das rathaus")})};
  // Columns on screen: "Haus" 5..8, "haus" of "haus-tür" 15..18, "-" 19, "haus" of "rathaus" 35..38.
  ViewerRun hits("haus{ENTER}{ENTER}", documents);
  EXPECT_EQ(hits.Attributes(0, 1, 38),
            Cells({{kNormal, 4}, {kMarked, 4}, {kNormal, 6}, {kMarked, 4}, {kNormal, 16}, {kNormal, 4}}));
  ViewerRun searched("{F3}{ENTER}{F2}haus{ENTER}", documents);
  EXPECT_EQ(searched.Attributes(0, 1, 38),
            Cells({{kNormal, 4}, {kNormal, 4}, {kNormal, 6}, {kMarked, 4}, {kNormal, 16}, {kMarked, 4}}));
  EXPECT_EQ(searched.run.Text(24, 20, 12), "3 Vor 4 Rück");
  EXPECT_EQ(searched.run.Tones("error"), 0);  // the search found the hit on the marked line
  EXPECT_EQ(searched.run.Text(21, 13, 10), "          ");
  // Nothing is marked in a document opened from all documents.
  ViewerRun plain("haus{ENTER}{ESC}{F3}{ENTER}{F3}", documents);
  EXPECT_EQ(plain.Attributes(0, 1, 38), Cells({{kNormal, 38}}));
  EXPECT_EQ(plain.run.Tones("error"), 1);
  EXPECT_EQ(plain.run.Text(24, 20, 6), "      ");
}

TEST(DocumentViewer, WordSplitOverTwoLines) {
  std::vector<std::string> lines = {"Anfang"};
  for (int i = 2; i <= 25; ++i) lines.push_back("Text " + std::to_string(i));
  lines.push_back("Wir haben Ver-");    // line 26
  lines.push_back("stand genug.");      // line 27
  for (int i = 28; i <= 35; ++i) lines.push_back("Schluss " + std::to_string(i));
  lines.push_back("Mit Verstand");      // line 36
  for (int i = 37; i <= 40; ++i) lines.push_back("Ende " + std::to_string(i));
  const std::vector<SampleDocument> documents = {Ascii("SPLIT.TXT", lines)};
  struct Case {
    const char* name;
    std::string keys;
    int marked;
    int row;
    int beeps;
  };
  const Case cases[] = {
      {"F3 finds the split word", "{F3}", 26, 8, 0},
      {"F3 then the whole word", "{F3}{F3}", 36, 8, 0},
      {"F3 on the last hit beeps", "{F3}{F3}{F3}", 36, 8, 1},
      {"F4 back to the split word", "{F3}{F3}{F4}", 26, 8, 0},
      {"F4 before the first hit beeps", "{F3}{F4}", 26, 8, 1},
      {"F3 to a hit on the page moves the marker", "{F5}{CTRL-ENTER}20{ENTER}{F3}", 26, 14, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerRun v("verstand{ENTER}{ENTER}" + c.keys, documents);
    EXPECT_EQ(v.Counter(), CounterText(c.marked, 40));
    EXPECT_EQ(v.run.MarkerRow(), c.row);
    EXPECT_EQ(v.run.Tones("error"), c.beeps);
    EXPECT_EQ(v.run.Text(24, 20, 5), "3 Vor");
    EXPECT_EQ(v.Attribute(24, 22), kHelp);
  }
  ViewerRun split("verstand{ENTER}{ENTER}{F3}", documents);
  EXPECT_EQ(split.Row(8), "Wir haben Ver-");
  EXPECT_EQ(split.Attributes(8, 1, 15), Cells({{kNormal, 10}, {kMarked, 4}, {kNormal, 1}}));
  EXPECT_EQ(split.Attributes(9, 1, 7), Cells({{kMarked, 5}, {kNormal, 2}}));
  // Drawn upwards: the row above the split comes in by scrolling back.
  ViewerRun upwards("verstand{ENTER}{ENTER}{F5}{CTRL-ENTER}35{ENTER}" + Repeat("{UP}", 9), documents);
  EXPECT_EQ(upwards.Row(0), "Wir haben Ver-");
  EXPECT_EQ(upwards.Attributes(0, 11, 4), Cells({{kMarked, 4}}));
  EXPECT_EQ(upwards.Attributes(1, 1, 6), Cells({{kMarked, 5}, {kNormal, 1}}));
  // Drawn downwards: the second half comes in as the new last row.
  ViewerRun downwards("verstand{ENTER}{ENTER}" + Repeat("{DOWN}", 26), documents);
  EXPECT_EQ(downwards.Row(14), "Wir haben Ver-");
  EXPECT_EQ(downwards.Attributes(14, 11, 4), Cells({{kMarked, 4}}));
  EXPECT_EQ(downwards.Attributes(15, 1, 6), Cells({{kMarked, 5}, {kNormal, 1}}));
}

// {RIGHT} and {LEFT} shift by the 78 visible columns, with CTRL by one. Shifting right is refused
// once the end of the longest row is in view: at offset 156 the window reaches column 234, beyond
// the 200 characters. A left step larger than the offset stops at 0 without a beep; only a press
// at 0 beeps.
TEST(DocumentViewer, HorizontalScrolling) {
  const std::string line = std::string(100, 'x') + " haus " + std::string(94, 'y');  // 200 characters
  struct Case {
    const char* name;
    std::string keys;
    int offset;
    int beeps;
  };
  const Case cases[] = {
      {"right by 78", "{RIGHT}", 78, 0},
      {"right twice", "{RIGHT}{RIGHT}", 156, 0},
      {"right beyond the longest row beeps", "{RIGHT}{RIGHT}{RIGHT}", 156, 1},
      {"left back", "{RIGHT}{LEFT}", 0, 0},
      {"left at column 0 beeps", "{LEFT}{CTRL-LEFT}", 0, 2},
      {"one column right", "{CTRL-RIGHT}", 1, 0},
      {"one column left", "{RIGHT}{CTRL-LEFT}", 77, 0},
      {"left stops at 0", "{CTRL-RIGHT}{LEFT}", 0, 0},
      {"return to column 0", "{RIGHT}{RIGHT}{ENTER}", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerRun v("haus{ENTER}{ENTER}" + c.keys, {Ascii("LANG.TXT", {line, "kurz"})});
    EXPECT_EQ(v.run.Tones("error"), c.beeps);
    std::string expected = line.substr(static_cast<size_t>(c.offset), 78);
    while (!expected.empty() && expected.back() == ' ') expected.pop_back();
    EXPECT_EQ(v.Row(0), expected);
    if (c.offset == 0) {
      EXPECT_EQ(v.Columns(), FrameLine(25));
    } else {
      const std::string columns = " Spalte " + std::to_string(c.offset + 1) + " - " + std::to_string(c.offset + 78) + " ";
      EXPECT_EQ(v.run.Text(20, 13, static_cast<int>(columns.size())), columns);
      EXPECT_EQ(v.Attribute(20, 13), kHelp);
      EXPECT_EQ(v.run.Text(20, 37, 1), "═");
    }
    // The hit at text column 101 follows the offset.
    const int column = 1 + 101 - c.offset;
    // At offset 78 the hit starts at screen column 24, at offset 77 at column 25. At 0, 1 and 156
    // it lies outside the window, so the check is skipped.
    if (column >= 1 && column + 3 <= 78) { EXPECT_EQ(v.Attributes(0, column, 4), Cells({{kMarked, 4}})); }
  }
  // No row is wider than eight characters, so even one column to the right is refused.
  ViewerRun shortRows("zeile{ENTER}{ENTER}{RIGHT}{CTRL-RIGHT}", {Numbered("ZEHN.TXT", 10)});
  EXPECT_EQ(shortRows.run.Tones("error"), 2);
  EXPECT_EQ(shortRows.Columns(), FrameLine(25));
}

TEST(DocumentViewer, LinesLongerThanASlotAreShownCut) {
  const std::string line(3000, 'k');
  ViewerRun v("{F3}{ENTER}" + Repeat("{RIGHT}", 27), {Ascii("RIESE.TXT", {line})});
  EXPECT_EQ(v.run.Tones("error"), 1);  // the 27th: 2047 characters are held
  // 26 steps of 78 give offset 2028, which leaves 19 of the 2047 held characters to show.
  EXPECT_EQ(v.run.Text(20, 13, 20), " Spalte 2029 - 2106 ");
  EXPECT_EQ(v.Row(0), std::string(19, 'k'));
}

TEST(DocumentViewer, HitSearchMovesTheOffsetToTheHit) {
  const std::string line = std::string(150, 'x') + " ziel";
  ViewerRun v("ziel{ENTER}{ENTER}{F3}", {Ascii("WEIT.TXT", {"erste Zeile", line})});
  EXPECT_EQ(v.Counter(), CounterText(2, 2));
  EXPECT_EQ(v.run.Text(20, 13, 17), " Spalte 122 - 199");  // hit at 151, offset 151 - 30
  EXPECT_EQ(v.Attributes(1, 1 + 151 - 121, 4), Cells({{kMarked, 4}}));
}

TEST(DocumentViewer, DocumentKinds) {
  SampleDocument tarvo;
  tarvo.fileName = "BRIEF.TVX";
  tarvo.title = "Tarvo";
  tarvo.typeWord = 0x0001;
  tarvo.header = "TVX";
  tarvo.header.push_back('\0');
  // The literals hold zero bytes, so their lengths are passed; otherwise the string would end at
  // the first zero. They are split into pieces because a hex escape takes in all hex digits that
  // follow: \x0D with AAA directly behind it would be read as one number.
  tarvo.lines = {std::string("\x00\x0D" "AAAH\x03\x03" "a\xFF\x03-\x00\x07" "b", 15),
                 std::string("\x00\x08" "AAAab\x1C" "cd", 10)};
  ViewerRun t("{F3}{ENTER}{F9}", {tarvo});
  EXPECT_EQ(t.Row(0), "H a---b");
  EXPECT_EQ(t.Row(1), "ab-cd");
  EXPECT_EQ(t.run.Tones("error"), 0);  // F9 does nothing on TARVO
  EXPECT_EQ(t.run.Text(24, 62, 7), "9      ");

  SampleDocument word;
  word.fileName = "BRIEF.DOC";
  word.title = "Word";
  word.typeWord = 0x00C3;
  word.header = std::string(128, '\0');
  word.header[0] = '\x31';
  word.header[1] = '\xBE';
  word.lines = {"Ein Word-Dokument\r\n", "zweite Zeile ohne Ende"};
  word.tail = "Rest";
  ViewerRun w("{F3}{ENTER}", {word});
  EXPECT_EQ(w.Row(0), "Ein Word-Dokument");
  EXPECT_EQ(w.Row(1), "zweite Zeile ohne Ende");
  // The header bytes and the tail behind the text do not count as lines, while the last line
  // counts although it has no line end.
  EXPECT_EQ(w.Counter(), CounterText(1, 2));
}

TEST(DocumentViewer, DbaseFieldRuler) {
  // The control character switch of the ASCII document stays on; the
  // record still shows exactly its fields.
  const std::vector<SampleDocument> documents = {Ascii("A.TXT", {"A\tB"}), test::KundenDbase()};
  // The same {F9} turns control characters on in the first document and the field ruler on in the
  // second, where it takes the place of the heading in row 3.
  ViewerRun v("{F3}{ENTER}{F9}{ESC}{DOWN}{ENTER}{F9}", documents);
  EXPECT_EQ(v.Row(0), " Meier    Bonn");
  EXPECT_EQ(v.run.Text(4, 16, 1), " ");
  EXPECT_EQ(v.run.Text(3, 1, 17), "*NAME#### ORT##  ");
  EXPECT_EQ(v.Attribute(3, 1), kHelp);
  EXPECT_EQ(v.run.Text(24, 62, 7), "9 Fld -");
  // A second {F9} takes the ruler away again, and the file name returns to row 3.
  ViewerRun off("{F3}{DOWN}{ENTER}{F9}{F9}", documents);
  EXPECT_EQ(off.run.Text(3, 0, 12), "╠KUNDEN.DBF═");
  EXPECT_EQ(off.run.Text(24, 62, 7), "9 Fld +");
  ViewerRun help("{F3}{DOWN}{ENTER}{F1}", documents);
  EXPECT_NE(help.Whole().find("F9              Feldbezeichnungen Ein- / Ausblenden"), std::string::npos);
}

// The tab is left out of the plain text. With control characters on, tab, CR and LF appear as the
// code page 437 symbols ○, ♪ and ◙. Key 9 names the view it leads to, so Alles stands there while
// they are hidden.
TEST(DocumentViewer, ControlCharacters) {
  const std::vector<SampleDocument> documents = {Ascii("A.TXT", {"A\tB"}), Ascii("C.TXT", {"C\tD"})};
  ViewerRun hidden("{F3}{ENTER}", documents);
  EXPECT_EQ(hidden.Row(0), "AB");
  EXPECT_EQ(hidden.run.Text(24, 62, 7), "9 Alles");
  ViewerRun shown("{F3}{ENTER}{F9}", documents);
  EXPECT_EQ(shown.Row(0), "A○B♪◙");
  EXPECT_EQ(shown.run.Text(24, 62, 7), "9 Text ");
  // The switch holds for the next document of the query.
  ViewerRun next("{F3}{ENTER}{F9}{ESC}{DOWN}{ENTER}", documents);
  EXPECT_EQ(next.Row(0), "C○D♪◙");
  EXPECT_EQ(next.run.Text(24, 62, 7), "9 Text ");
}

TEST(DocumentViewer, InDocumentSearch) {
  const std::vector<SampleDocument> documents = {Ascii("S.TXT", {"eins", "zwei", "drei zwei"})};
  ViewerRun found("{F3}{ENTER}{F2}zwei{ENTER}", documents);
  EXPECT_EQ(found.Counter(), CounterText(2, 3));
  EXPECT_EQ(found.run.Tones("error"), 0);
  ViewerRun next("{F3}{ENTER}{F2}zwei{ENTER}{F3}{F3}", documents);
  EXPECT_EQ(next.Counter(), CounterText(3, 3));
  EXPECT_EQ(next.run.Tones("error"), 1);
  EXPECT_EQ(next.Attributes(2, 1, 10), Cells({{kNormal, 5}, {kMarked, 4}, {kNormal, 1}}));
  ViewerRun missing("{F3}{ENTER}{F2}vier{ENTER}", documents);
  EXPECT_EQ(missing.run.Tones("error"), 1);
  EXPECT_EQ(missing.Counter(), CounterText(1, 3));
  // Shift+Space stands for a blank inside a phrase.
  ViewerRun phrase("{F3}{ENTER}{F2}drei{SHIFT-SPACE}zwei{ENTER}", documents);
  EXPECT_EQ(phrase.Counter(), CounterText(3, 3));
  EXPECT_EQ(phrase.Attributes(2, 1, 10), Cells({{kMarked, 9}, {kNormal, 1}}));
  // An empty search ends the marking and the hit keys.
  ViewerRun cleared("{F3}{ENTER}{F2}zwei{ENTER}{F2}{CTRL-ENTER}{ENTER}{F3}", documents);
  EXPECT_EQ(cleared.Attributes(1, 1, 4), Cells({{kNormal, 4}}));
  EXPECT_EQ(cleared.run.Text(24, 20, 6), "      ");
  EXPECT_EQ(cleared.run.Tones("error"), 1);
  ViewerRun prompt("{F3}{ENTER}{F2}", documents);
  EXPECT_EQ(prompt.run.Trimmed(22, 13), "Suchbegriff eingeben und RETURN drücken");
  // More words than the table holds: the first 20 are searched, and the user is told.
  ViewerRun many("{F3}{ENTER}{F2}a b c d e f g h i j k l m n o p q r s t zwei{ENTER}", documents);
  EXPECT_EQ(many.run.Trimmed(22, 13), "Maximal 20 Suchworte, die weiteren werden nicht gesucht");
  EXPECT_EQ(many.Attribute(22, 13), kColourScheme.alert);
  EXPECT_EQ(many.Counter(), CounterText(1, 3));  // "zwei" was the 21st word
}

// The box depends on how the document was opened. From the hit list, key 2 shows word statistics
// and the hit keys are listed; from all documents, key 2 searches, and the hit keys appear only
// after a search. The absent texts make sure that lines of the other state are not shown as well.
TEST(DocumentViewer, HelpBoxes) {
  const std::vector<SampleDocument> documents = {Ascii("S.TXT", {"eins"})};
  struct Case {
    const char* name;
    std::string keys;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {"hit list", "eins{ENTER}{ENTER}{F1}",
       {"F2              Wortstatistik anzeigen", "F3              Nächste Fundstelle in diesem Dokument anspringen",
        "F9              Anzeige umschalten: Nur Text / Steuerzeichen", "ENDE mit F1"},
       {"Direktes Suchen"}},
      {"all documents", "{F3}{ENTER}{F1}", {"F2              Direktes Suchen innerhalb dieses Dokumentes"},
       {"Nächste Fundstelle", "Wortstatistik"}},
      {"all documents after a search", "{F3}{ENTER}{F2}eins{ENTER}{F1}",
       {"Direktes Suchen", "F4              Vorherige Fundstelle in diesem Dokument anspringen"},
       {"Wortstatistik"}},
      {"F1 again closes the box", "eins{ENTER}{ENTER}{F1}{F1}", {}, {"ENDE mit F1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerRun v(c.keys, documents);
    const std::string screen = v.Whole();
    for (const std::string& text : c.present) EXPECT_NE(screen.find(text), std::string::npos) << text;
    for (const std::string& text : c.absent) EXPECT_EQ(screen.find(text), std::string::npos) << text;
  }
}

// Both documents contain the word, so the list has two rows and the counter counts documents
// again, not lines. The heading in row 3 must give way to the plain frame of 1 + 40 + 1 + 37 + 1 =
// 80 cells.
TEST(DocumentViewer, EscapeGivesBackTheList) {
  ViewerRun v("zeile{ENTER}{ENTER}{RIGHT}{ESC}", {Numbered("ZEHN.TXT", 10), Numbered("ELF.TXT", 11)});
  EXPECT_EQ(v.run.Text(3, 0, 80), "╠" + FrameLine(40) + "╩" + FrameLine(37) + "╣");
  EXPECT_EQ(v.run.ListRows(), (std::vector<std::string>{"Titel ZEHN.TXT", "Titel ELF.TXT"}));
  EXPECT_EQ(v.run.MarkerRow(), 0);
  EXPECT_EQ(v.Counter(), CounterText(1, 2));
  EXPECT_EQ(v.run.Trimmed(22, 13), "Dokument mit Cursortasten auswählen, Anzeigen=RET, Ende=ESC");
}

TEST(DocumentViewer, HeadingWithTheNameField) {
  // Name display mode 2: the name field and the title, as the list's file names view shows them.
  ViewerRun v("zeile{ENTER}{ENTER}", {Numbered("A1020304.TXT", 3)}, [](const std::string& root) {
    std::fstream mx(std::filesystem::path(root) / "TEST.$MX", std::ios::in | std::ios::out | std::ios::binary);
    // Opening for both reading and writing keeps the rest of the file; output alone would empty
    // it. The stream closes at the end of the lambda, so the changed byte is written before the
    // query runs.
    mx.seekp(1);
    mx.put('\x02');
  });
  CatalogRecord record;
  record.fileName = "A1020304.TXT";
  record.title = "Titel A1020304.TXT";
  const std::string heading = EntryText(record, true, 2);
  // The expected heading comes from EntryText() itself, so this makes sure that it really starts
  // with the name field.
  EXPECT_EQ(heading.substr(0, 10), NameField("A1020304.TXT", 2));
  EXPECT_EQ(v.run.Text(3, 1, static_cast<int>(heading.size())), heading);
}

// The line records themselves damaged (their lengths are not checked at
// open, only the stretches and the line index).
TEST(DocumentViewer, DamagedTextStoreShowsEmptyLines) {
  ViewerRun v("zeile{ENTER}{ENTER}{DOWN}{END}{F3}{F5}{CTRL-ENTER}10{ENTER}",
              {Numbered("ZEHN.TXT", 10)}, [](const std::string& root) {
                const std::filesystem::path tx = std::filesystem::path(root) / "TEST.$TX";
                const auto size = std::filesystem::file_size(tx);
                std::fstream text(tx, std::ios::in | std::ios::out | std::ios::binary);
                text.seekp(9);  // from the second line record on
                // Overwrites exactly up to the old end, so the file keeps its length and only the
                // contents are damaged.
                text << std::string(size - 9, '\xFF');
              });
  EXPECT_EQ(v.Row(0), "");
  EXPECT_EQ(v.Counter(), CounterText(10, 10));
  EXPECT_EQ(v.run.Tones("error"), 1);  // F3: nothing can be found
}

// A damaged line count in the catalog (no document of the text store can
// hold it) never reaches the viewer, where a hit search would walk
// millions of empty lines: the query refuses the database at open.
TEST(DocumentViewer, ALineCountNoStretchCanHoldIsRefusedAtOpen) {
  test::QueryRun run("", {});
  std::vector<uint8_t> memory(64000);
  ASSERT_TRUE(test::BuildSampleDatabase(*run.system.dos, "C:\\TEST", {Numbered("ZEHN.TXT", 10)}, memory).ok());
  std::fstream dc(std::filesystem::path(run.system.root) / "TEST.$DC", std::ios::in | std::ios::out | std::ios::binary);
  dc.seekp(2);
  // The number is stored low byte first, as 0x01312D00. The length is passed because the first
  // byte is zero.
  dc.write("\x00\x2D\x31\x01", 4);  // 20 000 000 lines
  // The bytes must have left the stream's buffer before Run() reads the file.
  dc.close();
  EXPECT_FALSE(run.Run());  // waits for the key after the message
  EXPECT_EQ(run.Trimmed(20, 2), "Die Textdatenbank ist beschädigt (Datei TEST.$DC)");
  EXPECT_EQ(run.Trimmed(21, 2), "Taste drücken ...");
}

}  // namespace
}  // namespace bvx

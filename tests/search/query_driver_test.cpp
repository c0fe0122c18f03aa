/*
 * Plays scripted keystrokes through complete query sessions and compares the resulting screen,
 * tones and open file descriptors with what is expected. A QueryRun is built from a script and a
 * list of documents, optionally with a work memory size; a test may then change files under its
 * root before it calls Run, and reads the screen afterwards. Run is expected to return true when
 * the session ends by itself, after a missing file or SHIFT-F10, and false when the keys run out
 * first. List rows occupy screen rows 4 to 19, input is on row 21, messages on row 22 and the key
 * bar on row 24.
 */
#include "search/query_driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "query/help_texts.h"
#include "screen/frame.h"
#include "support/query_fixture.h"

namespace bvx {
namespace {

using test::QueryRun;
using test::TestDocument;

// Database words are CP437 bytes, while the screen is compared as UTF-8; these two helpers convert
// in either direction.
std::string U8(const std::string& cp437) { return platform::Cp437ToUtf8(cp437); }
std::string Cp(const std::string& utf8) { return platform::Cp437(utf8); }

// Five documents whose words cover the cases of the search syntax.
std::vector<TestDocument> Corpus() {
  // The hit tables below rest on this distribution: haus 0 and 1, garten 1 and 2, baum 3 and 4, a
  // 0, 1 and 3, b 1 to 3, heute 0, 2 and 3, morgen 1 and 2, alle in all five. Neither "x" nor
  // "nix" occurs. Adding or removing one of these words changes the expected lists.
  return {
      {"Titel 0", "D0.TXT", {"haus", Cp("ärger"), "z.b.", "1.000", "meier-schulz", "a", "heute", "alle"}},
      {"Titel 1", "D1.TXT", {"haus", "garten", "a", "b", "morgen", "alle"}},
      {"Titel 2", "D2.TXT", {"garten", "b", "heute", "morgen", "alle"}},
      {"Titel 3", "D3.TXT", {"baum", "a", "b", "heute", "alle"}},
      {"Titel 4", "D4.TXT", {"baum", "alle"}},
  };
}

const char* const kPrompt = "Suchbegriff(e) eingeben und RETURN drücken";

TEST(QueryStart, MissingFileIsReportedAndEveryFileClosed) {
  for (const char* ext : {"$DC", "$DB", "$TX", "$MX", "$WX", "$WB", "$DS", "$DN", "$WT"}) {
    SCOPED_TRACE(ext);
    QueryRun run("{ENTER}", Corpus());
    // The file goes after the constructor has written the complete database and before Run opens
    // it, so exactly one file is missing in each pass.
    std::filesystem::remove(std::filesystem::path(run.system.root) / (std::string("TEST.") + ext));
    // Taken after the fixture is built, so descriptors it holds itself are on both sides of the
    // comparison. Files opened before the missing one was reached must be closed again for the
    // counts to match.
    const int before = test::OpenDescriptorCount();
    EXPECT_TRUE(run.Run());
    EXPECT_EQ(test::OpenDescriptorCount(), before);
    EXPECT_EQ(run.Trimmed(20, 2), std::string("FEHLER: Datei C:\\TEST.") + ext + " nicht gefunden!");
    EXPECT_EQ(run.Trimmed(21, 2), U8(Cp("Taste drücken ...")));
  }
}

TEST(QueryStart, ScreenAndKeyBarByOrigin) {
  struct Case {
    QueryOrigin origin;
    const char* label;
  };
  for (const Case& c : {Case{QueryOrigin::kCommandLine, "Programmende"}, Case{QueryOrigin::kMenu, "-> Hauptmenü"}}) {
    QueryRun run("{SHIFT-F10}", Corpus());
    // The frame's leftover characters make the later key bar checks meaningful: a gap that the
    // query screen did not overwrite would still show a frame line.
    DrawMainFrame(run.system.Scr());  // what the menu leaves behind
    const int before = test::OpenDescriptorCount();
    EXPECT_TRUE(run.Run(c.origin));
    EXPECT_EQ(test::OpenDescriptorCount(), before);
    EXPECT_EQ(run.Text(2, 49, 20), "Aktuelle Datei: TEST");
    EXPECT_EQ(run.Text(21, 2, 8), "Eingabe:");
    EXPECT_EQ(run.Text(22, 2, 8), "Hinweis:");
    EXPECT_EQ(run.Trimmed(22, 13), kPrompt);
    // Column 11 is the divider between the labels in columns 2 to 9 and the field from column 13;
    // it joins the frame lines in rows 20 and 23.
    EXPECT_EQ(run.Text(20, 11, 1), "╦");
    EXPECT_EQ(run.Text(23, 11, 1), "╩");
    EXPECT_EQ(run.Text(24, 0, 8), "1 Hilfe ");  // no frame line left between the entries
    EXPECT_EQ(run.Text(24, 8, 6), "2 UND ");
    EXPECT_EQ(run.Text(24, 15, 18), "3 Dokumente zeigen");
    EXPECT_EQ(run.Text(24, 55, 8), "8 Status");
    EXPECT_EQ(run.Text(24, 64, 16), std::string("↑10 ") + c.label);
  }
}

TEST(QueryInput, F2CyclesTheCombinationMode) {
  struct Case {
    const char* keys;
    const char* shown;
  };
  // The mode starts at UND, so one press gives ODER, two give FREI and three come round to UND
  // again. The blank in "UND " checks that the fourth character of the longer names is erased.
  for (const Case& c : {Case{"{F2}", "ODER"}, Case{"{F2}{F2}", "FREI"}, Case{"{F2}{F2}{F2}", "UND "}}) {
    QueryRun run(c.keys, Corpus());
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(run.Text(24, 10, 4), c.shown) << c.keys;
    // "{F2}" is four characters long, so the length divided by 4 is the number of presses, with
    // one click expected for each.
    EXPECT_EQ(run.Tones("click"), static_cast<int>(std::string(c.keys).size() / 4));
  }
}

// Searches that end in a message on the message line; a refused search
// term is shown as an alert, any other outcome in the normal attribute.
TEST(QuerySearch, Messages) {
  struct Case {
    const char* keys;
    const char* message;  // on row 22 from column 13
    int errorTones;
    uint8_t attribute;
  };
  const uint8_t normal = kColourScheme.normal;
  const uint8_t alert = kColourScheme.alert;
  // Input of blanks or bare operators counts as empty and leaves the prompt. The letters a to o
  // make 15 words, one above the limit of 14. In free mode an unknown word such as x ends in the
  // combination message, whereas the same situation in UND mode opens the statistics window tested
  // further down.
  const Case cases[] = {
      {"   {ENTER}", kPrompt, 1, normal},
      {"&&{ENTER}", kPrompt, 1, normal},
      {"a b c d e f g h i j k l m n o{ENTER}", "Maximal können 14 Worte eingegeben werden", 1, alert},
      {"haus baum{ENTER}", "Wort-Kombination nicht gefunden", 1, normal},
      {"{F2}{F2}a&x{ENTER}", "Wort-Kombination nicht gefunden", 1, normal},
      {"{F2}{F2}^alle{ENTER}", "Wort-Kombination nicht gefunden", 1, normal},
      {"*{ENTER}", "Der Suchbegriff muß mit einem Buchstaben beginnen", 1, alert},
      {"ab cd*{ENTER}", "Suchbegriff darf keine Leerzeichen enthalten", 1, alert},
      {"${ENTER}", "Phonetischer Suchbegriff falsch", 1, alert},
      {"x*{ENTER}", "Kein passender Eintrag gefunden", 1, normal},
      {"!xaver{ENTER}", "Kein passender Eintrag gefunden", 1, normal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    QueryRun run(c.keys, Corpus());
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(run.Trimmed(22, 13), c.message);
    EXPECT_EQ(run.Tones("error"), c.errorTones);
    EXPECT_EQ(run.system.Scr().AttributeAt(22, 13), c.attribute);
  }
}

TEST(QuerySearch, MissingWordsShowTheStatisticsWindow) {
  QueryRun run("haus nix{ENTER}", Corpus());
  EXPECT_FALSE(run.Run());
  EXPECT_EQ(run.Trimmed(22, 13), "Markierte(s) Wort(e) nicht gefunden. Weiter mit beliebiger Taste");
  EXPECT_EQ(run.system.Scr().AttributeAt(22, 13), kColourScheme.normal);
  EXPECT_EQ(run.Tones("error"), 1);
  EXPECT_EQ(run.Text(4, 7, 8), "Suchwort");
  EXPECT_EQ(run.Text(4, 17, 6), "Anzahl");
  EXPECT_EQ(run.Text(5, 5, 20), "╠══════════════════╣");
  // The count is right-aligned to column 22, and a word that is not in the index shows dashes in
  // place of a zero.
  EXPECT_EQ(run.Text(6, 7, 16), "haus           2");
  EXPECT_EQ(run.Text(7, 7, 16), "nix       ------");
  const Screen& s = *run.system.screen.screen;
  // The attribute tells the two rows apart: the count field of the missing word carries the mark
  // colour, that of the found word the input colour.
  EXPECT_EQ(s.AttributeAt(7, 17), kColourScheme.mark);
  EXPECT_EQ(s.AttributeAt(6, 17), kColourScheme.input);
  EXPECT_EQ(s.AttributeAt(8, 24), kColourScheme.input);  // bottom frame, right corner
  EXPECT_EQ(run.Text(8, 24, 1), "╝");
}

// Searches that show a hit list: the titles in hit order.
TEST(QuerySearch, HitLists) {
  struct Case {
    const char* keys;
    std::vector<int> documents;
  };
  // In free mode a comma, a blank and & all intersect, | unites and ^ excludes. & is applied
  // before |: a&x|b gives b's documents 1, 2 and 3, where a&(x|b) would give 1 and 3. A blank
  // before ^ matters: "Heute ^Morgen" yields document 2, which holds both words, but
  // "Heute^Morgen" yields 0 and 3, which hold heute without morgen.
  const Case cases[] = {
      {"Haus{ENTER}", {0, 1}},
      {"HAUS{ENTER}", {0, 1}},
      {"Ärger{ENTER}", {0}},
      {"z.B.{ENTER}", {0}},
      {"1.000{ENTER}", {0}},
      {"Meier-Schulz{ENTER}", {0}},
      {"haus haus{ENTER}", {0, 1}},
      {"haus garten{ENTER}", {1}},
      {"{F2}haus baum garten{ENTER}", {0, 1, 2, 3, 4}},
      {"{F2}haus garten{ENTER}", {0, 1, 2}},
      {"{F2}{F2}a,b{ENTER}", {1, 3}},
      {"{F2}{F2}a b{ENTER}", {1, 3}},
      {"{F2}{F2}a&b{ENTER}", {1, 3}},
      {"{F2}{F2}a|b{ENTER}", {0, 1, 2, 3}},
      {"{F2}{F2}a^b{ENTER}", {0}},
      {"{F2}{F2}^a{ENTER}", {2, 4}},
      {"{F2}{F2}^x{ENTER}", {0, 1, 2, 3, 4}},
      {"{F2}{F2}a|x{ENTER}", {0, 1, 3}},
      {"{F2}{F2}a&x|b{ENTER}", {1, 2, 3}},
      {"{F2}{F2}Heute ^Morgen{ENTER}", {2}},
      {"{F2}{F2}Heute^Morgen{ENTER}", {0, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    QueryRun run(platform::Cp437ToUtf8(Cp(c.keys)), Corpus());
    EXPECT_FALSE(run.Run());
    std::vector<std::string> expected;
    for (int d : c.documents) expected.push_back("Titel " + std::to_string(d));
    EXPECT_EQ(run.ListRows(), expected);
    char counter[32];
    // The counter is position / total, each right-aligned to six places; a new list starts at
    // position 1.
    std::snprintf(counter, sizeof counter, " %6d / %6d ", 1, static_cast<int>(c.documents.size()));
    EXPECT_EQ(run.Counter(), counter);
    EXPECT_EQ(run.Tones("error"), 0);
  }
}

// The probe sequence of the prefix search skips the end entry when the
// entry count is a power of two; every word must still be found.
TEST(QuerySearch, EveryWordFoundWithPrefixTablesOfTwoFourAndEightEntries) {
  const std::vector<std::vector<std::string>> indexes = {
      {"haus"},
      {"auto", "baum", "hand", "haus"},
      {"ab", "acker", "ad", "ba", "bbb", "ca", "cc", "ccz"},
  };
  // Words share an entry when their first two letters agree, and an end entry is added. The second
  // index has au, ba and ha plus the end, which makes 4; the third has ab, ac, ad, ba, bb, ca and
  // cc plus the end, which makes 8.
  const int entries[] = {2, 4, 8};
  for (size_t t = 0; t < indexes.size(); ++t) {
    std::vector<TestDocument> documents;
    for (const std::string& word : indexes[t]) documents.push_back({"Dokument " + word, word, {word}});
    for (const std::string& word : indexes[t]) {
      SCOPED_TRACE(word);
      QueryRun run(word + "{ENTER}", documents);
      // Stops the test if the table has another size, since the searches below would then pass
      // without touching the power-of-two case.
      ASSERT_EQ(run.files.prefixEntries, entries[t]);
      EXPECT_FALSE(run.Run());
      EXPECT_EQ(run.ListRows(), std::vector<std::string>{"Dokument " + word});
    }
  }
}

TEST(QuerySearch, InputAndModeSurviveTheList) {
  QueryRun run("{F2}haus{ENTER}{ESC}", Corpus());
  EXPECT_FALSE(run.Run());
  EXPECT_EQ(run.Text(21, 13, 6), "haus  ");
  EXPECT_EQ(run.Text(24, 10, 4), "ODER");
  EXPECT_EQ(run.Trimmed(22, 13), kPrompt);
  EXPECT_TRUE(run.ListRows().empty());
}

// Back at the input, the list area shows no marker of the list just left.
TEST(QuerySearch, LeftListLeavesNoMarker) {
  // Three kinds of list are left here: hits of a search, words of a mask, and the document list
  // from F3. In each the marker has been moved off the first row before ESC.
  for (const char* keys : {"{F2}haus{ENTER}{DOWN}{ESC}", "a*{ENTER}{DOWN}{ESC}", "{F3}{END}{ESC}"}) {
    SCOPED_TRACE(keys);
    QueryRun run(keys, Corpus());
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(run.MarkerRow(), -1);
    // The marker bar may also have recoloured or overwritten the frame, so both frame columns are
    // checked in each row of the list area.
    for (int row = 4; row <= 19; ++row) {
      EXPECT_EQ(run.Text(row, 0, 1), "║") << row;
      EXPECT_EQ(run.Text(row, 79, 1), "║") << row;
      EXPECT_EQ(run.system.Scr().AttributeAt(row, 79), kColourScheme.normal) << row;
    }
  }
}

// A reference list of exactly A'/2 entries fits; one more does not.
TEST(QuerySearch, ListAtTheLimitOfTheHitArea) {
  std::vector<TestDocument> documents;
  for (int i = 0; i < 41; ++i) {
    TestDocument d{"Dok " + std::to_string(i), "F" + std::to_string(i), {"mehr"}};
    // "mehr" is in all 41 documents and "alle" in the first 40, so the two searches differ by a
    // single reference.
    if (i < 40) d.words.push_back("alle");
    documents.push_back(d);
  }
  // Two prefix entries and the end entry: M = 6 + 18; A' = T - 100 = 80.
  const int32_t m = 24;
  // Taking off m and 20 and dividing by three gives T = 180, hence A' = 80. A reference takes two
  // bytes: 40 of them fill the 80 bytes exactly, 41 would need 82.
  const int32_t work = 3 * 180 + m + 20;
  struct Case {
    const char* keys;
    const char* message;
  };
  for (const Case& c : {Case{"alle{ENTER}", ""}, Case{"mehr{ENTER}", "Zu wenig Speicherplatz für alle Verweise"}}) {
    QueryRun run(c.keys, documents, 0, work);
    // The sizes above depend on this figure. If the prefix table grew, the limit would move and
    // neither search would sit at the boundary.
    ASSERT_EQ(run.files.prefixTableBytes, m);
    EXPECT_FALSE(run.Run());
    if (*c.message) {
      EXPECT_EQ(run.Trimmed(22, 13), c.message);
      EXPECT_EQ(run.system.Scr().AttributeAt(22, 13), kColourScheme.normal);
      EXPECT_EQ(run.Tones("error"), 1);
    } else {
      EXPECT_EQ(run.Counter(), "      1 /     40 ");
    }
  }
}

TEST(QueryStatus, FiguresWhenTheThirdExceedsTheCapByOne) {
  // Built just to learn the size of the prefix table, which has to be known before the work size
  // can be chosen; it is not run.
  QueryRun probe("", Corpus());
  const int32_t m = probe.files.prefixTableBytes;
  const int32_t work = 3 * 70001 + m + 20;
  QueryRun run("{F8}", Corpus(), 0, work);
  EXPECT_FALSE(run.Run());
  // A third of 70001 is one above the cap of 70000, so two areas stay at 70000 and the last takes
  // what remains: 210003 - 140000 = 70003.
  const int32_t b = work - m - 20 - 140000;
  char line[80];
  // Each area gives up 100 bytes: 69900 twice plus 69903 makes 209703.
  std::snprintf(line, sizeof line, "Freier Arbeitsspeicher   : %6d Bytes", 2 * 69900 + b - 100);
  EXPECT_EQ(run.Text(12, 10, 39), line);
  // 69900 bytes would hold 34950 two-byte references, but the figure shown stops at 32000.
  EXPECT_EQ(run.Text(13, 10, 33), "Max. gefundene Dokumente :  32000");
  // A found word takes seven bytes, and the division rounds down: 69903 / 7 gives 9986.
  std::snprintf(line, sizeof line, "Max. gefundene Wörter    : %6d", (b - 100) / 7);
  EXPECT_EQ(run.Text(14, 10, 33), line);
  EXPECT_EQ(run.Text(10, 10, 22), "                Status");
  EXPECT_EQ(run.Text(11, 8, 3), "╟──");
  EXPECT_EQ(run.Text(11, 50, 1), "╢");
  EXPECT_EQ(run.system.screen.screen->AttributeAt(24, 57), kColourScheme.key);
}

TEST(QueryHelp, InputFieldHelpBoxGeometryAndToggle) {
  const std::vector<std::string>& lines = HelpLines(kHelpQueryInput);
  const int n = static_cast<int>(lines.size());
  size_t longest = 0;
  for (const auto& l : lines) longest = std::max(longest, l.size());
  // The frame columns are left and left + width, so the interior is width - 1 cells, one more than
  // the longest line. The positions are computed from the help text itself, so editing its wording
  // or length leaves the geometry checks valid.
  const int width = static_cast<int>(longest) + 2;
  const int top = (25 - n) / 2 - 1;
  const int left = (80 - width) / 2;
  {
    QueryRun run("{F1}", Corpus());
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(run.Text(top, left, 1), "╔");
    EXPECT_EQ(run.Text(top + n + 1, left + width, 1), "╝");
    EXPECT_EQ(run.Text(top + 1, left + 1, 21), " Eingabe        Zweck");
    EXPECT_EQ(run.Text(top + 1, left + width - 12, 11), "ENDE mit F1");
    std::string rule;
    // Built by repetition because the line character is several bytes in UTF-8, which the
    // std::string fill constructor cannot repeat.
    for (int i = 0; i < width - 1; ++i) rule += "─";
    EXPECT_EQ(run.Text(top + 2, left + 1, width - 1), rule);
    EXPECT_EQ(run.Tones("click"), 1);
  }
  {
    // F1 again only closes the box; another key closes it and is used.
    QueryRun run("{F1}{F1}{F1}x", Corpus());
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(run.Text(top + 1, left + width - 12, 11).find("ENDE"), std::string::npos);
    EXPECT_EQ(run.Text(21, 13, 2), "x ");
  }
}

TEST(QueryNotice, BoxFromTheNoticeFile) {
  QueryRun run("", Corpus());
  // Written after the fixture exists and before Run, which shows the notice at the start. The
  // lines end in CR LF and in LF alone, and both are accepted; the last one has no line end and is
  // not counted, which is why the box holds two lines.
  std::ofstream(std::filesystem::path(run.system.root) / "TEST.$VS", std::ios::binary)
      << "Willkommen im Archiv\r\n>Mitte\nletzte Zeile ohne Zeilenende";
  EXPECT_FALSE(run.Run());
  // Two lines: n = 2, L = 20, W = 22; first line in row 11, left frame in column 29.
  EXPECT_EQ(run.Text(10, 29, 1), "╔");
  // With n = 2 the top is (25 - 2) / 2 - 1 = 10 and the bottom n + 1 rows lower, 13. The right
  // frame is at 29 + 22 = 51.
  EXPECT_EQ(run.Text(13, 51, 1), "╝");
  EXPECT_EQ(run.Text(11, 30, 20), "Willkommen im Archiv");
  // ">Mitte": k = 6, column 29 + (22 - 6 + 1) / 2 + 1 = 38.
  EXPECT_EQ(run.Text(12, 37, 7), " Mitte ");
  EXPECT_EQ(run.Tones("click"), 1);
}

// A notice of more lines and longer lines than the screen holds: 23 lines,
// each cut so that the box with both frames stays inside the 80 columns.
TEST(QueryNotice, LongNoticeStaysOnTheScreen) {
  QueryRun run("", Corpus());
  // The 31 lines written exceed the 23 that fit between the frames, so the last eight are dropped.
  // The long line is cut to 77 characters, giving W = 79 and a box from column 0 to 79.
  std::string text = std::string(120, 'x') + "\n";
  for (int i = 0; i < 30; ++i) text += "Zeile " + std::to_string(i) + "\n";
  std::ofstream(std::filesystem::path(run.system.root) / "TEST.$VS", std::ios::binary) << text;
  EXPECT_FALSE(run.Run());
  EXPECT_EQ(run.Text(0, 0, 1), "╔");
  EXPECT_EQ(run.Text(0, 79, 1), "╗");
  EXPECT_EQ(run.Text(24, 0, 1), "╚");
  EXPECT_EQ(run.Text(24, 79, 1), "╝");
  EXPECT_EQ(run.Text(1, 1, 78), std::string(77, 'x') + " ");
  EXPECT_EQ(run.Text(1, 79, 1), "║");
  // Row 1 holds the long line, so row r shows "Zeile" r - 2, and the last interior row 23 shows
  // number 21.
  EXPECT_EQ(run.Text(23, 1, 9), "Zeile 21 ");
}

}  // namespace
}  // namespace bvx

#include "viewer/reference_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "support/query_fixture.h"
#include "support/sample_database.h"

namespace bvx {
namespace {

using test::SampleDocument;

constexpr uint8_t kNormal = kColourScheme.normal;
constexpr uint8_t kHighlighted = kColourScheme.normal ^ kColourScheme.barMask;
constexpr uint8_t kMarked = kColourScheme.input;

const char kInstruction[] = "Suchbegriff mit den Cursortasten wählen, RET=Referenz, ESC=Ende";

SampleDocument Ascii(const std::string& fileName, const std::string& title, const std::vector<std::string>& lines) {
  SampleDocument d;
  d.fileName = fileName;
  d.title = title;
  for (const std::string& line : lines) d.lines.push_back(platform::Cp437(line) + "\r\n");
  return d;
}

// «haus» finds Zeta and Beta (in that order of hits, Beta first by
// title); «garten» Zeta, Beta, Gamma and Breit; «zaun» Beta and Gamma.
// «Tür» is not in the index (the sample index keeps plain letters only).
std::vector<SampleDocument> Letters() {
  return {
      Ascii("A.TXT", "Zeta", {"Haus und Garten", "Der Garten blueht", "Die Tür klemmt"}),
      Ascii("B.TXT", "Beta", {"Garten ohne Haus", "Zaun"}),
      Ascii("C.TXT", "Gamma", {"Zaun am Garten"}),
      Ascii("D.TXT", "Striche", {"--- *** ---", "", "  -- +++ --"}),
      Ascii("E.TXT", "Breit", {"xxhaus " + std::string(80, '='), "Garten"}),
  };
}

// The query over the letters, run until the script runs out or the query
// ends. `prepare` may change the database or the work memory first.
struct ReferenceRun {
  explicit ReferenceRun(const std::string& script,
                        const std::function<void(test::QueryRun&)>& prepare = {})
      : run(script, {}) {
    std::vector<uint8_t> memory(64000);
    EXPECT_TRUE(test::BuildSampleDatabase(*run.system.dos, "C:\\TEST", Letters(), memory).ok());
    if (prepare) prepare(run);
    ended = run.Run();
  }
  uint8_t Attribute(int row, int column) const { return run.system.screen.screen->AttributeAt(row, column); }
  std::vector<uint8_t> Attributes(int row, int column, int count) const {
    std::vector<uint8_t> out;
    for (int i = 0; i < count; ++i) out.push_back(Attribute(row, column + i));
    return out;
  }
  std::string Message() const { return run.Trimmed(22, 13); }
  std::string Level() const { return run.Text(20, 40, 12); }
  // The first search word of the statistics window and its count.
  std::string Statistics() const { return run.Text(6, 7, 16); }
  const platform::CellBuffer& Buffer() const { return run.system.screen.screen->Buffer(); }
  // Work files of the query left in the current directory.
  std::vector<std::string> WorkFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(run.system.root)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("$$", 0) == 0) names.push_back(name);
    }
    return names;
  }
  test::QueryRun run;
  bool ended = false;
};

TEST(ReferenceSearch, SelectionScreen) {
  ReferenceRun r("haus{ENTER}{ENTER}{F6}");
  EXPECT_EQ(r.run.Text(24, 41, 10), "6 Referenz");
  EXPECT_EQ(r.Attribute(24, 43), kColourScheme.key);
  EXPECT_EQ(r.Message(), kInstruction);
  EXPECT_EQ(r.Attribute(22, 13), kColourScheme.alert);
  EXPECT_EQ(r.run.Tones("click"), 1);
  // The first word is highlighted; every other cell of rows 4 to 19 is in
  // the normal attribute, hit marks and the line marker included.
  EXPECT_EQ(r.Attributes(4, 0, 6),
            (std::vector<uint8_t>{kNormal, kHighlighted, kHighlighted, kHighlighted, kHighlighted, kNormal}));
  for (int row = 4; row <= 19; ++row)
    for (int column = row == 4 ? 5 : 0; column < 80; ++column)
      ASSERT_EQ(r.Attribute(row, column), kNormal) << row << "," << column;
}

TEST(ReferenceSearch, HelpAndKeysWithoutFunction) {
  ReferenceRun help("haus{ENTER}{ENTER}{F6}{F1}");
  EXPECT_NE(help.run.Text(12, 0, 80).find("║ Cursortasten      Anwählen des gewünschten Suchbegriffes"), std::string::npos);
  EXPECT_NE(help.run.Text(13, 0, 80).find("║ RET               Fundstellen für den Suchbegriff anzeigen, sofern vorhanden ║"),
            std::string::npos);
  ReferenceRun keys("haus{ENTER}{ENTER}{F6}{RIGHT}x{F2}{F1}{F1}");
  EXPECT_EQ(keys.run.Tones("error"), 2);
  EXPECT_EQ(keys.Attributes(4, 5, 5), (std::vector<uint8_t>{kNormal, kHighlighted, kHighlighted, kHighlighted, kNormal}));
}

// The word a key sequence picks, as the statistics window of the nested
// list shows it.
TEST(ReferenceSearch, CursorKeysChooseTheWord) {
  struct Case {
    const char* name;
    std::string keys;
    std::string word;
  };
  const Case cases[] = {
      {"the first word", "", "haus"},
      {"right twice", "{RIGHT}{RIGHT}", "garten"},
      {"down to the word under the column", "{RIGHT}{DOWN}", "garten"},
      {"down from the first column", "{DOWN}{DOWN}", "die"},
      {"up to the word left of the column", "{DOWN}{RIGHT}{UP}", "haus"},
      {"right at the row end goes to the next row", "{RIGHT}{RIGHT}{RIGHT}", "der"},
      {"left at the row start goes to the row above", "{DOWN}{LEFT}", "garten"},
      {"end", "{END}", "klemmt"},
      {"home after end", "{END}{HOME}", "haus"},
      {"beyond the last word stays", "{END}{RIGHT}{DOWN}", "klemmt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReferenceRun r("haus{ENTER}{ENTER}{F6}" + c.keys + "{ENTER}{F2}");
    EXPECT_EQ(r.Level(), " Referenz 1 ");
    EXPECT_EQ(r.Statistics().substr(0, c.word.size()), c.word);
  }
}

// The first viewer before F6 and after two nested references and the ESCs
// that lead back through both levels.
TEST(ReferenceSearch, TwoNestedReferencesComeBackExactly) {
  const std::string open = "haus{ENTER}{ENTER}";
  const std::string nested = "{F6}{RIGHT}{RIGHT}{ENTER}{DUMP}{DOWN}{ENTER}{F6}{DOWN}{ENTER}{DUMP}"
                             "{ESC}{ESC}{ESC}{DUMP}{ESC}{ESC}";
  ReferenceRun before(open);
  ReferenceRun after(open + nested);
  EXPECT_EQ(after.Buffer().cells, before.Buffer().cells);
  EXPECT_EQ(after.Attributes(4, 1, 5), (std::vector<uint8_t>{kMarked, kMarked, kMarked, kMarked, kNormal}));

  const std::vector<test::ScreenDump> dumps = after.run.Dumps();
  ASSERT_EQ(dumps.size(), 3u);
  EXPECT_EQ(dumps[0].Text(20, 40, 12), " Referenz 1 ");
  EXPECT_EQ(dumps[0].Text(4, 2, 4), "Zeta");
  EXPECT_EQ(dumps[0].Text(20, 59, 17), "      1 /      4 ");
  EXPECT_EQ(dumps[1].Text(20, 40, 12), " Referenz 2 ");
  EXPECT_EQ(dumps[1].Text(4, 2, 4), "Beta");
  EXPECT_EQ(dumps[1].Text(5, 2, 5), "Gamma");
  EXPECT_EQ(dumps[1].Text(20, 59, 17), "      1 /      2 ");
  // Back in the first nested list, on the entry that was opened.
  EXPECT_EQ(dumps[2].Text(20, 40, 12), " Referenz 1 ");
  EXPECT_EQ(dumps[2].Text(20, 59, 17), "      2 /      4 ");

  // The enclosing list, its statistics and the query input are the first
  // search's.
  ReferenceRun list(open + nested + "{ESC}{DUMP}{F2}{DUMP}{ESC}{ESC}{DUMP}{SHIFT-F10}");
  EXPECT_TRUE(list.ended);
  const std::vector<test::ScreenDump> back = list.run.Dumps();
  ASSERT_EQ(back.size(), 6u);
  EXPECT_EQ(back[3].Text(4, 2, 4), "Zeta");
  EXPECT_EQ(back[3].Text(5, 2, 4), "Beta");
  EXPECT_EQ(back[3].Text(20, 59, 17), "      1 /      2 ");
  EXPECT_EQ(back[3].Text(20, 40, 12), "════════════");
  EXPECT_EQ(back[4].Text(6, 7, 4), "haus");
  EXPECT_EQ(back[4].Text(6, 17, 6), "     2");
  EXPECT_EQ(back[4].Text(7, 7, 6), "══════");  // one search word only
  EXPECT_EQ(back[5].Text(21, 13, 5), "haus ");
  EXPECT_TRUE(list.WorkFiles().empty());
}

TEST(ReferenceSearch, AnEnclosingSortedListStaysSorted) {
  // Sorted by title: Beta, Zeta. Beta's viewer picks «Garten», whose list
  // is sorted as well, then switched to file names, before ESC leads back.
  const std::string keys = "haus{ENTER}{F9}{ENTER}{F6}{ENTER}{F9}{DUMP}{F7}{ESC}{ESC}{ESC}";
  ReferenceRun sorted(keys);
  const std::vector<test::ScreenDump> dumps = sorted.run.Dumps();
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_EQ(dumps[0].Text(4, 2, 4), "Beta");
  EXPECT_EQ(dumps[0].Text(5, 2, 5), "Breit");
  EXPECT_EQ(dumps[0].Text(6, 2, 5), "Gamma");
  EXPECT_EQ(dumps[0].Text(7, 2, 4), "Zeta");
  EXPECT_EQ(sorted.run.ListRows(), (std::vector<std::string>{"Beta", "Zeta"}));
  EXPECT_EQ(sorted.run.Text(24, 32, 11), "7 Dateien  ");
  EXPECT_EQ(sorted.run.Text(24, 51, 10), "9 Historik");
  EXPECT_EQ(sorted.WorkFiles(), std::vector<std::string>{"$$FL_0.0"});
  EXPECT_EQ(test::ReadFile(sorted.run.system.root + "/$$FL_0.0"), std::string("\0\0\1\0", 4));

  ReferenceRun historical(keys + "{F9}{ESC}{SHIFT-F10}");
  EXPECT_TRUE(historical.ended);
  EXPECT_TRUE(historical.WorkFiles().empty());
  ReferenceRun shown(keys + "{F9}");
  EXPECT_EQ(shown.run.ListRows(), (std::vector<std::string>{"Zeta", "Beta"}));
  EXPECT_EQ(shown.run.Text(24, 51, 10), "9 Sortiert");
}

TEST(ReferenceSearch, AWordNotInTheIndex) {
  const std::string pick = "haus{ENTER}{ENTER}{F6}{END}{LEFT}{ENTER}";  // «Tür»
  ReferenceRun message(pick);
  EXPECT_EQ(message.Message(), "Suchbegriff nicht gefunden. Taste drücken ...");
  EXPECT_EQ(message.run.Tones("error"), 1);
  EXPECT_EQ(message.Level(), "════════════");

  // After a key the selection goes on where it was.
  ReferenceRun goesOn(pick + "x{LEFT}");
  EXPECT_EQ(goesOn.Message(), kInstruction);
  EXPECT_EQ(goesOn.Attributes(6, 1, 4), (std::vector<uint8_t>{kHighlighted, kHighlighted, kHighlighted, kNormal}));

  // The viewer still marks the first search's word, not the picked one,
  // and the list and the input are the first search's.
  ReferenceRun viewer(pick + "x{ESC}");
  EXPECT_EQ(viewer.Attributes(4, 1, 4), std::vector<uint8_t>(4, kMarked));
  EXPECT_EQ(viewer.Attributes(6, 5, 3), std::vector<uint8_t>(3, kNormal));
  ReferenceRun statistics(pick + "x{ESC}{ESC}{F2}");
  EXPECT_EQ(statistics.Statistics(), "haus           2");
  ReferenceRun input(pick + "x{ESC}{ESC}{ESC}");
  EXPECT_EQ(input.run.Trimmed(21, 13), "haus");
}

// A picked word whose documents cannot be listed leaves the enclosing
// hits as they were, and no nested list opens.
TEST(ReferenceSearch, AWordWhoseDocumentsCannotBeShown) {
  struct Case {
    const char* name;
    std::string keys;  // after the search for «haus»
    std::function<void(test::QueryRun&)> prepare;
    std::string message;
    std::string counter;  // of the enclosing list afterwards
  };
  const auto smallMemory = [](test::QueryRun& run) {
    // A' = B' = 7, the least a query starts with: the two hits of «haus»
    // fit, the four of «garten» do not.
    const auto prefixBytes = static_cast<int32_t>(std::filesystem::file_size(run.system.root + "/TEST.$MX"));
    run.system.system->work.size = 3 * (7 + 100) + prefixBytes + 20;
  };
  const auto shortReferences = [](test::QueryRun& run) {
    // «zaun» is the last word, so its list is the end of the file, which
    // becomes unreadable after the query's checks at open read it.
    const std::string path = run.system.root + "/TEST.$WB";
    run.system.faults->FailLaterReadsOf("TEST.$WB", static_cast<uint32_t>(std::filesystem::file_size(path) - 2),
                                        kDosNotReady);
  };
  const Case cases[] = {
      {"the list does not fit the hit area", "{ENTER}{F6}{RIGHT}{RIGHT}{ENTER}", smallMemory,
       "Zu wenig Speicherplatz für alle Verweise", "      1 /      2 "},
      {"the list cannot be read", "{DOWN}{ENTER}{F6}{DOWN}{ENTER}", shortReferences,
       "Fehler beim Lesen der Verweisliste", "      2 /      2 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReferenceRun failed("haus{ENTER}" + c.keys, c.prepare);
    EXPECT_EQ(failed.Message(), c.message);
    EXPECT_EQ(failed.run.Tones("error"), 1);
    EXPECT_EQ(failed.Level(), "════════════");
    EXPECT_EQ(failed.run.Text(24, 62, 18), "9 Alles 10 Ausgabe");  // still the viewer's key bar

    // The next key brings the instruction back and is handled.
    ReferenceRun next("haus{ENTER}" + c.keys + "{RIGHT}", c.prepare);
    EXPECT_EQ(next.Message(), kInstruction);
    EXPECT_EQ(next.run.Tones("error"), 1);

    ReferenceRun list("haus{ENTER}" + c.keys + "{ESC}{ESC}", c.prepare);
    EXPECT_EQ(list.run.ListRows(), (std::vector<std::string>{"Zeta", "Beta"}));
    EXPECT_EQ(list.run.Counter(), c.counter);
  }
}

TEST(ReferenceSearch, NoWordOnTheScreen) {
  // The heading in row 3 and the counters in row 20 hold words and digits;
  // they are not part of the selection.
  ReferenceRun r("{F3}{DOWN}{DOWN}{DOWN}{ENTER}{F6}{DOWN}{RIGHT}{END}{UP}{LEFT}{HOME}{ENTER}");
  EXPECT_EQ(r.run.Text(3, 1, 5), "D.TXT");
  EXPECT_EQ(r.run.Tones("error"), 1);  // RET only
  EXPECT_EQ(r.Level(), "════════════");
  EXPECT_EQ(r.Message(), kInstruction);
  for (int row = 4; row <= 19; ++row)
    for (int column = 0; column < 80; ++column) ASSERT_EQ(r.Attribute(row, column), kNormal) << row << "," << column;
}

TEST(ReferenceSearch, AScrolledViewerGivesTheWordAsShown) {
  // «xxhaus» scrolled by two columns shows «haus».
  ReferenceRun r("{F3}{END}{ENTER}{CTRL-RIGHT}{CTRL-RIGHT}{F6}{ENTER}");
  EXPECT_EQ(r.Level(), " Referenz 1 ");
  EXPECT_EQ(r.run.ListRows(), (std::vector<std::string>{"Zeta", "Beta"}));
  // Back in the viewer at the same column, after a nested viewer took over
  // the memory of its page; scrolling back shows the page's own text.
  const std::string nested = "{F3}{END}{ENTER}{CTRL-RIGHT}{CTRL-RIGHT}{F6}{ENTER}{ENTER}{ESC}{ESC}{ESC}";
  ReferenceRun back(nested);
  EXPECT_EQ(back.run.Text(4, 1, 5), "haus ");
  EXPECT_EQ(back.run.Text(20, 13, 17), " Spalte 3 - 80 ══");
  ReferenceRun scrolled(nested + "{CTRL-LEFT}{CTRL-LEFT}");
  EXPECT_EQ(scrolled.run.Text(4, 1, 7), "xxhaus ");
  EXPECT_EQ(scrolled.run.Text(5, 1, 7), "Garten ");
}

TEST(ReferenceSearch, AnInDocumentSearchComesBack) {
  // Opened from all documents, «Garten» searched and marked exactly; the
  // reference to «Haus» leaves that search as it was.
  ReferenceRun r("{F3}{ENTER}{F2}Garten{ENTER}{F6}{ENTER}{ESC}{ESC}");
  EXPECT_EQ(r.Attributes(4, 1, 4), std::vector<uint8_t>(4, kNormal));
  EXPECT_EQ(r.Attributes(4, 10, 6), std::vector<uint8_t>(6, kMarked));
  EXPECT_EQ(r.run.Text(24, 20, 5), "3 Vor");
}

}  // namespace
}  // namespace bvx

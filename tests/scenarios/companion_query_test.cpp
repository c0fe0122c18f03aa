// "belvox query" and "belvox words" against the query screen of the
// terminal program on the same database: for each term of a table the
// companion prints the documents the hit list shows, in its order, and the
// words the word list shows, with their counts, in each sort order.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/menu_database.h"
#include "support/run_program.h"
#include "support/screen_dump.h"

namespace bvx::test {
namespace {
namespace fs = std::filesystem;

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  const size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? "" : text.substr(first);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// The third field of each hit line: the title.
std::vector<std::string> Titles(const std::string& output) {
  std::vector<std::string> titles;
  for (const std::string& line : Lines(output)) titles.push_back(line.substr(line.find('\t', line.find('\t') + 1) + 1));
  return titles;
}

// The rows of a list screen (rows 4 to 19) down to the first empty one.
std::vector<std::string> ListRows(const ScreenDump& screen) {
  std::vector<std::string> rows;
  for (int row = 4; row <= 19; ++row) {
    const std::string text = Trimmed(screen.Text(row, 2, 77));
    if (text.empty()) break;
    rows.push_back(text);
  }
  return rows;
}

// The word list rows as the companion prints them: word, tab, count.
std::vector<std::string> WordRows(const ScreenDump& screen) {
  std::vector<std::string> rows;
  for (int row = 4; row <= 19; ++row) {
    const std::string word = Trimmed(screen.Text(row, 2, 70));
    if (word.empty()) break;
    rows.push_back(word + "\t" + Trimmed(screen.Text(row, 72, 6)));
  }
  return rows;
}

class CompanionQuery : public ::testing::Test {
 protected:
  void SetUp() override {
    root = MakeTempDir("companionquery");
    work = root + "/WORK";
    fs::create_directories(work);
    ASSERT_EQ(WriteDemoTexts(work).size(), 13u);
    ASSERT_TRUE(AddTextsByMenu(root, work, "DEMO", "Demo-Texte"));
  }

  ProgramOptions Options(std::vector<std::string> arguments) const {
    ProgramOptions o;
    o.workDir = work;
    o.arguments = std::move(arguments);
    o.environment["BVX_DRIVES"] = "C=" + root;
    return o;
  }

  // The query screen started on DEMO from the command line, with `keys`.
  DumpFile Screen(const std::string& keys) const {
    ProgramOptions o = Options({"./DEMO"});
    o.keys = keys + "{SHIFT-F10}";
    const ProgramRun run = RunBelvox(o);
    EXPECT_EQ(run.exitCode, 0);
    return ParseDumps(run.dumps);
  }

  std::string root;
  std::string work;
};

TEST_F(CompanionQuery, FindsTheHitsOfTheQueryScreen) {
  struct Case {
    const char* mode;
    const char* term;
    int f2;  // presses of F2 on the screen for the mode
  };
  const Case cases[] = {
      {"und", "die", 0},          {"und", "die mit", 0},     {"und", "DM 1990", 0},
      {"und", "begrüßt", 0},      {"oder", "frau uhr", 1},   {"oder", "dank dm dr", 1},
      {"frei", "die^mit", 2},     {"frei", "^die", 2},       {"frei", "frau|uhr&1990", 2},
      {"frei", "die&fehlt", 2},   {"frei", "fehlt|frau", 2}, {"und", "die fehlt", 0},
      {"oder", "fehlt frau", 1},  {"und", "die die", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.term);
    std::string keys;
    for (int i = 0; i < c.f2; ++i) keys += "{F2}";
    const DumpFile screen = Screen(keys + c.term + "{ENTER}{DUMP}{ESC}");
    ASSERT_FALSE(screen.screens.empty());
    const ScreenDump& shown = screen.screens[0];
    const std::string counter = shown.Text(20, 59, 17);  // " %6ld / %6ld " while the hit list is shown
    const size_t slash = counter.find('/');

    const ProgramRun run = RunCompanion(Options({"query", "DEMO", "--mode", c.mode, "--", c.term}));
    if (slash == std::string::npos) {
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_EQ(run.output, "");
      EXPECT_NE(shown.Row(22).find("nicht gefunden"), std::string::npos);
      continue;
    }
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(Titles(run.output), ListRows(shown));
    const std::string hits = Trimmed(counter.substr(slash + 1));
    EXPECT_EQ(std::to_string(Lines(run.output).size()), hits);
    const ProgramRun count = RunCompanion(Options({"query", "DEMO", "--count", "--mode", c.mode, c.term}));
    EXPECT_EQ(count.output, hits + "\n");
  }
}

TEST_F(CompanionQuery, ListsTheWordsOfTheWordList) {
  struct Case {
    const char* term;
    const char* sort;
    const char* sortKey;  // on the word list screen
  };
  const Case cases[] = {
      {"ab*", "alphabetisch", ""},  {"b*", "alphabetisch", ""},  {"*ung", "absteigend", "{F4}"},
      {"*ei*", "aufsteigend", "{F3}"}, {"???", "absteigend", "{F4}"}, {"m??", "alphabetisch", ""},
      {"*ig", "aufsteigend", "{F3}"}, {"!sch*", "alphabetisch", ""}, {"!d*", "absteigend", "{F4}"},
      {"$bauer", "alphabetisch", ""}, {"!1991", "alphabetisch", ""}, {"m??er", "alphabetisch", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term) + " " + c.sort);
    const ProgramRun run = RunCompanion(Options({"words", "DEMO", c.term, "--sort", c.sort}));
    const std::vector<std::string> words = Lines(run.output);
    std::string keys = std::string(c.term) + "{ENTER}" + c.sortKey + "{DUMP}";
    for (size_t shown = 16; shown < words.size(); shown += 16) keys += "{PGDN}{DUMP}";
    const DumpFile screen = Screen(keys + "{ESC}");
    if (words.empty()) {
      EXPECT_EQ(run.exitCode, 1);
      ASSERT_FALSE(screen.screens.empty());
      EXPECT_EQ(Trimmed(screen.screens[0].Text(22, 13, 66)), "Kein passender Eintrag gefunden");
      continue;
    }
    EXPECT_EQ(run.exitCode, 0);
    std::vector<std::string> rows;
    for (const ScreenDump& page : screen.screens) {
      const std::vector<std::string> more = WordRows(page);
      rows.insert(rows.end(), more.begin(), more.end());
    }
    EXPECT_EQ(words, rows);
  }
}

}  // namespace
}  // namespace bvx::test

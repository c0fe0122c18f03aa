// The companion's reading commands on the demo database the main menu
// made: info against the information screen, show against the source
// files, the guard and the refusals of wrong use; and without a command
// the terminal program itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/cp437.h"
#include "support/menu_database.h"
#include "support/run_program.h"
#include "support/screen_dump.h"

namespace bvx::test {
namespace {
namespace fs = std::filesystem;

// Cuts blanks at the end only. Leading blanks stay, so the comparison of info lines with screen
// rows also covers their indentation. A row of nothing but blanks becomes "".
std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Splits at '\n' and keeps only lines that end in one: "a\n\nb" gives "a" and "", and the
// unfinished "b" is dropped. Empty output gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// GoogleTest builds the fixture anew for each test, so every test has its own directory and
// database and may damage the files without affecting the others.
class CompanionRead : public ::testing::Test {
 protected:
  void SetUp() override {
    root = MakeTempDir("companionread");
    work = root + "/WORK";
    fs::create_directories(work);
    texts = WriteDemoTexts(work);
    // The tests below rest on 13 documents: 1 to 13 are the valid numbers, and texts[i] is the
    // source of document i + 1.
    ASSERT_EQ(texts.size(), 13u);
    ASSERT_TRUE(AddTextsByMenu(root, work, "DEMO", "Demo-Texte"));
  }

  ProgramOptions Options(std::vector<std::string> arguments) const {
    ProgramOptions o;
    o.workDir = work;
    o.arguments = std::move(arguments);
    // Drive C of the program is the temporary directory, which makes the working directory
    // C:\WORK.
    o.environment["BVX_DRIVES"] = "C=" + root;
    return o;
  }
  ProgramRun Companion(std::vector<std::string> arguments) const { return RunCompanion(Options(std::move(arguments))); }

  std::string root;
  std::string work;
  std::vector<std::string> texts;
};

TEST_F(CompanionRead, InfoShowsTheFiguresOfTheInformationScreen) {
  ProgramOptions menu = Options({});
  // The dump is taken before the two n's are typed, so it holds the figures and the first status
  // line, but not the second.
  menu.keys = "8{ENTER}{DUMP}nn{ENTER}{ESC}";
  const DumpFile screen = ParseDumps(RunBelvox(menu).dumps);
  ASSERT_FALSE(screen.screens.empty());

  const ProgramRun info = Companion({"info", "DEMO"});
  EXPECT_EQ(info.exitCode, 0);
  const std::vector<std::string> lines = Lines(info.output);
  ASSERT_EQ(lines.size(), 15u);  // 12 figure lines, the rule, two status lines
  for (size_t i = 0; i < 14; ++i)  // the screen shows the first status line before its question
    EXPECT_EQ(lines[i], Trimmed(screen.screens[0].Text(4 + static_cast<int>(i), 2, 77))) << i;
  EXPECT_EQ(lines[13], "STATUS: Die Textdatenbank ist veränderbar.");
  EXPECT_EQ(lines[14], "STATUS: Die Textdatenbank ist auslagerbar.");

  const ProgramRun json = Companion({"info", "DEMO", "--json"});
  EXPECT_EQ(json.exitCode, 0);
  // rfind with position 0 can match only at the start, so this tests a prefix. The four kinds add
  // up to the total: 10 + 1 + 1 + 1 = 13.
  EXPECT_EQ(json.output.rfind(R"({"format":"3.xx","documents":13,"ascii":10,"tarvo":1,"dbase":1,"word":1,)", 0), 0u);
  EXPECT_NE(json.output.find(R"("changeProtected":false,"exportProtected":false})"), std::string::npos);
  // The first line feed is also the last character, so the JSON is a single line.
  EXPECT_EQ(json.output.find('\n'), json.output.size() - 1);
}

TEST_F(CompanionRead, ShowRawGivesBackEverySourceFile) {
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(texts[i]);
    const ProgramRun run = Companion({"show", "DEMO", std::to_string(i + 1), "--raw"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, ReadFile(work + "/" + texts[i]));
  }
}

TEST_F(CompanionRead, ShowDecodesTheLinesOfAText) {
  const auto at = std::find(texts.begin(), texts.end(), "BRIEF1.TXT");
  ASSERT_NE(at, texts.end());
  std::string expected = ReadFile(work + "/BRIEF1.TXT");
  // Drops the '\r' of each pair, so "a\r\nb" becomes "a\nb". Every pass shortens the text by one
  // byte, which ends the loop; a '\r' without '\n' after it stays.
  for (size_t cr; (cr = expected.find("\r\n")) != std::string::npos;) expected.erase(cr, 1);
  const ProgramRun run = Companion({"show", "./DEMO", std::to_string(at - texts.begin() + 1)});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, platform::Cp437ToUtf8(expected, true));
}

TEST_F(CompanionRead, WrongUseIsOneLineAndStatusTwo) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  // 0 and 14 lie just outside the valid range 1 to 13. "1x" is refused as a whole and not read as
  // 1, and "-1" counts as an option, not as a number.
  const Case cases[] = {
      {{"frage", "DEMO"}, "belvox: unbekannter Befehl 'frage' (belvox --help zeigt die Befehle)"},
      {{"show", "DEMO"}, "belvox show: Aufruf: belvox show DATENBANK N [--raw]"},
      {{"show", "DEMO", "0"}, "belvox show: Dokument 0 gibt es nicht (die Textdatenbank hat 13 Dokumente)"},
      {{"show", "DEMO", "14"}, "belvox show: Dokument 14 gibt es nicht (die Textdatenbank hat 13 Dokumente)"},
      {{"show", "DEMO", "1x"}, "belvox show: Dokumentnummer '1x' ungültig"},
      {{"show", "DEMO", "-1"}, "belvox show: unbekannte Option -1"},
      {{"info", "NIX"}, "belvox info: Textdatenbank 'NIX' nicht gefunden"},
      {{"info", "DEMO", "--bla"}, "belvox info: unbekannte Option --bla"},
      {{"info", "DEMO", "--json=ja"}, "belvox info: Option --json hat keinen Wert"},
      {{"check", "DEMO", "DEMO"}, "belvox check: Aufruf: belvox check DATENBANK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const ProgramRun run = Companion(c.arguments);
    EXPECT_EQ(run.exitCode, 2);
    // Comparing the whole error text also proves that nothing else, such as a second line, is
    // printed.
    EXPECT_EQ(run.errors, c.error + "\n");
    EXPECT_EQ(run.output, "");
  }
}

TEST_F(CompanionRead, HelpDescribesTheProgramAndEachCommand) {
  const ProgramRun overview = Companion({"--help"});
  EXPECT_EQ(overview.exitCode, 0);
  for (const char* command : {"add", "query", "words", "show", "export", "check", "info", "remove", "title"}) {
    SCOPED_TRACE(command);
    // The line feed and two blanks before the name and the blank after it match only an entry of
    // the command list, not the same word inside a description.
    EXPECT_NE(overview.output.find(std::string("\n  ") + command + " "), std::string::npos);
    const ProgramRun help = Companion({command, "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.output.rfind(std::string("Aufruf: belvox ") + command + " DATENBANK", 0), 0u);
  }
}

// The guard of the query refuses an old-format database for show; the
// check and the figures still read it.
TEST_F(CompanionRead, AnOldFormatDatabaseIsOnlyCheckedAndMeasured) {
  std::string table = ReadFile(work + "/DEMO.$MX");
  // Clears only the top bit of the first byte, the mark of the current format. The other seven
  // bits stay, among them 0x40, the protection against changes.
  table[0] = static_cast<char>(table[0] & 0x7F);
  // The unnamed stream is closed at the end of the statement, so the bytes are on disk before the
  // companion starts.
  std::ofstream(work + "/DEMO.$MX", std::ios::binary | std::ios::trunc) << table;

  const ProgramRun show = Companion({"show", "DEMO", "1"});
  EXPECT_EQ(show.exitCode, 3);
  EXPECT_EQ(show.errors, "belvox show: Die Textdatenbank ist noch im alten Format und muß zuvor mit dem Programm "
                         "'BVX_UMS' umgesetzt werden!\n");
  const ProgramRun info = Companion({"info", "DEMO"});
  EXPECT_EQ(info.exitCode, 0);
  EXPECT_EQ(Lines(info.output)[0], "Textarchivformat                    : Version 1.xx / 2.xx");
  const ProgramRun check = Companion({"check", "DEMO"});
  // The check ends with 1 when it has something to report, unlike the 3 of a refused command and
  // the 2 of wrong use.
  EXPECT_EQ(check.exitCode, 1);
  EXPECT_EQ(check.output, "Präfixtabelle ($MX): Formatkennung fehlt\n");
}

// A damaged database is refused before use, as the menu refuses it; the
// check reports what is wrong.
TEST_F(CompanionRead, ADamagedDatabaseIsRefusedAndChecked) {
  std::string records = ReadFile(work + "/DEMO.$WX");
  // With its end cut off, the word file no longer agrees with the word count in the prefix table,
  // which is what the check reports below.
  records.resize(records.size() - 11);
  std::ofstream(work + "/DEMO.$WX", std::ios::binary | std::ios::trunc) << records;
  fs::create_directories(work + "/OUT");
  // The first element names its type so that the braced list can be deduced; the others convert to
  // it. Element 0 of each is the command, which the error message repeats.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"query", "DEMO", "die"}, {"words", "DEMO", "d*"}, {"show", "DEMO", "1"},
        {"export", "DEMO", "OUT"}, {"info", "DEMO"}, {"add", "DEMO", "BRIEF1.TXT", "--duplicates"}}) {
    SCOPED_TRACE(arguments[0]);
    const ProgramRun run = Companion(arguments);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.errors, "belvox " + arguments[0] + ": Die Textdatenbank ist beschädigt (Datei DEMO.$WX)\n");
  }
  EXPECT_TRUE(fs::is_empty(work + "/OUT"));
  // Still 13 records of 129 bytes, 1677 in all: the refused add has appended no document.
  EXPECT_EQ(ReadFile(work + "/DEMO.$DC").size(), 13u * 129);
  const ProgramRun check = Companion({"check", "DEMO"});
  EXPECT_EQ(check.exitCode, 1);
  EXPECT_NE(check.output.find("Präfixtabelle ($MX): Wortzahl stimmt nicht mit der Wortdatei überein"), std::string::npos)
      << check.output;
}

TEST_F(CompanionRead, WithoutACommandTheTerminalProgramStarts) {
  ProgramOptions o = Options({"./DEMO"});
  // The dump comes first because SHIFT-F10 ends the program from the query screen.
  o.keys = "{DUMP}{SHIFT-F10}";
  const ProgramRun query = RunCompanion(o);
  EXPECT_EQ(query.exitCode, 0);
  const DumpFile dumps = ParseDumps(query.dumps);
  ASSERT_FALSE(dumps.screens.empty());
  EXPECT_EQ(dumps.screens[0].Text(2, 49, 20), "Aktuelle Datei: DEMO");
  EXPECT_EQ(dumps.screens[0].Text(24, 64, 16), "↑10 Programmende");

  // Options({}) replaces the keys as well, so they are set again after it. Without a database
  // argument the main menu appears, and Esc leaves it.
  o = Options({});
  o.keys = "{DUMP}{ESC}";
  const DumpFile menu = ParseDumps(RunCompanion(o).dumps);
  ASSERT_FALSE(menu.screens.empty());
  EXPECT_NE(menu.screens[0].Row(23).find("Gewünschte Funktion"), std::string::npos);
}

}  // namespace
}  // namespace bvx::test

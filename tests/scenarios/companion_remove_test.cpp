// "belvox remove" and "belvox title" of the real companion against the
// menu's removal and title editing on two equal databases: the files come
// out byte for byte alike; the last document removed takes the database
// with it; wrong use and protection change nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "indexer/add_texts_support.h"
#include "support/menu_database.h"
#include "support/run_program.h"
#include "support/screen_dump.h"

namespace bvx::test {
namespace {
namespace fs = std::filesystem;

std::map<std::string, std::string> DatabaseFiles(const std::string& dir) {
  std::map<std::string, std::string> files = DirectoryBytes(dir);
  std::erase_if(files, [](const auto& file) { return file.first.rfind("DEMO.", 0) != 0; });
  return files;
}

class CompanionRemove : public ::testing::Test {
 protected:
  void SetUp() override {
    root = MakeTempDir("companionremove");
    for (const std::string& dir : {menu, cli}) {
      fs::create_directories(root + "/" + dir);
      ASSERT_EQ(WriteDemoTexts(root + "/" + dir).size(), 13u);
      ASSERT_TRUE(AddTextsByMenu(root, root + "/" + dir, "DEMO", "Demo-Texte"));
    }
    ASSERT_EQ(DatabaseFiles(root + "/" + menu), DatabaseFiles(root + "/" + cli));
  }

  // The terminal program's main menu in the directory MENU.
  void Menu(const std::string& keys) const {
    ProgramOptions o;
    o.workDir = root + "/" + menu;
    o.keys = keys;
    o.environment["BVX_DRIVES"] = "C=" + root;
    ASSERT_EQ(ParseDumps(RunBelvox(o).dumps).events.back(), "=== end exit");
  }
  ProgramRun Companion(std::vector<std::string> arguments) const {
    ProgramOptions o;
    o.workDir = root + "/" + cli;
    o.arguments = std::move(arguments);
    o.environment["BVX_DRIVES"] = "C=" + root;
    return RunCompanion(o);
  }

  std::string root;
  const std::string menu = "MENU";
  const std::string cli = "CLI";
};

TEST_F(CompanionRemove, RemovesAndRetitlesAsTheMenuDoes) {
  // 3: remove; DEMO; documents 2 and 5 marked; Esc; j; neither saved first;
  // a key on the final hint; Esc leaves the list, Esc the program.
  Menu("3{ENTER}{DOWN}{ENTER}{DOWN}{DOWN}{DOWN}{ENTER}{ESC}jnn{ENTER}{ESC}{ESC}");
  const ProgramRun removed = Companion({"remove", "DEMO", "5", "2"});
  EXPECT_EQ(removed.exitCode, 0) << removed.errors;
  EXPECT_EQ(removed.output.rfind("Dokumente entfernt: 2, verbleibend: 11; ", 0), 0u) << removed.output;
  EXPECT_EQ(DatabaseFiles(root + "/" + cli), DatabaseFiles(root + "/" + menu));

  // 6: edit titles; DEMO; document 3; the title blanked and typed anew;
  // Enter; Esc leaves the list and sorts, Esc the program.
  Menu("6{ENTER}{DOWN}{DOWN}{ENTER}{CTRL-ENTER}Neuer Titel mit Umlaut: Grüße{ENTER}{ESC}{ESC}");
  const ProgramRun titled = Companion({"title", "DEMO", "3", "Neuer", "Titel", "mit", "Umlaut:", "Grüße"});
  EXPECT_EQ(titled.exitCode, 0) << titled.errors;
  EXPECT_EQ(DatabaseFiles(root + "/" + cli), DatabaseFiles(root + "/" + menu));
  EXPECT_EQ(Companion({"check", "DEMO"}).exitCode, 0);
}

TEST_F(CompanionRemove, TheLastDocumentTakesTheDatabaseWithIt) {
  std::vector<std::string> arguments = {"remove", "DEMO"};
  for (int n = 1; n <= 13; ++n) arguments.push_back(std::to_string(n));
  const ProgramRun run = Companion(arguments);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "Textdatenbank 'DEMO' ist jetzt leer und wird gelöscht\n");
  EXPECT_TRUE(DatabaseFiles(root + "/" + cli).empty());
}

TEST_F(CompanionRemove, WrongUseAndProtectionChangeNothing) {
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string error;
  };
  const Case cases[] = {
      {{"remove", "DEMO", "14"}, 2, "Dokument 14 gibt es nicht (die Textdatenbank hat 13 Dokumente)"},
      {{"remove", "DEMO", "1", "x"}, 2, "Dokumentnummer 'x' ungültig"},
      {{"remove", "DEMO"}, 2, "Aufruf: belvox remove DATENBANK N..."},
      {{"title", "DEMO", "0", "Titel"}, 2, "Dokument 0 gibt es nicht (die Textdatenbank hat 13 Dokumente)"},
      {{"title", "DEMO", "1", std::string(78, 't')}, 2, "Titel zu lang (höchstens 77 Zeichen)"},
      {{"title", "DEMO", "1", "5 €"}, 2, "Titel enthält Zeichen, die es in Codepage 437 nicht gibt"},
      {{"title", "DEMO", "1"}, 2, "Aufruf: belvox title DATENBANK N TITEL..."},
  };
  const auto before = DatabaseFiles(root + "/" + cli);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const ProgramRun run = Companion(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.errors, "belvox " + c.arguments[0] + ": " + c.error + "\n");
  }
  EXPECT_EQ(DatabaseFiles(root + "/" + cli), before);

  std::string table = ReadFile(root + "/" + cli + "/DEMO.$MX");
  table[0] = static_cast<char>(table[0] | 0x40);
  WriteHostFile(root + "/" + cli + "/DEMO.$MX", table);
  const auto guarded = DatabaseFiles(root + "/" + cli);
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"remove", "DEMO", "1"}, {"title", "DEMO", "1", "Titel"}}) {
    const ProgramRun run = Companion(arguments);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.errors, "belvox " + arguments[0] + ": Die Textdatenbank ist vor Veränderungen geschützt. Dieser "
                                                      "Status kann mit der Funktion 'INFO' geändert werden!\n");
  }
  EXPECT_EQ(DatabaseFiles(root + "/" + cli), guarded);
}

}  // namespace
}  // namespace bvx::test

// "belvox add" of the real companion: a database it makes, and one it adds
// to, equal byte for byte those the main menu makes from the same files in
// the same order; duplicates are skipped with a line unless asked for;
// wrong use and refusals leave every file as it was, and so does a stopped
// run.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "indexer/add_texts_support.h"
#include "support/menu_database.h"
#include "support/run_program.h"
#include "support/screen_dump.h"

namespace bvx::test {
namespace {
namespace fs = std::filesystem;

// The files of the database `base` in `dir`, with their bytes.
std::map<std::string, std::string> DatabaseFiles(const std::string& dir, const std::string& base) {
  std::map<std::string, std::string> files = DirectoryBytes(dir);
  std::erase_if(files, [&](const auto& file) { return file.first.rfind(base + ".", 0) != 0; });
  return files;
}

// Later texts for an existing database, with fixed dates.
void WriteLaterTexts(const std::string& dir) {
  WriteHostFile(dir + "/NACHTRAG.TXT", CrLf({"Nachtrag zum Protokoll", "Die Stadtbücherei bleibt offen."}));
  WriteHostFile(dir + "/ANTWORT.TXT", CrLf({"Sehr geehrter Herr Bauer,", "vielen Dank für die Möbel."}));
  WriteHostFile(dir + "/LEER.TXT", "");
  SetHostDate(dir + "/NACHTRAG.TXT", 1991, 2, 4);
  SetHostDate(dir + "/ANTWORT.TXT", 1990, 3, 9);
  SetHostDate(dir + "/LEER.TXT", 1991, 1, 1);
}

class CompanionAdd : public ::testing::Test {
 protected:
  void SetUp() override {
    root = MakeTempDir("companionadd");
    work = root + "/CLI";
    fs::create_directories(work);
    ASSERT_EQ(WriteDemoTexts(work).size(), 13u);
  }

  ProgramOptions Options(std::vector<std::string> arguments) const {
    ProgramOptions o;
    o.workDir = work;
    o.arguments = std::move(arguments);
    o.environment["BVX_DRIVES"] = "C=" + root;
    return o;
  }
  ProgramRun Companion(std::vector<std::string> arguments) const { return RunCompanion(Options(std::move(arguments))); }

  std::string root;
  std::string work;
};

TEST_F(CompanionAdd, MakesAndExtendsTheDatabaseTheMenuMakes) {
  const std::string menu = root + "/MENU";
  fs::create_directories(menu);
  ASSERT_EQ(WriteDemoTexts(menu).size(), 13u);
  ASSERT_TRUE(AddTextsByMenu(root, menu, "DEMO", "Demo-Texte"));
  const ProgramRun made = Companion({"add", "DEMO", ".", "--comment", "Demo-Texte"});
  EXPECT_EQ(made.exitCode, 0);
  EXPECT_EQ(made.output, "Texte wurden hinzugefügt. Dokumente: 13, Wörter: 645\n");
  EXPECT_EQ(DatabaseFiles(work, "DEMO"), DatabaseFiles(menu, "DEMO"));
  EXPECT_EQ(DatabaseFiles(work, "DEMO").size(), 9u);

  // Into the existing database: 2, DEMO; in the text picker ZURÜCK, NEU:
  // Down, Enter; sorted, all marked, Esc, j, the comment, a key, Esc.
  WriteLaterTexts(menu + "/NEU");
  WriteLaterTexts(work + "/NEU");
  ProgramOptions o;
  o.workDir = menu;
  o.keys = "2{ENTER}{DOWN}{ENTER}{F10}{INS}{ESC}jNachtrag{ENTER}{ENTER}{ESC}";
  o.environment["BVX_DRIVES"] = "C=" + root;
  ASSERT_EQ(ParseDumps(RunBelvox(o).dumps).events.back(), "=== end exit");
  const ProgramRun extended = Companion({"add", "./DEMO", "NEU", "--comment=Nachtrag"});
  EXPECT_EQ(extended.exitCode, 0);
  EXPECT_EQ(extended.output.rfind("Texte wurden hinzugefügt. Dokumente: 3,", 0), 0u) << extended.output;
  EXPECT_EQ(DatabaseFiles(work, "DEMO"), DatabaseFiles(menu, "DEMO"));
  EXPECT_EQ(Companion({"check", "DEMO"}).exitCode, 0);
}

TEST_F(CompanionAdd, DuplicatesAreSkippedWithALineUnlessAskedFor) {
  ASSERT_EQ(Companion({"add", "DEMO", "."}).exitCode, 0);
  const auto before = DatabaseFiles(work, "DEMO");
  const ProgramRun again = Companion({"add", "DEMO", "."});
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_EQ(again.output, "Texte wurden NICHT hinzugefügt.\n");
  size_t skipped = 0;
  for (size_t at = 0; (at = again.errors.find("*** DOPPELT ***", at)) != std::string::npos; ++at) ++skipped;
  EXPECT_EQ(skipped, 13u);
  EXPECT_NE(again.errors.find("BRIEF1.TXT     *** DOPPELT ***\n"), std::string::npos);
  EXPECT_EQ(DatabaseFiles(work, "DEMO"), before);

  const std::string hamburg = Companion({"query", "DEMO", "--count", "hamburg"}).output;
  const ProgramRun twice = Companion({"add", "DEMO", "BRIEF1.TXT", "--duplicates"});
  EXPECT_EQ(twice.exitCode, 0);
  EXPECT_EQ(twice.output, "Texte wurden hinzugefügt. Dokumente: 1, Wörter: 55\n");
  EXPECT_EQ(Companion({"query", "DEMO", "--count", "hamburg"}).output, std::to_string(std::stoi(hamburg) + 1) + "\n");
}

TEST_F(CompanionAdd, WrongUseAndRefusalsChangeNothing) {
  ASSERT_EQ(Companion({"add", "DEMO", "BRIEF1.TXT"}).exitCode, 0);
  WriteHostFile(work + "/HALB.$DC", "");
  fs::create_directories(work + "/LEER");
  const auto before = DirectoryBytes(work);
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string error;
  };
  const Case cases[] = {
      {{"add", "LANGERNAME", "."}, 2, "Name der neuen Textdatenbank 'LANGERNAME' ungültig (höchstens 8 Zeichen, ohne Punkt)"},
      {{"add", "NEU.X", "."}, 2, "Name der neuen Textdatenbank 'NEU.X' ungültig (höchstens 8 Zeichen, ohne Punkt)"},
      {{"add", "HALB", "."}, 3, "Textdatenbank 'HALB' ist unvollständig (Datei $DN fehlt)"},
      {{"add", "DEMO", "FEHLT.TXT"}, 2, "Datei oder Verzeichnis 'FEHLT.TXT' nicht gefunden"},
      {{"add", "DEMO", "LEER"}, 2, "keine Datei zum Hinzufügen"},
      {{"add", "DEMO", ".", "--comment", std::string(43, 'k')}, 2, "Kommentar zu lang (höchstens 42 Zeichen)"},
      {{"add", "DEMO", ".", "--comment", "5 €"}, 2, "Kommentar enthält Zeichen, die es in Codepage 437 nicht gibt"},
      {{"add", "DEMO"}, 2, "Aufruf: belvox add DATENBANK DATEI|VERZEICHNIS... [--comment TEXT] [--duplicates]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const ProgramRun run = Companion(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.errors, "belvox add: " + c.error + "\n");
  }
  auto after = DirectoryBytes(work);
  for (const char* name : {".stdout", ".stderr"}) after.erase(name), after.erase(name);
  auto expected = before;
  for (const char* name : {".stdout", ".stderr"}) expected.erase(name);
  EXPECT_EQ(after, expected);

  // Protected against changes: refused by the guard.
  std::string table = ReadFile(work + "/DEMO.$MX");
  table[0] = static_cast<char>(table[0] | 0x40);
  WriteHostFile(work + "/DEMO.$MX", table);
  const ProgramRun guarded = Companion({"add", "DEMO", "BRIEF2.TXT"});
  EXPECT_EQ(guarded.exitCode, 3);
  EXPECT_EQ(guarded.errors, "belvox add: Die Textdatenbank ist vor Veränderungen geschützt. Dieser Status kann mit "
                            "der Funktion 'INFO' geändert werden!\n");
  EXPECT_EQ(ReadFile(work + "/DEMO.$DC").size(), 129u);
}

// A UTF-8 text is found by its words as typed and shown as it was
// written, the character without a code page 437 form included.
TEST_F(CompanionAdd, AUtf8TextIsFoundAndShownAsWritten) {
  const std::string line = "Grüße aus Köln – für 5 €";
  WriteHostFile(work + "/GRUSS.TXT", line + "\r\nZweite Zeile\r\n");
  ASSERT_EQ(Companion({"add", "POST", "GRUSS.TXT"}).exitCode, 0);
  const ProgramRun shown = Companion({"show", "POST", "1"});
  EXPECT_EQ(shown.exitCode, 0);
  EXPECT_EQ(shown.output, line + "\nZweite Zeile\n");
  EXPECT_EQ(Companion({"query", "POST", "köln", "grüße"}).exitCode, 0);
  EXPECT_EQ(Companion({"words", "POST", "gr*"}).output, "grüße\t1\n");
}

// Stopped by Ctrl+C once its log shows a point of the run (the first file
// stored while a large one follows, the list read while the index is
// built), the run puts the database back: every file as before, no work
// file left.
TEST_F(CompanionAdd, AStoppedRunLeavesTheDatabaseAsBefore) {
  ASSERT_EQ(Companion({"add", "DEMO", "BRIEF1.TXT", "BRIEF2.TXT"}).exitCode, 0);
  const auto before = DatabaseFiles(work, "DEMO");
  std::string large;
  for (int line = 0; large.size() < 1'000'000; ++line)
    large += "Zeile" + std::to_string(line) + " mit Wort" + std::to_string(line * 7 % 100003) + " und mehr\r\n";
  WriteHostFile(work + "/GROSS.TXT", large);

  for (const char* point : {"REISE.TXT ", "Gesamtzahl"}) {
    SCOPED_TRACE(point);
    StartedProgram adding = StartCompanion(Options({"add", "DEMO", "REISE.TXT", "GROSS.TXT", "REZEPT.TXT"}));
    bool reached = false;
    for (int i = 0; i < 20000 && !reached; ++i) {
      reached = ReadFile(work + "/.stderr").find(point) != std::string::npos;
      if (!reached) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(reached);
    ::kill(adding.pid, SIGINT);
    const ProgramRun stopped = adding.Wait();
    EXPECT_EQ(stopped.signal, SIGINT) << stopped.output << stopped.errors;
    EXPECT_EQ(DatabaseFiles(work, "DEMO"), before);
    for (const char* name : {"WORK_1", "WORK_6", "WORTE_S", "WORTE_V", "SORTWK1.TMP"})
      EXPECT_FALSE(fs::exists(work + "/" + name)) << name;
  }
  EXPECT_EQ(Companion({"check", "DEMO"}).exitCode, 0);
}

}  // namespace
}  // namespace bvx::test

// The maintenance functions of the real program on the demo database, each
// started from the main menu through a key script: show contents (5),
// export (4) into a subdirectory followed by adding the exported files to
// a new database (its documents equal the old ones), information (8) with
// a status flip, and what the flags then allow; an old-format database
// still shows its contents and its information; remove texts (3), saving
// one document, gives the database that adding the others gives, and keys
// running out at a save question change nothing; edit titles (6) keeps a
// changed title and its title order also when the keys run out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "archive/catalog.h"
#include "archive/invariants.h"
#include "dos/dos.h"
#include "dos/system.h"
#include "indexer/add_texts_support.h"
#include "platform/host_files.h"
#include "platform/program_exit.h"
#include "support/adding_runs.h"
#include "support/run_program.h"
#include "support/screen_dump.h"

namespace bvx::test {
namespace {
namespace fs = std::filesystem;

class MaintenanceScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    root = MakeTempDir("maintscenario");
    work = root + "/WORK";
    fs::create_directories(work);
    WriteStandardPrt(work);
    ASSERT_EQ(std::system((std::string(BVX_MAKE_DEMO_TEXTS) + " '" + work + "'").c_str()), 0);
    for (const auto& entry : fs::directory_iterator(work))
      if (entry.path().filename() != "STANDARD.PRT") texts.push_back(entry.path().filename().string());
    std::sort(texts.begin(), texts.end());
    // 2: add texts; Insert: a new database DEMO; Insert: mark every text;
    // Esc: start; j; the comment; a key after the final message; Esc: end.
    ASSERT_EQ(Run("2{INS}DEMO{ENTER}{INS}{ESC}jDemo-Texte{ENTER}{ENTER}{ESC}").events.back(), "=== end exit");
    ASSERT_TRUE(fs::exists(work + "/DEMO.$DN"));
  }

  DumpFile Run(const std::string& keys) {
    ProgramOptions o;
    o.workDir = work;
    o.keys = keys;
    o.environment["BVX_DRIVES"] = "C=" + root;
    const ProgramRun run = RunBelvox(o);
    EXPECT_EQ(run.exitCode, 0);
    return ParseDumps(run.dumps);
  }

  std::string root;
  std::string work;
  std::vector<std::string> texts;
};

TEST_F(MaintenanceScenario, ShowContentsListsTheDemoDatabase) {
  const DumpFile run = Run("5{ENTER}{DUMP}{END}{DOWN}{DUMP}{ESC}{ESC}");
  ASSERT_EQ(run.screens.size(), 2u);
  const ScreenDump& list = run.screens[0];
  EXPECT_EQ(list.Text(1, 45, 31), "Inhalt einer Datenbank anzeigen");
  EXPECT_EQ(list.Text(2, 49, 20), "Aktuelle Datei: DEMO");
  EXPECT_EQ(list.Text(4, 2, 69), "Datei          Typ       Größe   Zeilen    Datum      Zeit  Kommentar");
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(list.Text(6 + static_cast<int>(i), 2, 12).substr(0, texts[i].size()), texts[i]);
  EXPECT_EQ(list.Text(6, 0, 72), "► BERICHT.DOC   WORD        1012        9  31.01.1991  12:00  Demo-Texte");
  EXPECT_EQ(list.Text(22, 59, 17), "      1 /     13 ");
  EXPECT_EQ(run.screens[1].Text(18, 0, 2), "► ");
  EXPECT_EQ(run.screens[1].Text(22, 59, 17), "     13 /     13 ");
  EXPECT_EQ(run.events, (std::vector<std::string>{"=== tone error", "=== end exit"}));  // Down on the last
}

TEST_F(MaintenanceScenario, ExportedFilesAddedToANewDatabaseGiveEqualDocuments) {
  fs::create_directories(work + "/AUS");
  // 4: export; DEMO; in the target picker ZURÜCK, AUS: Down, Enter, Insert;
  // j: all; a key after the final hint; Esc: end.
  const DumpFile exported = Run("4{ENTER}{DOWN}{ENTER}{INS}j{DUMP}{ENTER}{ESC}");
  ASSERT_EQ(exported.screens.size(), 1u);
  EXPECT_EQ(exported.screens[0].Text(4, 2, 42), "Dokument 'BERICHT.DOC' wird erstellt ... o");
  EXPECT_EQ(exported.screens[0].Text(23, 13, 44), "Bearbeitung abgeschlossen. Taste drücken ...");
  platform::HostFiles host({{'C', root}}, work);
  Dos dos(host);
  const auto stamp = [&](const std::string& path) {
    const int handle = dos.Open(path, kOpenRead);
    const int32_t value = dos.GetFileTime(handle);
    dos.Close(handle);
    return value;
  };
  for (const auto& name : texts) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadHostFile(work + "/AUS/" + name), ReadHostFile(work + "/" + name));
    EXPECT_EQ(stamp("C:\\WORK\\AUS\\" + name), stamp("C:\\WORK\\" + name));
  }

  // 2: add texts; Insert: NEU; into AUS, Insert: mark all, Esc, j, the same comment.
  ASSERT_EQ(Run("2{INS}NEU{ENTER}{DOWN}{ENTER}{INS}{ESC}jDemo-Texte{ENTER}{ENTER}{ESC}").events.back(), "=== end exit");
  const auto before = ReadCatalog(dos, "C:\\WORK\\DEMO");
  const auto after = ReadCatalog(dos, "C:\\WORK\\NEU");
  ASSERT_EQ(after.size(), before.size());
  ASSERT_EQ(before.size(), texts.size());
  for (size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(before[i].fileName);
    CatalogRecord expected = before[i];
    CatalogRecord got = after[i];
    EXPECT_EQ(got, expected);  // the stretches lie at the same places, as the same documents were added in order
    EXPECT_EQ(StoredSource(dos, "C:\\WORK\\NEU", got), StoredSource(dos, "C:\\WORK\\DEMO", expected));
  }
  EXPECT_EQ(IndexWords(dos, "C:\\WORK\\NEU"), IndexWords(dos, "C:\\WORK\\DEMO"));
}

TEST_F(MaintenanceScenario, InformationFlipsTheFlagsThatTheGuardThenReads) {
  const std::string before = ReadHostFile(work + "/DEMO.$MX");
  // 8: information; J: protect against changes; n: export stays allowed.
  const DumpFile info = Run("8{ENTER}{DUMP}Jn{DUMP}{ENTER}{ESC}");
  ASSERT_EQ(info.screens.size(), 2u);
  EXPECT_EQ(info.screens[0].Text(4, 2, 50), "Textarchivformat                    : Version 3.xx");
  EXPECT_EQ(info.screens[0].Text(5, 2, 48), "Anzahl der gespeicherten Dokumente  :         13");
  std::string flipped = before;
  flipped[0] = static_cast<char>(flipped[0] ^ 0x40);
  EXPECT_EQ(ReadHostFile(work + "/DEMO.$MX"), flipped);

  // Protected against changes: show contents and export still run.
  fs::create_directories(work + "/AUS");
  const DumpFile protectedRun = Run("5{ENTER}{DUMP}{ESC}4{ENTER}{DOWN}{ENTER}{INS}{DUMP}{ESC}{ESC}{ESC}");
  ASSERT_EQ(protectedRun.screens.size(), 2u);
  EXPECT_EQ(protectedRun.screens[0].Text(6, 2, 11), "BERICHT.DOC");
  EXPECT_EQ(protectedRun.screens[1].Text(23, 13, 46), "Sollen alle Dateien ausgelagert werden (j) -->");

  // n: changes stay refused; J: protect against export. Export is refused by the guard.
  Run("8{ENTER}nJ{ENTER}{ESC}");
  flipped[1] = static_cast<char>(flipped[1] ^ 0x80);
  EXPECT_EQ(ReadHostFile(work + "/DEMO.$MX"), flipped);
  const DumpFile refused = Run("4{ENTER}{DUMP}{ENTER}{ESC}");
  ASSERT_EQ(refused.screens.size(), 1u);
  EXPECT_EQ(refused.screens[0].Text(10, 10, 39), "Die Textdatenbank ist vor dem Auslagern");
}

TEST_F(MaintenanceScenario, AnOldFormatDatabaseStillShowsContentsAndInformation) {
  std::string header = ReadHostFile(work + "/DEMO.$MX");
  header[0] = '\x3F';
  WriteHostFile(work + "/DEMO.$MX", header);
  const DumpFile run = Run("5{ENTER}{DUMP}{ESC}8{ENTER}{DUMP}{ENTER}{ESC}");
  ASSERT_EQ(run.screens.size(), 2u);
  EXPECT_EQ(run.screens[0].Text(6, 2, 11), "BERICHT.DOC");
  EXPECT_EQ(run.screens[1].Text(4, 2, 57), "Textarchivformat                    : Version 1.xx / 2.xx");
  EXPECT_EQ(run.screens[1].Text(10, 2, 56), "Länge des längsten Wortes           :         54 Zeichen");
  EXPECT_EQ(run.screens[1].Text(23, 13, 31), "Weiter mit beliebiger Taste ...");
}

// The files of the database DEMO in the work directory, with their bytes.
std::map<std::string, std::string> DemoFiles(const std::string& dir) {
  auto files = DirectoryBytes(dir);
  std::erase_if(files, [](const auto& file) { return file.first.rfind("DEMO.", 0) != 0; });
  return files;
}

TEST_F(MaintenanceScenario, RemovingTwoTextsGivesTheDatabaseOfTheOthersAndSavesOne) {
  const std::string saved = ReadHostFile(work + "/BERICHT.DOC");
  fs::remove(work + "/BERICHT.DOC");
  // 3: remove texts; DEMO; mark BERICHT.DOC and BRIEF2.TXT; Esc; j; save
  // the first (j), not the second (n); a key after the final hint; the list
  // again: Esc; Esc: end.
  const DumpFile run = Run("3{ENTER}{ENTER}{DOWN}{DOWN}{ENTER}{ESC}jjn{DUMP}{ENTER}{DUMP}{ESC}{ESC}");
  ASSERT_EQ(run.screens.size(), 2u);
  EXPECT_EQ(run.screens[0].Text(4, 2, 49), "BERICHT.DOC       Datei zuvor auslagern (j) --> j");
  EXPECT_EQ(run.screens[0].Text(5, 2, 44), "Dokument 'BERICHT.DOC' wird erstellt ... ok.");
  EXPECT_EQ(run.screens[0].Text(6, 2, 49), "BRIEF2.TXT        Datei zuvor auslagern (j) --> n");
  EXPECT_EQ(run.screens[0].Text(23, 13, 44), "Bearbeitung beendet. Bitte Taste drücken ...");
  EXPECT_EQ(run.screens[1].Text(6, 2, 10), "BRIEF1.TXT");
  EXPECT_EQ(run.screens[1].Text(22, 59, 17), "      1 /     11 ");
  EXPECT_EQ(run.events.back(), "=== end exit");
  EXPECT_EQ(ReadHostFile(work + "/BERICHT.DOC"), saved);

  // The same database made afresh from the eleven other texts, in one run
  // with the same comment.
  platform::HostFiles host({{'C', root}}, work);
  Dos dos(host);
  platform::ProgramExit exit;
  System system(dos, exit);
  std::vector<uint8_t> memory(640000);
  system.work = WorkMemory{memory.data(), static_cast<int32_t>(memory.size())};
  std::vector<std::string> others;
  for (const auto& name : texts)
    if (name != "BERICHT.DOC" && name != "BRIEF2.TXT") others.push_back(name);
  fs::create_directories(work + "/FRISCH");
  ASSERT_TRUE(AddRuns(system, "C:\\WORK\\FRISCH\\DEMO", "C:\\WORK", {{others, "Demo-Texte"}}));
  EXPECT_EQ(DemoFiles(work), DemoFiles(work + "/FRISCH"));
  EXPECT_EQ(Violations(dos, "C:\\WORK\\DEMO"), "");
}

TEST_F(MaintenanceScenario, KeysRunningOutAtASaveQuestionLeaveTheDatabaseAsItWas) {
  const auto before = DemoFiles(work);
  const DumpFile run = Run("3{ENTER}{ENTER}{ESC}j");
  EXPECT_EQ(run.events.back(), "=== end keys-exhausted");
  EXPECT_EQ(run.screens.back().Text(4, 20, 28), "Datei zuvor auslagern (j) --");
  EXPECT_EQ(DemoFiles(work), before);
}

TEST_F(MaintenanceScenario, AChangedTitleAndItsOrderAreKeptAlsoWhenTheKeysRunOut) {
  // 6: edit titles; DEMO; the second document gets a title that sorts first.
  const DumpFile run = Run("6{ENTER}{DOWN}{ENTER}{CTRL-ENTER}AAA zuerst{ENTER}");
  EXPECT_EQ(run.events.back(), "=== end keys-exhausted");
  platform::HostFiles host({{'C', root}}, work);
  Dos dos(host);
  EXPECT_EQ(ReadCatalog(dos, "C:\\WORK\\DEMO").at(1).title, "AAA zuerst");
  EXPECT_EQ(ReadHostFile(work + "/DEMO.$DS").substr(0, 2), std::string("\x01\x00", 2));
  EXPECT_EQ(Violations(dos, "C:\\WORK\\DEMO"), "");
  for (const auto& [name, bytes] : DirectoryBytes(work)) EXPECT_EQ(name.find('#'), std::string::npos) << name;
}

}  // namespace
}  // namespace bvx::test

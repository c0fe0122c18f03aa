// "belvox export" of the real companion: the files the menu's export
// writes, byte for byte with their dates; chosen numbers; an existing
// file kept or replaced; the name safety; the export protection.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "dos/dos.h"
#include "platform/host_files.h"
#include "support/menu_database.h"
#include "support/run_program.h"
#include "support/sample_database.h"
#include "support/screen_dump.h"
#include "support/temp_drive.h"

namespace bvx::test {
namespace {
namespace fs = std::filesystem;

// Gives each test its own directory with the 13 demo texts and a database DEMO the menu made from
// them. The source texts stay beside the database, so an exported file can be compared with the
// text it came from.
class CompanionExport : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps gtest from running the test body, so no test indexes into an
  // incomplete `texts`.
  void SetUp() override {
    root = MakeTempDir("companionexport");
    work = root + "/WORK";
    fs::create_directories(work);
    texts = WriteDemoTexts(work);
    ASSERT_EQ(texts.size(), 13u);
    ASSERT_TRUE(AddTextsByMenu(root, work, "DEMO", "Demo-Texte"));
  }

  // The run starts in WORK, which lies under the root of drive C, so plain names such as DEMO or
  // OUT are looked up there.
  ProgramRun Companion(std::vector<std::string> arguments) const {
    ProgramOptions o;
    o.workDir = work;
    o.arguments = std::move(arguments);
    o.environment["BVX_DRIVES"] = "C=" + root;
    return RunCompanion(o);
  }

  // The DOS date and time of a file under WORK.
  int32_t Stamp(const std::string& relative) const {
    platform::HostFiles host({{'C', root}}, work);
    Dos dos(host);
    const int handle = dos.Open(relative, kOpenRead);
    const int32_t stamp = dos.GetFileTime(handle);
    dos.Close(handle);
    return stamp;
  }

  std::string root;
  std::string work;
  // Names in catalog order: the tests rely on texts[i] being document number i + 1.
  std::vector<std::string> texts;
};

TEST_F(CompanionExport, WritesWhatTheMenusExportWrites) {
  fs::create_directories(work + "/MENU");
  // 4: export; DEMO; in the target picker ZURÜCK, MENU: Down, Enter,
  // Insert; j: all; a key after the final hint; Esc: end.
  ProgramOptions menu;
  menu.workDir = work;
  menu.keys = "4{ENTER}{DOWN}{ENTER}{INS}j{ENTER}{ESC}";
  menu.environment["BVX_DRIVES"] = "C=" + root;
  // The last event shows that the keys carried the menu program to its regular end; without it the
  // files in MENU would prove nothing.
  ASSERT_EQ(ParseDumps(RunBelvox(menu).dumps).events.back(), "=== end exit");

  // Made only after the menu's run, so that MENU is the one directory its target picker offers and
  // a single Down reaches it.
  fs::create_directories(work + "/CLI");
  const ProgramRun run = Companion({"export", "DEMO", "CLI"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.errors, "");
  std::string expected;
  for (const std::string& name : texts) expected += "Dokument '" + name + "' wird erstellt ... ok.\n";
  EXPECT_EQ(run.output, expected);
  for (const std::string& name : texts) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadFile(work + "/CLI/" + name), ReadFile(work + "/MENU/" + name));
    // Compared with the source as well, since both exports could agree and still be wrong.
    EXPECT_EQ(ReadFile(work + "/CLI/" + name), ReadFile(work + "/" + name));
    EXPECT_EQ(Stamp("CLI\\" + name), Stamp("MENU\\" + name));
  }
}

TEST_F(CompanionExport, ChosenDocumentsGoInAscendingOrderEachOnce) {
  fs::create_directories(work + "/OUT");
  // 3, 1, 3 must give documents 1 and 3, that is texts[0] and texts[2]: two lines and two files,
  // the repeated 3 dropped.
  const ProgramRun run = Companion({"export", "DEMO", "./OUT", "3", "1", "3"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "Dokument '" + texts[0] + "' wird erstellt ... ok.\nDokument '" + texts[2] +
                            "' wird erstellt ... ok.\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(work + "/OUT"), fs::directory_iterator()), 2);
}

TEST_F(CompanionExport, AnExistingFileIsReplacedOnlyWithOverwrite) {
  fs::create_directories(work + "/OUT");
  // The temporary stream is closed at the end of the statement, so the three bytes are on disk
  // before the companion starts.
  std::ofstream(work + "/OUT/" + texts[1]) << "alt";
  const ProgramRun kept = Companion({"export", "DEMO", "OUT", "2"});
  EXPECT_EQ(kept.exitCode, 0);
  EXPECT_EQ(kept.output, "Dokument '" + texts[1] + "' ist schon da, nicht überschrieben\n");
  EXPECT_EQ(ReadFile(work + "/OUT/" + texts[1]), "alt");
  const ProgramRun replaced = Companion({"export", "DEMO", "OUT", "2", "--overwrite"});
  EXPECT_EQ(replaced.exitCode, 0);
  EXPECT_EQ(ReadFile(work + "/OUT/" + texts[1]), ReadFile(work + "/" + texts[1]));
}

TEST_F(CompanionExport, AProtectedDatabaseIsRefusedAndAMissingTargetIsWrongUse) {
  fs::create_directories(work + "/OUT");
  std::string table = ReadFile(work + "/DEMO.$MX");
  // Sets the top bit of the second byte and keeps the others, so 0x01 would become 0x81; this bit
  // alone brings the refusal below.
  table[1] = static_cast<char>(table[1] | 0x80);
  std::ofstream(work + "/DEMO.$MX", std::ios::binary | std::ios::trunc) << table;
  const ProgramRun refused = Companion({"export", "DEMO", "OUT"});
  EXPECT_EQ(refused.exitCode, 3);
  EXPECT_EQ(refused.errors, "belvox export: Die Textdatenbank ist vor dem Auslagern geschützt. Dieser Status kann "
                            "mit der Funktion 'INFO' geändert werden!\n");
  EXPECT_TRUE(fs::is_empty(work + "/OUT"));
  // The database is still protected here, yet the status is 2 and not 3: the missing target is
  // reported ahead of the protection.
  const ProgramRun missing = Companion({"export", "DEMO", "FEHLT"});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_EQ(missing.errors, "belvox export: Verzeichnis 'FEHLT' nicht gefunden\n");
}

// A catalog made elsewhere may name a path or a file of the database
// itself: such a document is refused, the others are written.
TEST(CompanionExportNames, UnsafeNamesAreRefusedAndTheRestIsWritten) {
  TempDrive drive("companionexportnames");
  std::vector<uint8_t> memory(64000);
  std::vector<SampleDocument> documents;
  // The good name comes last, so its file shows that the run went on after both refusals.
  for (const char* name : {"..\\AUSSEN.TXT", "ARCHIV.$DC", "GUT.TXT"})
    documents.push_back({.fileName = name, .title = name, .lines = {"Text\r\n"}});
  ASSERT_TRUE(BuildSampleDatabase(drive.dos, "C:\\ARCHIV", documents, memory).ok());
  const std::vector<uint8_t> catalog = drive.Bytes("ARCHIV.$DC");
  ProgramOptions o;
  o.workDir = drive.root;
  // The target is the database's own directory, so writing the second document would overwrite the
  // real catalog.
  o.arguments = {"export", "ARCHIV", "."};
  o.environment["BVX_DRIVES"] = "C=" + drive.root;
  const ProgramRun run = RunCompanion(o);
  // One skipped document is enough for status 3, although GUT.TXT is written.
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.errors,
            "belvox export: Dokument '..\\AUSSEN.TXT': unzulässiger Dateiname, übersprungen\n"
            "belvox export: Dokument 'ARCHIV.$DC': Datei der Textdatenbank, übersprungen\n");
  EXPECT_EQ(run.output, "Dokument 'GUT.TXT' wird erstellt ... ok.\n");
  EXPECT_EQ(drive.Bytes("ARCHIV.$DC"), catalog);
  // This is where the first name would have led from the target directory.
  EXPECT_FALSE(fs::exists(fs::path(drive.root).parent_path() / "AUSSEN.TXT"));
  EXPECT_EQ(ReadFile(drive.root + "/GUT.TXT"), "Text\r\n");
}

}  // namespace
}  // namespace bvx::test

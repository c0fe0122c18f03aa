// Export: every kind written back byte for byte with its date, a selection
// in the list, the overwrite question, two documents of one name, names a
// catalog must not be trusted with, a damaged document, a full target disk
// with an older file that must survive, F1 for the target, an empty list.
#include "maintenance/export_texts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "archive/catalog.h"
#include "archive/document_kind.h"
#include "maintenance/maintenance_fixture.h"
#include "support/temp_drive.h"

namespace bvx {
namespace {

namespace fs = std::filesystem;
using test::ReadHostFile;
using test::WriteHostFile;

// The order of a directory iteration is unspecified, so the names are sorted to make two listings
// comparable. Every entry is listed, which lets the tests notice a temporary file left behind as
// well as a missing one.
std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class ExportTest : public test::MaintenanceFixture {
 protected:
  void SetUp() override {
    fs::create_directory(sys.root + "/ZIEL");
    // The export writes to `textDir`, so each test starts with an empty target beside the database
    // files. A test that needs another target sets this field again before it calls Export.
    sys.system->textDir = "C:\\ZIEL";
  }
  test::ScreenRun Export(const std::string& script) {
    return RunScreen(script, [&](Screen& screen) { ExportTexts(screen, *sys.system, kBase); });
  }
  // Three ASCII documents A.TXT, B.TXT, C.TXT (or the names given).
  void BuildLetters(const std::vector<std::string>& names = {"A.TXT", "B.TXT", "C.TXT"}) {
    std::vector<test::SampleDocument> documents;
    for (const auto& name : names) documents.push_back({name, name, 0x00C0, {"Text von " + name + "\r\n"}});
    Build(documents);
  }
  // Writes the name straight into the catalog record with the given number, counted from 0, and
  // leaves the other fields as they were read. This puts names into the catalog that an ordinary
  // addition need not produce.
  void Rename(uint32_t document, const std::string& name) {
    const int handle = sys.dos->Open(kBase + ".$DC", kOpenReadWrite);
    CatalogRecord record;
    ASSERT_TRUE(ReadCatalogRecord(*sys.dos, handle, document, record).ok());
    record.fileName = name;
    ASSERT_TRUE(WriteCatalogRecord(*sys.dos, handle, document, record).ok());
    sys.dos->Close(handle);
  }
  std::string Target(const std::string& name) const { return ReadHostFile(sys.root + "/ZIEL/" + name); }
};

TEST_F(ExportTest, EveryKindComesBackByteForByteWithItsDate) {
  const std::string sources = sys.root + "/QUELLE";
  ASSERT_EQ(std::system((std::string(BVX_MAKE_DEMO_TEXTS) + " '" + sources + "'").c_str()), 0);
  // Lines that do not end in CR LF are stored run-length packed.
  WriteHostFile(sources + "/LFZEILEN.TXT", "eins\nzwei\n\n   drei ohne Ende");
  std::vector<std::string> files;
  for (const auto& name : FilesIn(sources)) files.push_back("QUELLE/" + name);
  Add(files, true, "Export");
  std::set<uint16_t> types;
  for (const auto& record : Catalog()) types.insert(record.typeWord);
  // Makes sure that the sources cover all five stored kinds. Without this check the loop below
  // would pass just as well with a kind missing, and that kind's way back would go untested.
  ASSERT_EQ(types, (std::set<uint16_t>{kTypeTarvo, kTypeAscii, kTypeWord, kTypeDbase, kTypeAsciiRunPacked}));

  // The target is empty and the source names differ, so no overwrite question comes and one "j" is
  // enough for the whole run.
  const test::ScreenRun run = Export("j{DUMP}{ENTER}");
  ASSERT_FALSE(run.waiting);
  EXPECT_EQ(FilesIn(sys.root + "/ZIEL"), FilesIn(sources));
  for (const auto& record : Catalog()) {
    SCOPED_TRACE(record.fileName);
    EXPECT_EQ(Target(record.fileName), ReadHostFile(sources + "/" + record.fileName));
    EXPECT_EQ(DosStamp("C:\\ZIEL\\" + record.fileName), DosStamp("C:\\QUELLE\\" + record.fileName));
    // The stamp is compared with the source and with the catalog, because the export can take it
    // only from the catalog record: a wrong stamp stored there would otherwise look like a fault
    // in writing the file.
    EXPECT_EQ(DosStamp("C:\\ZIEL\\" + record.fileName), record.DateTime());
  }
  ASSERT_EQ(run.dumps.size(), 1u);
  EXPECT_EQ(run.dumps[0].Text(4, 0, 50), "║ Dokument 'BERICHT.DOC' wird erstellt ... ok.    ");
  EXPECT_EQ(run.dumps[0].Text(23, 13, 44), "Bearbeitung abgeschlossen. Taste drücken ...");
  EXPECT_EQ(run.dumps[0].Text(5, 0, 1), "║");  // the heading's separator has gone
}

TEST_F(ExportTest, TheListExportsTheMarkedDocumentsAndStartsAgainUnmarked) {
  BuildLetters({"A.TXT", "B.TXT", "C.TXT", "D.TXT"});
  // Return toggles the mark and leaves the bar where it is: Down marks B, two more Down mark D, Up
  // and two Returns mark C and unmark it. The first Escape exports the marked documents, Return
  // leaves the log for the list, and the second Escape, with nothing marked, ends the function.
  test::ScreenRun run =
      Export("{DUMP}n{DUMP}{DOWN}{ENTER}{DOWN}{DOWN}{ENTER}{UP}{ENTER}{ENTER}{DUMP}{ESC}{DUMP}{ENTER}{DUMP}{ESC}");
  ASSERT_FALSE(run.waiting);
  ASSERT_EQ(run.dumps.size(), 5u);
  EXPECT_EQ(run.dumps[0].Text(23, 13, 46), "Sollen alle Dateien ausgelagert werden (j) -->");
  EXPECT_EQ(run.dumps[0].header, "=== screen 1 cursor 23,60 shown");
  // Drops the dump of the opening question, so index 0 is the list, 1 the marks, 2 the log and 3
  // the list after the export.
  run.dumps.erase(run.dumps.begin());
  const test::ScreenDump& list = run.dumps[0];
  EXPECT_EQ(list.Text(1, 46, 29), "Texte aus Datenbank auslagern");
  EXPECT_EQ(list.Text(4, 2, 70), "Datei          Typ       Größe   Zeilen       Datum   Zeit  Kommentar ");
  EXPECT_EQ(list.Text(23, 13, 63), "Blättern mit Cursortasten, Auslagern=RET, Ende=ESC, Zielpfad=F1");
  // B and D marked; C marked and unmarked again.
  const test::ScreenDump& marked = run.dumps[1];
  for (int row = 0; row < 4; ++row) EXPECT_EQ(marked.Text(6 + row, 78, 1), row == 1 || row == 3 ? "◄" : " ") << row;
  const test::ScreenDump& log = run.dumps[2];
  EXPECT_EQ(log.Text(4, 2, 38), "Dokument 'B.TXT' wird erstellt ... ok.");
  EXPECT_EQ(log.Text(5, 2, 38), "Dokument 'D.TXT' wird erstellt ... ok.");
  // The third log row is empty, so C was not exported although it had been marked for a moment.
  EXPECT_EQ(log.Text(6, 2, 10), std::string(10, ' '));
  const test::ScreenDump& again = run.dumps[3];
  for (int row = 0; row < 4; ++row) EXPECT_EQ(again.Text(6 + row, 78, 1), " ") << row;
  EXPECT_EQ(FilesIn(sys.root + "/ZIEL"), (std::vector<std::string>{"B.TXT", "D.TXT"}));
  EXPECT_EQ(Target("D.TXT"), "Text von D.TXT\r\n");
}

TEST_F(ExportTest, AnExistingFileIsReplacedOnlyAfterJ) {
  BuildLetters();
  WriteHostFile(sys.root + "/ZIEL/A.TXT", "alt A");
  WriteHostFile(sys.root + "/ZIEL/B.TXT", "alt B");
  // The first "j" chooses all documents. The "n" is for A and the "J" for B; C does not exist in
  // the target yet, so it is written without a question.
  const test::ScreenRun run = Export("j{DUMP}n{DUMP}J{ENTER}");
  ASSERT_FALSE(run.waiting);
  ASSERT_EQ(run.dumps.size(), 2u);
  EXPECT_EQ(run.dumps[0].Text(4, 2, 40), "Dokument 'A.TXT' überschreiben (j)      ");
  EXPECT_EQ(run.dumps[0].header, "=== screen 1 cursor 4,2 shown");
  // "n": the question is blanked and the next document writes on its row.
  EXPECT_EQ(run.dumps[1].Text(4, 2, 42), "Dokument 'B.TXT' überschreiben (j)        ");
  EXPECT_EQ(run.Text(4, 2, 42), "Dokument 'B.TXT' wird erstellt ... ok.    ");
  EXPECT_EQ(run.Text(5, 2, 42), "Dokument 'C.TXT' wird erstellt ... ok.    ");
  EXPECT_EQ(Target("A.TXT"), "alt A");
  EXPECT_EQ(Target("B.TXT"), "Text von B.TXT\r\n");
  EXPECT_EQ(FilesIn(sys.root + "/ZIEL"), (std::vector<std::string>{"A.TXT", "B.TXT", "C.TXT"}));
}

TEST_F(ExportTest, TheSecondOfTwoDocumentsOfOneNameAsksForTheFirstOnesFile) {
  Build({{"BRIEF.TXT", "erster", 0x00C0, {"der erste\r\n"}}, {"BRIEF.TXT", "zweiter", 0x00C0, {"der zweite\r\n"}}});
  // The target is empty when the run starts, so the question can only come from the file the first
  // document has just made. The check for an existing file therefore has to be made when each
  // document's turn comes, not once for all of them beforehand.
  const test::ScreenRun run = Export("j{DUMP}j{ENTER}");
  ASSERT_FALSE(run.waiting);
  ASSERT_EQ(run.dumps.size(), 1u);
  EXPECT_EQ(run.dumps[0].Text(4, 2, 42), "Dokument 'BRIEF.TXT' wird erstellt ... ok.");
  EXPECT_EQ(run.dumps[0].Text(5, 2, 38), "Dokument 'BRIEF.TXT' überschreiben (j)");
  EXPECT_EQ(Target("BRIEF.TXT"), "der zweite\r\n");
}

// A catalog may be damaged or made elsewhere: a stored name with a path,
// drive or wildcard, and one naming a file of the database in the target,
// are refused in the log and skipped; the others are written.
TEST_F(ExportTest, NamesThatWouldWriteOutsideTheTargetOrOverTheDatabaseAreRefused) {
  // The first five are refused for their form. The next two name database files, the second in
  // small letters, so that comparison must ignore case. ARCHIV.TXT shares only the base name with
  // the database and has to be written like GUT.TXT.
  const std::vector<std::string> names = {"..\\X.TXT", "\\ABS.TXT", "C:Y.TXT", "*.TXT", "SUB/Z.TXT",
                                          "ARCHIV.$TX", "archiv.$dc", "ARCHIV.TXT", "GUT.TXT"};
  BuildLetters(names);
  for (uint32_t i = 0; i < names.size(); ++i) Rename(i, names[i]);  // the sample builder keeps names as given
  sys.system->textDir = "C:";  // the database's own directory
  // Taken after the renaming, so the changed catalog is part of the state that the export must
  // leave alone.
  const auto before = test::DirectoryBytes(sys.root);
  const test::ScreenRun run = Export("j{ENTER}");
  ASSERT_FALSE(run.waiting);
  for (int row = 0; row < 5; ++row) {
    const std::string shown = names[static_cast<size_t>(row)];
    // The fixed text around the name has 49 characters, 10 before it and 39 behind. "*.TXT" with
    // its 5 characters is thus followed by 63 - 49 - 5 = 9 blanks, which shows that nothing else
    // stands on the row.
    EXPECT_EQ(run.Text(4 + row, 2, 63), "Dokument '" + shown + "': unzulässiger Dateiname, übersprungen" +
                                           std::string(63 - 49 - shown.size(), ' '))
        << row;
  }
  EXPECT_EQ(run.Text(9, 2, 62), "Dokument 'ARCHIV.$TX': Datei der Textdatenbank, übersprungen  ");
  EXPECT_EQ(run.Text(10, 2, 62), "Dokument 'archiv.$dc': Datei der Textdatenbank, übersprungen  ");
  EXPECT_EQ(run.Text(11, 2, 43), "Dokument 'ARCHIV.TXT' wird erstellt ... ok.");
  auto after = test::DirectoryBytes(sys.root);
  // Looking up a name that is missing yields an empty text and fails here. Both new files are then
  // erased, so what remains can be compared with the earlier state as a whole.
  EXPECT_EQ(after["ARCHIV.TXT"], "Text von ARCHIV.TXT\r\n");
  EXPECT_EQ(after["GUT.TXT"], "Text von GUT.TXT\r\n");
  after.erase("ARCHIV.TXT");
  after.erase("GUT.TXT");
  EXPECT_EQ(after, before);  // the database files are untouched, nothing else appeared
  EXPECT_EQ(FilesIn(sys.root + "/ZIEL"), std::vector<std::string>{});
  // The target is the root of the drive, so "..\X.TXT" taken literally would land one directory
  // above it, where the comparison of the root does not look.
  EXPECT_FALSE(fs::exists(fs::path(sys.root).parent_path() / "X.TXT"));
}

TEST_F(ExportTest, ADamagedDocumentIsReportedAndTheRunGoesOn) {
  BuildLetters();
  const int handle = sys.dos->Open(kBase + ".$DC", kOpenReadWrite);
  CatalogRecord record;
  ASSERT_TRUE(ReadCatalogRecord(*sys.dos, handle, 1, record).ok());
  record.stretchLength += 100000;  // runs past the end of the text store
  ASSERT_TRUE(WriteCatalogRecord(*sys.dos, handle, 1, record).ok());
  sys.dos->Close(handle);
  WriteHostFile(sys.root + "/ZIEL/B.TXT", "alt B");

  // The second "j" allows B to be overwritten. The old file survives even so: permission alone
  // does not remove it, only a document that could be unpacked completely replaces it.
  const test::ScreenRun run = Export("jj{ENTER}");
  ASSERT_FALSE(run.waiting);
  EXPECT_EQ(run.Text(5, 2, 67), "Dokument 'B.TXT' wird erstellt ... Text beschädigt, nicht erstellt!");
  EXPECT_EQ(run.Text(6, 2, 38), "Dokument 'C.TXT' wird erstellt ... ok.");
  EXPECT_EQ(Target("B.TXT"), "alt B");
  EXPECT_EQ(FilesIn(sys.root + "/ZIEL"), (std::vector<std::string>{"A.TXT", "B.TXT", "C.TXT"}));
}

TEST_F(ExportTest, AFullTargetDiskEndsTheRunAndTheOlderFileSurvives) {
  Build({{"A.TXT", "a", 0x00C0, {"klein\r\n"}},
         {"B.TXT", "b", 0x00C0, std::vector<std::string>(400, "eine lange Zeile mit vielen Buchstaben\r\n")},
         {"C.TXT", "c", 0x00C0, {"danach\r\n"}}});
  WriteHostFile(sys.root + "/ZIEL/B.TXT", "alt B");
  // The target directory holds 4000 bytes in all: B does not fit beside the old B.
  sys.faults->LimitDiskSpace(sys.root + "/ZIEL", 4000);
  const test::ScreenRun run = Export("jj{DUMP}{ENTER}");
  sys.faults->Clear();
  ASSERT_FALSE(run.waiting);
  ASSERT_EQ(run.dumps.size(), 1u);
  EXPECT_EQ(run.dumps[0].Text(5, 2, 70), "Dokument 'B.TXT' wird erstellt ... Plattenplatz reicht nicht, ABBRUCH!");
  // C would be small enough, but a full disk ends the run, unlike a damaged document: its row
  // stays empty and its file is not made.
  EXPECT_EQ(run.dumps[0].Text(6, 2, 20), std::string(20, ' '));
  EXPECT_EQ(run.dumps[0].Text(23, 13, 44), "Bearbeitung abgeschlossen. Taste drücken ...");
  EXPECT_EQ(Target("B.TXT"), "alt B");
  EXPECT_EQ(FilesIn(sys.root + "/ZIEL"), (std::vector<std::string>{"A.TXT", "B.TXT"}));
}

TEST_F(ExportTest, F1ChangesTheTargetAndACancelledPickerKeepsIt) {
  BuildLetters();
  fs::create_directory(sys.root + "/ZIEL2");
  // F1, ZURÜCK to the root, into ZIEL2 (ZURÜCK, ZIEL, ZIEL2), Insert.
  const test::ScreenRun run = Export("n{ENTER}{F1}{ENTER}{DOWN}{DOWN}{ENTER}{INS}{DUMP}{ESC}{ENTER}"
                                     "{F1}{ENTER}{ESC}{DUMP}{ESC}");
  ASSERT_FALSE(run.waiting);
  // The second picker had already moved up to the root when Escape closed it. The target is still
  // ZIEL2, so moving about in the picker changes nothing until Insert accepts a directory.
  EXPECT_EQ(sys.system->textDir, "C:\\ZIEL2");
  EXPECT_EQ(FilesIn(sys.root + "/ZIEL2"), std::vector<std::string>{"A.TXT"});
  EXPECT_EQ(FilesIn(sys.root + "/ZIEL"), std::vector<std::string>{});
  ASSERT_EQ(run.dumps.size(), 2u);
  for (const auto& shown : run.dumps)
    EXPECT_EQ(shown.Text(23, 13, 63), "Blättern mit Cursortasten, Auslagern=RET, Ende=ESC, Zielpfad=F1");
  EXPECT_EQ(run.dumps[0].Text(6, 78, 1), "◄");  // the mark outlives the picker
}

TEST_F(ExportTest, AnEmptyListRefusesEveryKeyButEscape) {
  BuildLetters();
  // The number of documents follows from the size of the catalog, so cutting it to 0 bytes empties
  // the list while the other files keep their contents.
  fs::resize_file(sys.root + "/ARCHIV.$DC", 0);
  const test::ScreenRun run = Export("n{ENTER}{END}{HOME}{DOWN}{PGUP}{DUMP}{ESC}");
  ASSERT_FALSE(run.waiting);
  // One tone for each of Return, End, Home, Down and Page Up. The "n" before them answers the
  // opening question, which comes even when there is nothing to export.
  EXPECT_EQ(run.tones, 5);
  ASSERT_EQ(run.dumps.size(), 1u);
  EXPECT_EQ(run.dumps[0].Text(5, 0, 2), "╠═");
  EXPECT_EQ(run.dumps[0].Text(6, 0, 1), "►");
  // The position is shown counted from 1 even without a document, hence 1 of 0; the bar likewise
  // stays on the first row.
  EXPECT_EQ(run.dumps[0].Text(22, 59, 17), "      1 /      0 ");
  EXPECT_EQ(FilesIn(sys.root + "/ZIEL"), std::vector<std::string>{});
}

}  // namespace
}  // namespace bvx

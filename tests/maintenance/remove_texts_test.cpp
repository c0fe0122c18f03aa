// Remove texts on the screen: the list with marks and its keys, the
// confirmation, the walk with its save questions ("j" saves the file with
// its name and date, anything else does not; a refused or failed save
// keeps the document), the log of a run, the emptied database deleted,
// refusals before anything changes, keys running out at a question.
#include "maintenance/remove_texts.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "archive/catalog.h"
#include "maintenance/maintenance_fixture.h"
#include "support/locked_change.h"

namespace bvx {
namespace {

namespace fs = std::filesystem;
using test::ReadHostFile;
using test::WriteHostFile;

// Drives the removal of documents through typed key scripts and checks the screens, the log and
// the files left on the test drive. A test builds a database, marks documents, confirms with j and
// answers one save question per marked document, then reads the dumps and the catalog. The scripts
// rely on the exact order of questions; a key too few leaves run.waiting set. The three documents
// here share the word gemeinsam and have one word of their own each, so the loss of one can be
// seen in the word index.
const std::vector<test::SampleDocument> kThree = {
    {"NULL.TXT", "Erstes", 0x00C0, {"gemeinsam anfang\r\n"}},
    {"EINS.TXT", "Zweites", 0x00C0, {"gemeinsam mitte\r\n"}},
    {"ZWEI.TXT", "Drittes", 0x00C0, {"gemeinsam schluss\r\n"}},
};

// Log row `row` from column 2, without its trailing blanks.
std::string LogRow(const test::ScreenDump& dump, int row) {
  // Columns 2 to 77 only, which keeps the frame at column 0 and the mark column 78 out of the
  // compared text.
  std::string text = dump.Text(row, 2, 76);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// By default the database is C:\ARCHIV, in the same directory that saved files go to, so Files()
// sees both. The inherited constructor lets a derived fixture put the database elsewhere.
class RemoveTextsTest : public test::MaintenanceFixture {
 protected:
  using MaintenanceFixture::MaintenanceFixture;

  // Each run takes its own lock, which lives until RemoveTexts returns or the script runs out and
  // the exception unwinds the lambda. A failed ASSERT_TRUE leaves the lambda only: the caller
  // still gets a ScreenRun and goes on with its checks.
  test::ScreenRun Remove(const std::string& script) {
    return RunScreen(script, [&](Screen& screen) {
      test::LockedChange lock(*sys.dos, kBase);
      ASSERT_TRUE(lock.locked);
      RemoveTexts(screen, *sys.system, lock.change);
    });
  }
  // Names with their bytes, so two equal maps mean that a run changed nothing, added nothing and
  // left no working file behind.
  std::map<std::string, std::string> Files() { return test::DirectoryBytes(sys.root); }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& record : Catalog()) names.push_back(record.fileName);
    return names;
  }
  // Reads one catalog record, changes its name and writes it back; the text and the other files of
  // the database stay as they were built.
  void Rename(uint32_t document, const std::string& name) {
    const int handle = sys.dos->Open(kBase + ".$DC", kOpenReadWrite);
    CatalogRecord record;
    ASSERT_TRUE(ReadCatalogRecord(*sys.dos, handle, document, record).ok());
    record.fileName = name;
    ASSERT_TRUE(WriteCatalogRecord(*sys.dos, handle, document, record).ok());
    sys.dos->Close(handle);
  }
};

// The six dumps are the list, the marks, the confirmation, the save question, the finished log and
// the list shown again. ENTER toggles a mark without moving the bar, so the second and third ENTER
// cancel each other on document 1. The j confirms, the n declines the save, ENTER leaves the log,
// and the last ESC ends the function because nothing is marked any more.
TEST_F(RemoveTextsTest, MarkConfirmAndRemoveWithoutSavingThenTheListAgain) {
  Build(kThree);
  const test::ScreenRun run =
      Remove("{DUMP}{ENTER}{DOWN}{ENTER}{ENTER}{DUMP}{ESC}{DUMP}j{DUMP}n{DUMP}{ENTER}{DUMP}{ESC}");
  ASSERT_FALSE(run.waiting);
  EXPECT_EQ(run.tones, 0);
  ASSERT_EQ(run.dumps.size(), 6u);

  const test::ScreenDump& list = run.dumps[0];
  EXPECT_EQ(list.Text(1, 46, 29), "Texte aus Datenbank entfernen");
  EXPECT_EQ(list.Text(2, 49, 22), "Aktuelle Datei: ARCHIV");
  EXPECT_EQ(list.Text(4, 2, 69), "Datei          Typ       Größe   Zeilen       Datum   Zeit  Kommentar");
  EXPECT_EQ(list.Text(5, 0, 2), "╠═");
  EXPECT_EQ(list.Text(6, 0, 12), "► NULL.TXT  ");
  EXPECT_EQ(list.Text(23, 13, 51), "Blättern mit Cursortasten, Markieren=RET, Start=ESC");
  EXPECT_EQ(list.Text(22, 59, 17), "      1 /      3 ");
  // Document 0 marked; document 1 marked and unmarked again.
  EXPECT_EQ(run.dumps[1].Text(6, 78, 2), "◄║");
  // Column 78 holds the mark and column 79 the right end of the bar, which covers the frame there.
  // Row 7 therefore shows a blank and then the bar.
  EXPECT_EQ(run.dumps[1].Text(7, 78, 2), " ◄");

  EXPECT_EQ(run.dumps[2].Text(23, 13, 42), "Markierte Dateien wirklich löschen (j) -->");
  EXPECT_EQ(run.dumps[2].header, "=== screen 3 cursor 23,56 shown");

  const test::ScreenDump& question = run.dumps[3];
  EXPECT_EQ(question.Text(4, 0, 50), "║ NULL.TXT          Datei zuvor auslagern (j) --> ");
  EXPECT_EQ(question.header, "=== screen 4 cursor 4,50 shown");
  EXPECT_EQ(question.Text(22, 59, 17), "      1 /      3 ");
  EXPECT_EQ(question.Text(5, 0, 2), "║ ");  // the heading's separator has gone

  const test::ScreenDump& log = run.dumps[4];
  EXPECT_EQ(LogRow(log, 4), "NULL.TXT          Datei zuvor auslagern (j) --> n");
  EXPECT_EQ(LogRow(log, 5), "Komprimieren Wortindex ...  100 %");
  // NULL.TXT held two words, hence two references. Only anfang disappears as a word, since
  // gemeinsam still occurs in the other two documents.
  EXPECT_EQ(LogRow(log, 6), "2 Verweise und 1 Wörter gelöscht");
  EXPECT_EQ(LogRow(log, 7), "Erstellen Hauptindex ...  100 %");
  EXPECT_EQ(LogRow(log, 8), "Sortierung der Dokumentbezeichnungen ...  100 %");
  EXPECT_EQ(log.Text(9, 2, 20), std::string(20, ' '));
  EXPECT_EQ(LogRow(log, 10), "Sortierung der Dateinamen ...  100 %");
  // The counter has run to 3 although only document 0 was marked: it follows the walk over the
  // whole catalog, not the number of removals.
  EXPECT_EQ(log.Text(22, 59, 17), "      3 /      3 ");
  EXPECT_EQ(log.Text(23, 13, 44), "Bearbeitung beendet. Bitte Taste drücken ...");

  const test::ScreenDump& again = run.dumps[5];
  EXPECT_EQ(again.Text(6, 0, 12), "► EINS.TXT  ");
  EXPECT_EQ(again.Text(7, 2, 10), "ZWEI.TXT  ");
  EXPECT_EQ(again.Text(8, 2, 10), std::string(10, ' '));
  EXPECT_EQ(again.Text(6, 78, 1), " ");
  EXPECT_EQ(again.Text(22, 59, 17), "      1 /      2 ");

  // Documents 1 and 2 are 0 and 1 now, and their words follow them.
  EXPECT_EQ(Names(), (std::vector<std::string>{"EINS.TXT", "ZWEI.TXT"}));
  const auto words = test::IndexWords(*sys.dos, kBase);
  // schluss belonged to document 2, which moved down to 1 when document 0 went; a reference left
  // at 2 would point past the end of the catalog.
  EXPECT_EQ(words.at("schluss"), std::vector<uint16_t>{1});
  EXPECT_EQ(words.count("anfang"), 0u);
  EXPECT_EQ(test::Violations(*sys.dos, kBase), "");
  // The save question was answered with n, so no file of that name may appear in the root.
  EXPECT_FALSE(sys.Exists("NULL.TXT"));
}

TEST_F(RemoveTextsTest, NothingMarkedOrNotConfirmedLeavesWithoutAChange) {
  Build(kThree);
  const auto before = Files();
  // The three ways out are nothing marked, a key other than j at the confirmation, and ESC at the
  // confirmation. One database serves all three, because each run has to leave it exactly as it
  // was. With waiting false, the function also ended without asking for another key.
  for (const std::string script : {"{ESC}", "{ENTER}{ESC}x", "{ENTER}{ESC}{ESC}"}) {
    SCOPED_TRACE(script);
    const test::ScreenRun run = Remove(script);
    EXPECT_FALSE(run.waiting);
    EXPECT_EQ(Files(), before);
  }
}

TEST_F(RemoveTextsTest, EveryDocumentRemovedDeletesTheDatabaseAndEndsTheFunction) {
  Build(kThree);
  // An additional file with the database's base name; it has to go with the others for the root to
  // be empty at the end.
  sys.Touch("ARCHIV.$VS", "Hinweis");
  // After the confirming j come three answers, one per document, and the capital N counts as a no
  // like the others. The questions fill log rows 4 to 6, so the message about the empty database
  // stands in row 7. There is no closing ESC: a list shown again would wait for a key and set
  // run.waiting.
  const test::ScreenRun run = Remove("{ENTER}{DOWN}{ENTER}{DOWN}{ENTER}{ESC}jnnN{DUMP}{ENTER}");
  ASSERT_FALSE(run.waiting);
  ASSERT_EQ(run.dumps.size(), 1u);
  EXPECT_EQ(LogRow(run.dumps[0], 7), "Textdatenbank 'ARCHIV' ist jetzt leer und wird gelöscht");
  EXPECT_EQ(run.dumps[0].Text(23, 13, 44), "Bearbeitung beendet. Bitte Taste drücken ...");
  EXPECT_TRUE(Files().empty());
}

// Names a catalog must not be trusted with, the printer description and
// the files of the database (also its journal and the staged files of the
// removal): the save is refused and the document stays; the others go.
TEST_F(RemoveTextsTest, ARefusedSaveKeepsTheDocument) {
  // The lower-case archiv.#dc has to be recognised as a file of the database too, so the
  // comparison may not depend on case. GUT.TXT is the one acceptable name and comes last, which
  // shows that refusals do not stop the walk.
  const std::vector<std::string> names = {"..\\X.TXT",  "STANDARD.PRT", "ARCHIV.$TX",
                                          "archiv.#dc", "ARCHIV.$JR",   "GUT.TXT"};
  std::vector<test::SampleDocument> documents;
  for (const auto& name : names) documents.push_back({name, name, 0x00C0, {"Text von " + name + "\r\n"}});
  Build(documents);
  // Writes the names straight into the catalog records, so that the run meets exactly these
  // strings whatever the build made of them.
  for (uint32_t i = 0; i < names.size(); ++i) Rename(i, names[i]);
  // The file exists beforehand, so an accepted save would replace its contents and the later
  // comparison would notice.
  sys.Touch("STANDARD.PRT", "Drucker");
  // Of the six j before the dump, the first confirms and five answer for the refused names. The j
  // after the dump saves GUT.TXT.
  const test::ScreenRun run =
      Remove("{ENTER}{DOWN}{ENTER}{DOWN}{ENTER}{DOWN}{ENTER}{DOWN}{ENTER}{DOWN}{ENTER}{ESC}jjjjjj{DUMP}j{ENTER}{ESC}");
  ASSERT_FALSE(run.waiting);
  ASSERT_EQ(run.dumps.size(), 1u);
  // Two lines per document, the reason and the consequence. With the question line each document
  // takes three log rows, so entry i stands in row 5 + i + i / 2: entries 0 and 1 in rows 5 and 6,
  // entries 2 and 3 in rows 8 and 9.
  const std::vector<std::string> expected = {
      "Dokument '..\\X.TXT': unzulässiger Dateiname",   "Dokument '..\\X.TXT' bleibt in der Textdatenbank.",
      "Dokument 'STANDARD.PRT': die Druckerbeschreibung", "Dokument 'STANDARD.PRT' bleibt in der Textdatenbank.",
      "Dokument 'ARCHIV.$TX': Datei der Textdatenbank",  "Dokument 'ARCHIV.$TX' bleibt in der Textdatenbank.",
      "Dokument 'archiv.#dc': Datei der Textdatenbank",  "Dokument 'archiv.#dc' bleibt in der Textdatenbank.",
      "Dokument 'ARCHIV.$JR': Datei der Textdatenbank",  "Dokument 'ARCHIV.$JR' bleibt in der Textdatenbank.",
  };
  // Each document's question line comes first (the dump is taken at the
  // question for GUT.TXT).
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(LogRow(run.dumps[0], 5 + static_cast<int>(i + i / 2)), expected[i]) << i;
  EXPECT_EQ(Names(), (std::vector<std::string>{"..\\X.TXT", "STANDARD.PRT", "ARCHIV.$TX", "archiv.#dc", "ARCHIV.$JR"}));
  EXPECT_EQ(ReadHostFile(sys.root + "/GUT.TXT"), "Text von GUT.TXT\r\n");
  EXPECT_EQ(ReadHostFile(sys.root + "/STANDARD.PRT"), "Drucker");
  EXPECT_EQ(test::Violations(*sys.dos, kBase), "");
}

TEST_F(RemoveTextsTest, DamageOrTooLittleRoomIsRefusedBeforeAnyQuestion) {
  struct Refusal {
    const char* name;
    std::function<void()> arrange;
    // Compared as the beginning of the log row only, because the message about room goes on after
    // its opening bracket.
    std::string message;
  };
  // Filled by the second arrange function when the loop calls it, not while the table is built;
  // the check at the end makes sure that it was really measured.
  uint64_t used = 0;
  const std::vector<Refusal> refusals = {
      {"StretchBeyondTheTextStore",
       [&] {
         const int handle = sys.dos->Open(kBase + ".$DC", kOpenReadWrite);
         CatalogRecord record;
         ReadCatalogRecord(*sys.dos, handle, 1, record);
         // Makes the stretch of document 1 reach far beyond the text store. The script marks
         // document 0 only, so the check has to cover documents that would stay as well.
         record.stretchLength += 100000;
         WriteCatalogRecord(*sys.dos, handle, 1, record);
         sys.dos->Close(handle);
       },
       "Die Textdatenbank ist beschädigt (Datei ARCHIV.$TX)"},
      {"NoRoomForTheNewFiles",
       [&] {
         for (const auto& [name, bytes] : Files()) used += bytes.size();
         // One byte short of room for the old files and a second set of the same size. With 1000
         // bytes in use the limit would be 1999, leaving 999 free.
         sys.faults->LimitDiskSpace(sys.root, 2 * used - 1);
       },
       "Zu wenig Platz auf dem Laufwerk der Textdatenbank ("},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    // Each case starts from an empty root, since the previous one leaves its database, possibly
    // damaged, behind.
    for (const auto& entry : fs::directory_iterator(sys.root)) fs::remove_all(entry);
    Build(kThree);
    r.arrange();
    // Taken after arrange, so the damaged state is what the refused run has to preserve.
    const auto before = Files();
    const test::ScreenRun run = Remove("{ENTER}{ESC}j{DUMP}{ENTER}{ESC}");
    sys.faults->Clear();
    ASSERT_FALSE(run.waiting);
    ASSERT_EQ(run.dumps.size(), 1u);
    // Row 4 is where the first save question would otherwise stand; finding the message there
    // shows that nothing was asked.
    EXPECT_EQ(LogRow(run.dumps[0], 4).substr(0, r.message.size()), r.message);
    EXPECT_EQ(LogRow(run.dumps[0], 5), "Die Textdatenbank bleibt unverändert, es wurde nichts entfernt.");
    EXPECT_EQ(run.tones, 1);
    EXPECT_EQ(Files(), before);
  }
  EXPECT_NE(used, 0u);
}

// The new files are created in this order: catalog, text store, line
// index, the three word index files, the prefix table, the title order,
// the name order.
TEST_F(RemoveTextsTest, AFailedRebuildOfThePrefixTableOrAnOrderFileRollsTheWholeRemovalBack) {
  Build(kThree);
  const auto before = Files();
  // Counted in the order above: 1 is the catalog, 2 the text store, 3 the line index, 4 to 6 the
  // word index, which leaves 7 for the prefix table, 8 for the title order and 9 for the name
  // order.
  for (const uint64_t create : {7, 8, 9}) {
    SCOPED_TRACE(create);
    sys.faults->FailAt(test::FileOp::kCreate, create, kDosNotReady);
    // The n keeps the creation of a saved file out of the count on which the fault depends.
    const test::ScreenRun run = Remove("{ENTER}{ESC}jn{DUMP}{ENTER}{ESC}");
    // Without this check a changed number of creations could leave the fault unused and the cause
    // of a failure unclear.
    EXPECT_TRUE(sys.faults->Struck());
    sys.faults->Clear();
    ASSERT_FALSE(run.waiting);
    ASSERT_EQ(run.dumps.size(), 1u);
    // The row of the error depends on how far the rebuild came, so the whole log area is joined
    // and searched for the two messages in adjacent rows.
    std::string log;
    for (int row = 4; row <= 21; ++row) log += LogRow(run.dumps[0], row) + "\n";
    EXPECT_NE(log.find("Dateien der Textdatenbank nicht zu öffnen oder anzulegen!\n"
                       "Die Textdatenbank bleibt unverändert, es wurde nichts entfernt.\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(run.tones, 1);
    EXPECT_EQ(Files(), before);
  }
}

TEST_F(RemoveTextsTest, KeysRunningOutAtASaveQuestionChangeNothing) {
  Build(kThree);
  const auto before = Files();
  // The only j confirms; the save question then finds no key, and the exception leaves RemoveTexts
  // in the middle of its walk.
  const test::ScreenRun run = Remove("{DOWN}{ENTER}{ESC}j");
  EXPECT_TRUE(run.waiting);
  EXPECT_EQ(Files(), before);
}

// With 30 documents: the page starting at document 10 cannot go a page up;
// Home twice shows the first document again.
TEST_F(RemoveTextsTest, PageUpFromDocumentTenBeepsAndHomeTwiceGoesToTheFirst) {
  std::vector<test::SampleDocument> documents;
  for (int i = 0; i < 30; ++i) {
    const std::string name = "D" + std::to_string(100 + i) + ".TXT";
    documents.push_back({name, name, 0x00C0, {"Text\r\n"}});
  }
  Build(documents);
  std::string script;
  // The page has 16 rows, 6 to 21. After 25 steps the bar is on document 25 in the last row, so
  // the first row shows document 25 - 15 = 10. A page up would need 16 documents above it, and
  // there are only 10.
  for (int i = 0; i < 25; ++i) script += "{DOWN}";
  const test::ScreenRun run = Remove(script + "{PGUP}{DUMP}{HOME}{DUMP}{HOME}{DUMP}{ESC}");
  ASSERT_FALSE(run.waiting);
  EXPECT_EQ(run.tones, 1);
  ASSERT_EQ(run.dumps.size(), 3u);
  EXPECT_EQ(run.dumps[0].Text(6, 2, 8), "D110.TXT");
  EXPECT_EQ(run.dumps[0].Text(21, 0, 10), "► D125.TXT");
  // The first HOME moves the bar to the top of the page without scrolling; only the second scrolls
  // to the start of the list.
  EXPECT_EQ(run.dumps[1].Text(6, 0, 10), "► D110.TXT");
  EXPECT_EQ(run.dumps[2].Text(6, 0, 10), "► D100.TXT");
  EXPECT_EQ(run.dumps[2].Text(22, 59, 17), "      1 /     30 ");
}

// The database lies below the current directory, where saves go.
class RemoveAndSaveTest : public RemoveTextsTest {
 protected:
  // With the database in C:\DB, the root receives saved files only, and a limit on the root's
  // space leaves the rebuild alone.
  RemoveAndSaveTest() : RemoveTextsTest("C:\\DB\\ARCHIV") {}

  // A.TXT (long), B.TXT and C.TXT added from C:\QUELLE with their dates.
  void AddSources() {
    // 60 lines of 47 characters make 2820 bytes before line ends, far above the 600 that the
    // full-disk case allows.
    std::vector<std::string> lines(60, "eine Zeile des langen Briefes mit vielen Worten");
    WriteHostFile(sys.root + "/QUELLE/A.TXT", test::CrLf(lines));
    WriteHostFile(sys.root + "/QUELLE/B.TXT", test::CrLf({"Kurze Notiz", "zum Termin"}));
    WriteHostFile(sys.root + "/QUELLE/C.TXT", test::CrLf({"Noch ein Text"}));
    test::SetHostDate(sys.root + "/QUELLE/A.TXT", 1990, 3, 1);
    test::SetHostDate(sys.root + "/QUELLE/B.TXT", 1991, 11, 24);
    Add({"QUELLE/A.TXT", "QUELLE/B.TXT", "QUELLE/C.TXT"}, true, "Akte");
  }
};

TEST_F(RemoveAndSaveTest, JSavesTheDocumentWithItsNameAndDateBeforeItGoes) {
  AddSources();
  // Read before the run, because position 1 belongs to C.TXT afterwards.
  const CatalogRecord b = Catalog().at(1);
  const test::ScreenRun run = Remove("{DOWN}{ENTER}{ESC}j{DUMP}j{DUMP}{ENTER}{ESC}");
  ASSERT_FALSE(run.waiting);
  ASSERT_EQ(run.dumps.size(), 2u);
  EXPECT_EQ(LogRow(run.dumps[1], 4), "B.TXT             Datei zuvor auslagern (j) --> j");
  EXPECT_EQ(LogRow(run.dumps[1], 5), "Dokument 'B.TXT' wird erstellt ... ok.");
  EXPECT_EQ(ReadHostFile(sys.root + "/B.TXT"), ReadHostFile(sys.root + "/QUELLE/B.TXT"));
  // The saved file has to carry the stamp kept in the catalog, and that in turn has to be the one
  // of the source file, not the time of the save.
  EXPECT_EQ(DosStamp("C:\\B.TXT"), b.DateTime());
  EXPECT_EQ(DosStamp("C:\\B.TXT"), DosStamp("C:\\QUELLE\\B.TXT"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"A.TXT", "C.TXT"}));
  EXPECT_EQ(test::Violations(*sys.dos, kBase), "");
}

TEST_F(RemoveAndSaveTest, ASaveThatFailsOnAFullDiskKeepsTheDocumentAndTheOthersGo) {
  AddSources();
  // An older file of the same name; the failed save must leave its contents untouched.
  WriteHostFile(sys.root + "/A.TXT", "alt A");
  // The current directory holds 600 bytes in all: A does not fit beside the old A, C does.
  sys.faults->LimitDiskSpace(sys.root, 600);
  // Marks A and C. The first j confirms, the second asks for A to be saved and fails, and the
  // first dump is taken at C's question in row 7; the result for C then follows in row 8.
  const test::ScreenRun run = Remove("{ENTER}{DOWN}{DOWN}{ENTER}{ESC}jj{DUMP}j{DUMP}{ENTER}{ESC}");
  sys.faults->Clear();
  ASSERT_FALSE(run.waiting);
  ASSERT_EQ(run.dumps.size(), 2u);
  EXPECT_EQ(LogRow(run.dumps[0], 5), "Dokument 'A.TXT' wird erstellt ... Plattenplatz reicht nicht!");
  EXPECT_EQ(LogRow(run.dumps[0], 6), "Dokument 'A.TXT' bleibt in der Textdatenbank.");
  EXPECT_EQ(LogRow(run.dumps[1], 8), "Dokument 'C.TXT' wird erstellt ... ok.");
  EXPECT_EQ(ReadHostFile(sys.root + "/A.TXT"), "alt A");
  EXPECT_EQ(ReadHostFile(sys.root + "/C.TXT"), ReadHostFile(sys.root + "/QUELLE/C.TXT"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"A.TXT", "B.TXT"}));
  EXPECT_EQ(test::Violations(*sys.dos, kBase), "");
  // Any other name in the root would be a remnant of the save that failed.
  for (const auto& [name, bytes] : Files()) EXPECT_TRUE(name == "A.TXT" || name == "C.TXT") << name;
}

}  // namespace
}  // namespace bvx

#include "indexer/add_texts.h"
#include "maintenance/add_texts_screen.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>

#include "archive/catalog_record.h"
#include "archive/document_kind.h"
#include "indexer/add_texts_title.h"
#include "indexer/add_texts_support.h"
#include "platform/cp437.h"
#include "platform/run_lock.h"
#include "screen/test_system.h"
#include "support/temp_drive.h"

namespace bvx {
namespace {

using test::CrLf;
using test::TestSystem;

const std::string kBase = "C:\\ARCHIV";

// One adding run in a TestSystem: the files are written under the C root,
// the selection file lists them (as C:\NAME) in order.
struct AddRun {
  explicit AddRun(TestSystem& sys) : sys(sys) {}

  void File(const std::string& name, const std::string& bytes, int year = 1991, int month = 6, int day = 1) {
    const std::string path = sys.root + "/" + name;
    test::WriteHostFile(path, bytes);
    test::SetHostDate(path, year, month, day);
  }
  AddTextsResult Add(const std::vector<std::string>& names, bool newDatabase, const std::string& comment = "") {
    std::vector<std::string> paths;
    for (const auto& name : names) paths.push_back("C:\\" + name);
    test::WriteHostFile(sys.root + "/$$ZWLIST", test::SelectionFile(paths));
    return RunAddTexts(sys.Scr(), *sys.system, AddTextsRequest{kBase, newDatabase, comment});
  }
  std::string Hint() {
    std::string text = sys.Text(23, 13, 60);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  // The log area rows 4..21 as one text.
  std::string LogArea() {
    std::string out;
    for (int row = 4; row <= 21; ++row) out += sys.Text(row, 1, 78) + "\n";
    return out;
  }
  std::vector<CatalogRecord> Catalog() { return test::ReadCatalog(*sys.dos, kBase); }
  std::string Stored(size_t n) { return test::StoredSource(*sys.dos, kBase, Catalog().at(n)); }
  std::string Violations() { return test::Violations(*sys.dos, kBase); }
  // The database's files with their bytes.
  std::map<std::string, std::string> Bytes() {
    auto files = test::DirectoryBytes(sys.root);
    std::erase_if(files, [](const auto& file) { return file.first.rfind("ARCHIV.", 0) != 0; });
    return files;
  }

  TestSystem& sys;
};

constexpr const char* kAdded = "Texte wurden hinzugefügt. Taste drücken ...";
constexpr const char* kNotAdded = "Texte wurden NICHT hinzugefügt. Taste drücken ...";

bool NoDatabaseFiles(const TestSystem& sys) {
  for (const auto& entry : std::filesystem::directory_iterator(sys.root))
    if (entry.path().filename().string().rfind("ARCHIV.", 0) == 0) return false;
  return true;
}

bool NoWorkFiles(const TestSystem& sys) {
  for (const char* name : {"WORK_1", "WORK_6", "WORTE_S", "WORTE_V", "$$ZWLIST", "$$INDEX.LCK", "$WX", "$WX.NEU"})
    if (sys.Exists(name)) return false;
  return true;
}

// A new database from documents with CR LF, LF and no final line end: all
// are read back byte for byte; only the CR LF document keeps six-bit
// packing, the others are stored run-length packed (00C0h would add CR LF
// to their lines).
TEST(AddTexts, NewDatabaseStoresEveryDocumentExactly) {
  TestSystem sys("{ENTER}");
  AddRun run(sys);
  const std::string crlf = CrLf({"Sehr geehrte Frau M\x94ller,", "", "vielen Dank f\x81r Ihren Brief."});
  const std::string lf = "Erste Zeile\nZweite Zeile\n";
  const std::string open = "Ohne Zeilenende am Schlu\xE1";
  run.File("DOS.TXT", crlf);
  run.File("UNIX.TXT", lf);
  run.File("OFFEN.TXT", open);
  const AddTextsResult result = run.Add({"DOS.TXT", "UNIX.TXT", "OFFEN.TXT"}, true);

  EXPECT_EQ(result.error, 0);
  EXPECT_TRUE(result.added);
  EXPECT_EQ(run.Hint(), kAdded);
  EXPECT_EQ(run.Violations(), "");
  const auto catalog = run.Catalog();
  ASSERT_EQ(catalog.size(), 3u);
  EXPECT_EQ(catalog[0].typeWord, kTypeAscii);
  EXPECT_EQ(catalog[1].typeWord, kTypeAsciiRunPacked);
  EXPECT_EQ(catalog[2].typeWord, kTypeAsciiRunPacked);
  EXPECT_EQ(run.Stored(0), crlf);
  EXPECT_EQ(run.Stored(1), lf);
  EXPECT_EQ(run.Stored(2), open);
  EXPECT_EQ(catalog[0].fileName, "DOS.TXT");
  EXPECT_EQ(catalog[0].fileSize, crlf.size());

  const auto words = test::IndexWords(*sys.dos, kBase);
  EXPECT_EQ(words.at("zeile"), (std::vector<uint16_t>{1}));
  EXPECT_EQ(words.at("m\x94ller"), (std::vector<uint16_t>{0}));
  EXPECT_TRUE(NoWorkFiles(sys));
  EXPECT_NE(run.LogArea().find("DOS.TXT         (ASCII) ...  4 Zeilen, 9 Wörter"), std::string::npos) << run.LogArea();
}

// A second run into the database merges its index: a word of both runs
// gets one list with the old and the new document.
TEST(AddTexts, SecondRunMergesTheIndex) {
  TestSystem sys("{ENTER}{ENTER}");
  AddRun run(sys);
  run.File("A.TXT", CrLf({"Haus und Garten"}));
  run.File("B.TXT", CrLf({"Baum im Garten"}));
  run.File("C.TXT", CrLf({"Ein Haus am See"}));
  ASSERT_TRUE(run.Add({"A.TXT", "B.TXT"}, true).added);
  const AddTextsResult second = run.Add({"C.TXT"}, false);
  EXPECT_TRUE(second.added);
  EXPECT_EQ(run.Violations(), "");
  const auto words = test::IndexWords(*sys.dos, kBase);
  EXPECT_EQ(words.at("haus"), (std::vector<uint16_t>{0, 2}));
  EXPECT_EQ(words.at("garten"), (std::vector<uint16_t>{0, 1}));
  EXPECT_EQ(words.at("see"), (std::vector<uint16_t>{2}));
  EXPECT_EQ(run.Catalog().size(), 3u);
  EXPECT_TRUE(NoWorkFiles(sys));
}

// A caller that names the files (the companion) gets them added in its
// order, and a selection file of someone else stays as it is, whether the
// run adds its texts or is undone.
TEST(AddTexts, FilesGivenByTheCallerLeaveTheSelectionFileAlone) {
  TestSystem sys("{ENTER}{ENTER}");
  AddRun run(sys);
  run.File("A.TXT", CrLf({"Haus"}));
  run.File("B.TXT", CrLf({"Garten"}));
  run.File("LANG.TXT", std::string(5000, 'x'));
  const std::string list = test::SelectionFile({"C:\\A.TXT"});
  test::WriteHostFile(sys.root + "/$$ZWLIST", list);
  const std::vector<std::string> files = {"C:\\B.TXT", "C:\\A.TXT"};
  ASSERT_TRUE(RunAddTexts(sys.Scr(), *sys.system, AddTextsRequest{.database = kBase, .newDatabase = true, .comment = "", .files = files}).added);
  const auto catalog = run.Catalog();
  ASSERT_EQ(catalog.size(), 2u);
  EXPECT_EQ(catalog[0].fileName, "B.TXT");
  EXPECT_EQ(catalog[1].fileName, "A.TXT");
  EXPECT_EQ(test::ReadHostFile(sys.root + "/$$ZWLIST"), list);

  const std::vector<std::string> overflowing = {"C:\\LANG.TXT"};
  EXPECT_FALSE(RunAddTexts(sys.Scr(), *sys.system, AddTextsRequest{.database = kBase, .newDatabase = false, .comment = "", .files = overflowing}).added);
  EXPECT_EQ(run.Catalog().size(), 2u);
  EXPECT_EQ(test::ReadHostFile(sys.root + "/$$ZWLIST"), list);
}

// The duplicate question: asked for records from before the run only, with
// the attention tone; anything but j/J skips the file, "J" adds it.
TEST(AddTexts, DuplicateQuestionForEarlierRecordsOnly) {
  const std::string dumps = test::MakeTempDir("dup") + "/dump";
  TestSystem sys("{ENTER}" "x{ENTER}" "J{ENTER}", {}, dumps);
  AddRun run(sys);
  run.File("A.TXT", CrLf({"Gleicher Text"}));
  // In one run the same file twice: no question, two documents.
  ASSERT_TRUE(run.Add({"A.TXT", "A.TXT"}, true).added);
  EXPECT_EQ(test::ReadHostFile(dumps).find("tone attention"), std::string::npos);

  // Now both records are from before the run: declined, nothing changes.
  const auto before = run.Bytes();
  const AddTextsResult declined = run.Add({"A.TXT"}, false);
  EXPECT_FALSE(declined.added);
  EXPECT_EQ(run.Hint(), kNotAdded);
  EXPECT_NE(run.LogArea().find("A.TXT          *** DOPPELT ***"), std::string::npos) << run.LogArea();
  EXPECT_NE(test::ReadHostFile(dumps).find("=== tone attention"), std::string::npos);
  auto after = run.Bytes();
  after.erase("$$ZWLIST");
  auto expected = before;
  expected.erase("$$ZWLIST");
  EXPECT_EQ(after, expected);

  // Upper-case J adds it.
  const AddTextsResult accepted = run.Add({"A.TXT"}, false);
  EXPECT_TRUE(accepted.added);
  EXPECT_EQ(run.Catalog().size(), 3u);
  EXPECT_EQ(run.Violations(), "");
}

// Skipped documents leave no catalog record and the others are added; a
// listed file that cannot be opened is skipped with a message.
TEST(AddTexts, SkippedDocumentsLeaveNoRecord) {
  TestSystem sys("{ENTER}{ENTER}");
  AddRun run(sys);
  std::string password = "TVX";
  password += '\x06';
  password += '\0';
  std::string emptyTable(32, '\0');
  emptyTable[0] = 0x03;
  emptyTable[8] = 33;  // header length: no fields, the terminator
  emptyTable[10] = 1;
  emptyTable += '\r';
  // A TARVO line longer than a line record holds refuses the document.
  std::string longLine = "TVX";
  longLine += '\0';
  longLine += std::string("\x10\x00\x01\x02\x03", 5) + std::string(0x1000 - 3, 'x');
  run.File("GEHEIM.TVX", password);
  run.File("LEER.DBF", emptyTable);
  run.File("GUT.TXT", CrLf({"Ein guter Text"}));
  const AddTextsResult result = run.Add({"GEHEIM.TVX", "LEER.DBF", "FEHLT.TXT", "GUT.TXT"}, true);
  EXPECT_TRUE(result.added);
  const std::string log = run.LogArea();
  EXPECT_NE(log.find("GEHEIM.TVX      (TARVO) *** Passwort ***"), std::string::npos) << log;
  EXPECT_NE(log.find("LEER.DBF        (dBase) *** LEER ***"), std::string::npos) << log;
  EXPECT_NE(log.find("FEHLT.TXT      *** Datei nicht zu öffnen ***"), std::string::npos) << log;
  const auto catalog = run.Catalog();
  ASSERT_EQ(catalog.size(), 1u);
  EXPECT_EQ(catalog[0].fileName, "GUT.TXT");
  EXPECT_EQ(run.Violations(), "");

  // A run whose files are all skipped: NICHT, and the new database is gone.
  TestSystem other("{ENTER}");
  AddRun none(other);
  none.File("GEHEIM.TVX", password);
  none.File("LANG.TVX", longLine);
  EXPECT_FALSE(none.Add({"GEHEIM.TVX", "LANG.TVX"}, true).added);
  EXPECT_EQ(none.Hint(), kNotAdded);
  EXPECT_NE(none.LogArea().find("LANG.TVX        (TARVO) *** Zeile zu lang ***"), std::string::npos)
      << none.LogArea();
  EXPECT_TRUE(NoDatabaseFiles(other));
  EXPECT_TRUE(NoWorkFiles(other));
}

// Documents without a single word still give a complete database, and a
// document without any line still gets its file name and title.
TEST(AddTexts, DocumentsWithoutWordsOrLines) {
  TestSystem sys("{ENTER}{ENTER}");
  AddRun run(sys);
  run.File("LEER.TXT", "");
  run.File("ZAHLEN.TXT", CrLf({"... ,,, !!!"}));
  std::string noLines = "TVX";
  noLines += '\0';
  noLines += '\xFF';
  run.File("NICHTS.TVX", noLines, 1990, 3, 5);
  const AddTextsResult result = run.Add({"LEER.TXT", "ZAHLEN.TXT", "NICHTS.TVX"}, true, "ohne");
  EXPECT_TRUE(result.added);
  EXPECT_EQ(result.wordsCounted, 0);
  EXPECT_EQ(run.Violations(), "");
  auto catalog = run.Catalog();
  ASSERT_EQ(catalog.size(), 3u);
  EXPECT_EQ(catalog[2].fileName, "NICHTS.TVX");
  EXPECT_EQ(catalog[2].title, "NICHTS.TVX          (05.03.1990)   ohne");
  EXPECT_EQ(catalog[2].lineCount, 0u);

  // And an existing database gets them into its order files.
  run.File("NOCH.TXT", "");
  EXPECT_TRUE(run.Add({"NOCH.TXT"}, false).added);
  EXPECT_EQ(run.Violations(), "");
  EXPECT_EQ(run.Catalog().size(), 4u);
}

// A disk that fills while a Word document's tail is written: the run
// stops with the write error and the new database is gone.
TEST(AddTexts, WordTailWriteErrorCutsBack) {
  TestSystem sys("{ENTER}");
  AddRun run(sys);
  std::string word(128, '\0');
  word[0] = '\x31';
  word[1] = '\xBE';
  const std::string text = "Ein Brief\r\n";
  word[14] = static_cast<char>(128 + text.size());
  word += text;
  uint32_t seed = 1;
  for (int i = 0; i < 120000; ++i) {
    seed = seed * 1103515245 + 12345;
    word.push_back(static_cast<char>(seed >> 24));
  }
  run.File("BRIEF.DOC", word);
  AddTextsResult result;
  {
    test::FileSizeLimit limit(*sys.faults, 60000);  // the text store cannot hold the tail
    result = run.Add({"BRIEF.DOC"}, true);
  }
  EXPECT_EQ(result.error, 99);
  EXPECT_EQ(run.Hint(), kNotAdded);
  EXPECT_NE(run.LogArea().find("Schreibfehler, oder der Plattenplatz reicht nicht!"), std::string::npos)
      << run.LogArea();
  EXPECT_TRUE(NoDatabaseFiles(sys));
  EXPECT_TRUE(NoWorkFiles(sys));
}

TEST(AddTextsTitle, Cases) {
  const auto bytes = [](std::string_view s) {
    return std::vector<uint8_t>(s.begin(), s.end());
  };
  const uint16_t march5 = (10 << 9) | (3 << 5) | 5;
  struct Case {
    int mode;
    int kind;
    std::string firstLine;
    std::string comment;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {0, kKindAscii, "Irgendwas\r\n", "Akte 7", "BRIEF.TXT           (05.03.1990)   Akte 7"},
      {0, kKindAscii, "x\r\n", "", "BRIEF.TXT           (05.03.1990)"},
      {1, kKindAscii, "\tBetreff\r\n", "Akte 7", "Betreff"},
      {3, kKindAscii, "\tBetreff\r\n", "", "Betreff"},
      {2, kKindAscii, "12345678Rest der Zeile\r\n", "", "Rest der Zeile"},
      {2, kKindAscii, "kurz\r\n", "", ""},
      {1, kKindDbase, " Meier   Hamburg", "c", "BRIEF.TXT           (05.03.1990)   c"},
      {1, kKindTarvo, std::string("\x00\x08\x01\x00\x01" "A\x03\x03" "B", 9), "", "A B"},
      {1, kKindAscii, std::string(100, 'x'), "", std::string(77, 'x')},
      {1, kKindAscii, "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MakeDocumentTitle(c.mode, c.kind, bytes(c.firstLine), "BRIEF.TXT", march5, c.comment), c.expected)
        << "mode " << c.mode << " kind " << c.kind << " line " << c.firstLine;
  }
}

// The titles made in a run: BRIEF.TXT of 5 March 1990 with the comment
// «Akte 7» in mode 0; in mode 1 a first line of a tabulator and «Betreff».
TEST(AddTexts, TitlesFollowTheNameDisplayMode) {
  TestSystem sys("{ENTER}{ENTER}");
  AddRun run(sys);
  run.File("BRIEF.TXT", CrLf({"\tBetreff", "Text"}), 1990, 3, 5);
  ASSERT_TRUE(run.Add({"BRIEF.TXT"}, true, "Akte 7").added);
  EXPECT_EQ(run.Catalog()[0].title, "BRIEF.TXT           (05.03.1990)   Akte 7");

  // Name display mode 1 (set as the information screen would).
  const std::string prefix = sys.root + "/ARCHIV.$MX";
  std::string table = test::ReadHostFile(prefix);
  table[1] = static_cast<char>((table[1] & 0x80) | 1);
  test::WriteHostFile(prefix, table);
  run.File("BRIEF2.TXT", CrLf({"\tBetreff", "Text"}), 1990, 3, 5);
  ASSERT_TRUE(run.Add({"BRIEF2.TXT"}, false, "Akte 7").added);
  EXPECT_EQ(run.Catalog()[1].title, "Betreff");
  EXPECT_EQ(test::ReadHostFile(prefix)[1], 1) << "the name display mode is kept";
}

// A line over 4096 bytes stops the run: the new database is deleted, an
// existing one is byte for byte as before.
TEST(AddTexts, LineOverflowCutsBack) {
  TestSystem sys("{ENTER}{ENTER}{ENTER}");
  AddRun run(sys);
  run.File("GUT.TXT", CrLf({"Ein Text"}));
  run.File("LANG.TXT", std::string(5000, 'a') + "\r\n");
  const AddTextsResult first = run.Add({"GUT.TXT", "LANG.TXT"}, true);
  EXPECT_EQ(first.error, 1);
  EXPECT_EQ(run.Hint(), kNotAdded);
  EXPECT_NE(run.LogArea().find("*** Zeilenüberlauf, mehr als 4096 Zeichen in Zeile, ABBRUCH ***"), std::string::npos);
  EXPECT_TRUE(NoDatabaseFiles(sys));
  EXPECT_TRUE(NoWorkFiles(sys));

  ASSERT_TRUE(run.Add({"GUT.TXT"}, true).added);
  run.File("ZWEI.TXT", CrLf({"Noch ein Text"}));
  auto before = run.Bytes();
  EXPECT_EQ(run.Add({"ZWEI.TXT", "LANG.TXT"}, false).error, 1);
  auto after = run.Bytes();
  before.erase("$$ZWLIST");
  after.erase("$$ZWLIST");
  EXPECT_EQ(after, before);
}

// A document the text store cannot hold (here a dBase header beyond 32767
// bytes) is found only while it is stored: the run stops with both
// messages and the database is cut back.
TEST(AddTexts, ADocumentTooLargeToStoreStopsTheRun) {
  TestSystem sys("{ENTER}{ENTER}");
  AddRun run(sys);
  run.File("A.TXT", CrLf({"Haus und Garten"}));
  ASSERT_TRUE(run.Add({"A.TXT"}, true).added);
  const auto before = run.Bytes();
  std::string table(32800 + 1, '\0');
  table[0] = 0x03;
  table[4] = 1;                                          // one record
  table[8] = static_cast<char>(32800 & 0xFF);            // header length
  table[9] = static_cast<char>(32800 >> 8);
  table[10] = 1;                                         // record length
  run.File("GROSS.DBF", table);
  run.File("B.TXT", CrLf({"Baum im Garten"}));
  const AddTextsResult result = run.Add({"B.TXT", "GROSS.DBF"}, false);
  EXPECT_EQ(result.error, 99);
  EXPECT_FALSE(result.added);
  EXPECT_EQ(run.Hint(), kNotAdded);
  const std::string log = run.LogArea();
  const size_t tooLarge = log.find("*** Datei zu groß ***");
  ASSERT_NE(tooLarge, std::string::npos) << log;
  EXPECT_NE(log.find("Schreibfehler, oder der Plattenplatz reicht nicht!", tooLarge), std::string::npos) << log;
  EXPECT_EQ(run.Bytes(), before);
  EXPECT_TRUE(NoWorkFiles(sys));
}

// A view that raises SIGTERM the moment the log shows `trigger` (or, for an
// empty trigger, when the duplicate question is asked), as a user pressing
// Ctrl+C just then would; everything else is the screen's.
class SignallingView : public AddTextsScreen {
 public:
  SignallingView(Screen& screen, std::string trigger) : AddTextsScreen(screen), trigger_(std::move(trigger)) {}
  void Text(std::string_view text, LogMode mode) override {
    if (!trigger_.empty() && text.find(trigger_) != std::string_view::npos) Raise();
    AddTextsScreen::Text(text, mode);
  }
  uint8_t Ask(std::string_view question) override {
    if (trigger_.empty()) Raise();
    return AddTextsScreen::Ask(question);
  }

 private:
  void Raise() {
    if (!raised_) raise(SIGTERM);
    raised_ = true;
  }
  std::string trigger_;
  bool raised_ = false;
};

// A signal in the middle of a run ends the program by the signal, and only
// after the run has put the existing database back byte for byte: between
// documents, in the index steps, in the order files, and while the
// duplicate question waits for its key.
TEST(AddTextsDeathTest, SignalEndsTheProgramWithTheDatabaseAsBefore) {
  struct Case {
    const char* name;
    const char* trigger;
  };
  for (const Case& c : {Case{"between documents", "B.TXT"}, Case{"index steps", "Erstellen Wortindex"},
                        Case{"order files", "Sortierung der Dateinamen"}, Case{"duplicate question", ""}}) {
    SCOPED_TRACE(c.name);
    TestSystem sys("{ENTER}");
    AddRun run(sys);
    run.File("A.TXT", CrLf({"Haus und Garten"}));
    ASSERT_TRUE(run.Add({"A.TXT"}, true).added);
    run.File("B.TXT", CrLf({"Baum im Garten"}));
    run.File("C.TXT", CrLf({"Ein Haus am See"}));
    const auto before = run.Bytes();
    const std::vector<std::string> names =
        std::string_view(c.trigger).empty() ? std::vector<std::string>{"B.TXT", "A.TXT"}
                                            : std::vector<std::string>{"C.TXT", "B.TXT"};
    std::vector<std::string> paths;
    for (const auto& name : names) paths.push_back("C:\\" + name);
    test::WriteHostFile(sys.root + "/$$ZWLIST", test::SelectionFile(paths));
    EXPECT_EXIT(
        {
          SignallingView view(sys.Scr(), c.trigger);
          AddTexts(*sys.system, view, AddTextsRequest{kBase, false, ""});
          std::fputs("the run returned", stderr);
        },
        testing::KilledBySignal(SIGTERM), "^$");
    EXPECT_EQ(run.Bytes(), before);
    EXPECT_TRUE(NoWorkFiles(sys));
  }
}

// A second run in the same current directory is refused while the first
// holds the directory; nothing is created.
TEST(AddTexts, SecondRunInTheSameDirectoryIsRefused) {
  TestSystem sys("{ENTER}");
  AddRun run(sys);
  run.File("A.TXT", CrLf({"Text"}));
  platform::RunLock other;
  ASSERT_EQ(other.Take(*sys.host, kAddTextsLockFile), platform::RunLock::Result::kTaken);
  const AddTextsResult result = run.Add({"A.TXT"}, true);
  EXPECT_TRUE(result.refused);
  EXPECT_EQ(run.Hint(), kNotAdded);
  EXPECT_NE(run.LogArea().find("In diesem Verzeichnis läuft schon ein Hinzufügen von Texten!"), std::string::npos);
  EXPECT_TRUE(NoDatabaseFiles(sys));
  other.Release();
  EXPECT_FALSE(sys.Exists("$$INDEX.LCK"));
}

// The partial and merged index files live in WorkDir under fixed names: a
// run elsewhere that uses the same WorkDir is refused too. A WorkDir that is
// the current directory itself is no second run.
TEST(AddTexts, SecondRunWithTheSameWorkDirIsRefused) {
  const std::string work = test::MakeTempDir("work");
  TestSystem sys("{ENTER}{ENTER}", {{'D', work}});
  AddRun run(sys);
  run.File("A.TXT", CrLf({"Text"}));
  sys.dos->SetWorkDir("D:\\");
  platform::RunLock other;
  ASSERT_EQ(other.Take(*sys.host, "D:\\$$INDEX.LCK"), platform::RunLock::Result::kTaken);
  const AddTextsResult result = run.Add({"A.TXT"}, true);
  EXPECT_TRUE(result.refused);
  EXPECT_NE(run.LogArea().find("Im Arbeitsverzeichnis (BVX_TEMP) läuft schon ein Hinzufügen von Texten!"),
            std::string::npos)
      << run.LogArea();
  EXPECT_TRUE(NoDatabaseFiles(sys));
  EXPECT_FALSE(sys.Exists("$$INDEX.LCK"));
  other.Release();

  sys.dos->SetWorkDir("C:\\");
  EXPECT_TRUE(run.Add({"A.TXT"}, true).added);
  EXPECT_TRUE(NoWorkFiles(sys));
}

// Database full: with 31999 documents the first file is added and the
// limit shown for the next; with 32000 none is added and nothing changes.
TEST(AddTexts, DocumentLimit) {
  TestSystem sys("{ENTER}{ENTER}{ENTER}", {}, "", 640000);
  AddRun run(sys);
  run.File("A.TXT", CrLf({"Erster Text"}));
  run.File("B.TXT", CrLf({"Zweiter Text"}));
  run.File("C.TXT", CrLf({"Dritter Text"}));
  ASSERT_TRUE(run.Add({"A.TXT"}, true).added);
  // Grow the catalog to 31999 copies of its record (all naming the same
  // stretch) and make the order files fit.
  const std::string catalogPath = sys.root + "/ARCHIV.$DC";
  const std::string record = test::ReadHostFile(catalogPath);
  std::string catalog;
  std::string order;
  for (int i = 0; i < 31999; ++i) {
    catalog += record;
    order.push_back(static_cast<char>(i & 0xFF));
    order.push_back(static_cast<char>(i >> 8));
  }
  test::WriteHostFile(catalogPath, catalog);
  test::WriteHostFile(sys.root + "/ARCHIV.$DS", order);
  test::WriteHostFile(sys.root + "/ARCHIV.$DN", order);

  const AddTextsResult result = run.Add({"B.TXT", "C.TXT"}, false);
  EXPECT_TRUE(result.added);
  EXPECT_EQ(result.documentsAdded, 1u);
  EXPECT_NE(run.LogArea().find("Maximal 32000 Dokumente zulässig!"), std::string::npos);
  EXPECT_EQ(run.Catalog().size(), 32000u);
  EXPECT_EQ(test::IndexWords(*sys.dos, kBase).at("zweiter"), (std::vector<uint16_t>{31999}));
  EXPECT_EQ(run.Violations(), "");

  auto before = run.Bytes();
  EXPECT_FALSE(run.Add({"C.TXT"}, false).added);
  EXPECT_EQ(run.Hint(), kNotAdded);
  auto after = run.Bytes();
  before.erase("$$ZWLIST");
  after.erase("$$ZWLIST");
  EXPECT_EQ(after, before);
}

// A bucket that needs more than eight memory loads is still sorted whole:
// every word reaches the index.
TEST(AddTexts, SmallWorkMemoryStillIndexesEveryWord) {
  TestSystem sys("{ENTER}", {}, "", 12000);
  AddRun run(sys);
  std::vector<std::string> lines;
  for (int i = 0; i < 3000; ++i) lines.push_back("wort" + std::to_string(i) + "x");
  run.File("VIEL.TXT", CrLf(lines));
  ASSERT_TRUE(run.Add({"VIEL.TXT"}, true).added);
  EXPECT_EQ(run.Violations(), "");
  EXPECT_EQ(test::IndexWords(*sys.dos, kBase).size(), 3000u);
  EXPECT_EQ(run.LogArea().find("Sortkapazit"), std::string::npos);
}

}  // namespace
}  // namespace bvx

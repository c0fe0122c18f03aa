#include "indexer/add_texts.h"
#include "maintenance/add_texts_screen.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <set>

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
  std::string text;
  for (int i = 0; i < 4000; ++i) text += "Zeile " + std::to_string(i) + " mit Text\r\n";
  run.File("LANG.TXT", text);
  const std::string list = test::SelectionFile({"C:\\A.TXT"});
  test::WriteHostFile(sys.root + "/$$ZWLIST", list);
  const std::vector<std::string> files = {"C:\\B.TXT", "C:\\A.TXT"};
  ASSERT_TRUE(RunAddTexts(sys.Scr(), *sys.system, AddTextsRequest{.database = kBase, .newDatabase = true, .comment = "", .files = files}).added);
  const auto catalog = run.Catalog();
  ASSERT_EQ(catalog.size(), 2u);
  EXPECT_EQ(catalog[0].fileName, "B.TXT");
  EXPECT_EQ(catalog[1].fileName, "A.TXT");
  EXPECT_EQ(test::ReadHostFile(sys.root + "/$$ZWLIST"), list);

  const std::vector<std::string> large = {"C:\\LANG.TXT"};
  {
    test::FileSizeLimit limit(*sys.faults, 20000);  // the text store cannot hold it: the run is undone
    EXPECT_FALSE(RunAddTexts(sys.Scr(), *sys.system,
                             AddTextsRequest{.database = kBase, .newDatabase = false, .comment = "", .files = large})
                     .added);
  }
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
      {1, kKindAscii, "\tSehr geehrte Frau M\xC3\xBCller \xF0\x9F\x98\x80\n", "", "Sehr geehrte Frau M\x81ller \xFE"},
      {2, kKindAscii, "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F" "1234Rest\n", "", "Rest"},
      {1, kKindWord, "M\xC3\xBCller", "", "M\xC3\xBCller"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MakeDocumentTitle(c.mode, c.kind, bytes(c.firstLine), "BRIEF.TXT", march5, c.comment), c.expected)
        << "mode " << c.mode << " kind " << c.kind << " line " << c.firstLine;
  }
  EXPECT_EQ(MakeDocumentTitle(1, kKindAscii, bytes("M\xC3\xBCller"), "BRIEF.TXT", march5, "", false),
            "M\xC3\xBCller")
      << "with UTF-8 lines off the bytes stand as code page 437";
}

// A file known by an alias gets a default title that begins with its host
// name, so a list of Linux files stays readable.
TEST(AddTextsTitle, DefaultTitleBeginsWithTheHostNameOfAnAlias) {
  struct Case {
    const char* fileName;
    const char* hostName;
    const char* titleName;
  };
  const Case cases[] = {
      {"BRIEF.TXT", "brief.txt", "BRIEF.TXT"},  // an 8.3 name: as stored
      {"BRIEF.TXT", "BRIEF.TXT", "BRIEF.TXT"},
      {"BEW~79DD.TXT", "bewerbung_schmidt.txt", "bewerbung_schmidt.t"},
      {"ARG~1234.TXT", "\xC3\x84rger im B\xC3\xBCro.txt", "\x8Erger im B\x81ro.txt"},
      {"NOT~0001.MD", "", "NOT~0001.MD"},  // no host name known: the alias
  };
  for (const Case& c : cases) EXPECT_EQ(DefaultTitleName(c.fileName, c.hostName), c.titleName) << c.hostName;
  const uint16_t march5 = (10 << 9) | (3 << 5) | 5;
  EXPECT_EQ(MakeDocumentTitle(0, kKindAscii, {}, DefaultTitleName("BEW~79DD.TXT", "bewerbung_schmidt.txt"), march5,
                              "Akte 7"),
            "bewerbung_schmidt.t (05.03.1990)   Akte 7");
}

// The documents (by number) each word of the index names.
std::map<std::string, std::vector<uint16_t>> WordsOf(Dos& dos) { return test::IndexWords(dos, kBase); }

// The same German text as UTF-8 and as code page 437 in one database: the
// same words and, from their first lines, the same titles; both files come
// back byte for byte. A character without a code page 437 form separates
// words. With UTF-8 lines off the UTF-8 bytes are taken as code page 437.
TEST(AddTexts, Utf8AndCodePage437TextsGiveTheSameWordsAndTitles) {
  TestSystem sys("{ENTER}{ENTER}{ENTER}");
  AddRun run(sys);
  run.File("ERST.TXT", CrLf({"Erster"}));
  ASSERT_TRUE(run.Add({"ERST.TXT"}, true).added);
  const std::string prefix = sys.root + "/ARCHIV.$MX";  // name display mode 1: titles from first lines
  std::string table = test::ReadHostFile(prefix);
  table[1] = static_cast<char>((table[1] & 0x80) | 1);
  test::WriteHostFile(prefix, table);

  const std::string utf8 =
      "Sehr geehrte Frau M\xC3\xBCller,\n\xC3\x84rger \xC3\xBC" "ber die Stra\xC3\x9F" "e und na\xC3\xAF" "ve Pl\xC3\xA4ne.\n";
  const std::string cp437 = "Sehr geehrte Frau M\x81ller,\n\x8Erger \x81" "ber die Stra\xE1" "e und na\x8Bve Pl\x84ne.\n";
  const std::string signs = "Preis: 20\xE2\x82\xAC, gut\xF0\x9F\x98\x80" "ok\n";
  run.File("UTF8.TXT", utf8);
  run.File("CP437.TXT", cp437);
  run.File("ZEICHEN.TXT", signs);
  ASSERT_TRUE(run.Add({"UTF8.TXT", "CP437.TXT", "ZEICHEN.TXT"}, false).added);
  EXPECT_EQ(run.Violations(), "");

  const auto catalog = run.Catalog();
  ASSERT_EQ(catalog.size(), 4u);
  EXPECT_EQ(catalog[1].title, "Sehr geehrte Frau M\x81ller,");
  EXPECT_EQ(catalog[2].title, catalog[1].title);
  EXPECT_EQ(test::ExportedSource(*sys.dos, kBase, catalog[1]), utf8);
  EXPECT_EQ(test::ExportedSource(*sys.dos, kBase, catalog[2]), cp437);
  EXPECT_EQ(test::ExportedSource(*sys.dos, kBase, catalog[3]), signs);

  std::set<std::string> ofUtf8;
  std::set<std::string> ofCp437;
  std::set<std::string> ofSigns;
  for (const auto& [word, documents] : WordsOf(*sys.dos)) {
    for (const uint16_t d : documents) (d == 1 ? ofUtf8 : d == 2 ? ofCp437 : ofSigns).insert(word);
  }
  EXPECT_EQ(ofUtf8, ofCp437);
  for (const char* word : {"m\x81ller", "\x84rger", "\x81" "ber", "stra\xE1" "e", "na\x8Bve", "pl\x84ne"})
    EXPECT_TRUE(ofUtf8.count(word)) << word;
  for (const char* word : {"preis", "20", "gut", "ok", "erster"}) EXPECT_TRUE(ofSigns.count(word)) << word;

  // The same UTF-8 file in a database made with the rule off.
  sys.system->utf8Lines = false;
  const std::string other = "C:\\ROH";
  test::WriteHostFile(sys.root + "/$$ZWLIST", test::SelectionFile({"C:\\UTF8.TXT"}));
  ASSERT_TRUE(RunAddTexts(sys.Scr(), *sys.system, AddTextsRequest{other, true, ""}).added);
  const auto raw = test::IndexWords(*sys.dos, other);
  EXPECT_TRUE(raw.count("stra")) << "\xC3\x9F is no letter as code page 437";
  EXPECT_FALSE(raw.count("stra\xE1" "e"));
  EXPECT_EQ(test::ReadCatalog(*sys.dos, other)[0].title, "UTF8.TXT            (01.06.1991)");
}

// The titles made in a run: BRIEF.TXT of 5 March 1990 with the comment
// «Akte 7» in mode 0, and the host's name of a file known by an alias (a
// lower-case 8.3 name stays the 8.3 name); in mode 1 a first line of a
// tabulator and «Betreff».
TEST(AddTexts, TitlesFollowTheNameDisplayMode) {
  TestSystem sys("{ENTER}{ENTER}");
  AddRun run(sys);
  run.File("BRIEF.TXT", CrLf({"\tBetreff", "Text"}), 1990, 3, 5);
  run.File("notiz.txt", CrLf({"Notiz"}), 1990, 3, 5);
  run.File("bewerbung_schmidt.txt", CrLf({"Bewerbung"}), 1990, 3, 5);
  std::string alias;
  FindBlock found;
  ASSERT_EQ(sys.dos->FindFirst("C:\\BEW*.TXT", 0, found), 0);
  alias = found.Name();
  ASSERT_NE(alias.find('~'), std::string::npos);
  ASSERT_TRUE(run.Add({"BRIEF.TXT", "NOTIZ.TXT", alias}, true, "Akte 7").added);
  ASSERT_EQ(run.Catalog().size(), 3u);
  EXPECT_EQ(run.Catalog()[0].title, "BRIEF.TXT           (05.03.1990)   Akte 7");
  EXPECT_EQ(run.Catalog()[1].title, "NOTIZ.TXT           (05.03.1990)   Akte 7");
  EXPECT_EQ(run.Catalog()[2].title, "bewerbung_schmidt.t (05.03.1990)   Akte 7");

  // Name display mode 1 (set as the information screen would).
  const std::string prefix = sys.root + "/ARCHIV.$MX";
  std::string table = test::ReadHostFile(prefix);
  table[1] = static_cast<char>((table[1] & 0x80) | 1);
  test::WriteHostFile(prefix, table);
  run.File("BRIEF2.TXT", CrLf({"\tBetreff", "Text"}), 1990, 3, 5);
  ASSERT_TRUE(run.Add({"BRIEF2.TXT"}, false, "Akte 7").added);
  EXPECT_EQ(run.Catalog()[3].title, "Betreff");
  EXPECT_EQ(test::ReadHostFile(prefix)[1], 1) << "the name display mode is kept";
}

// The stored lines (line records) of a document, decoded.
std::vector<std::string> StoredPieces(Dos& dos, const CatalogRecord& record) {
  const int text = dos.Open(DatabaseFileName(kBase, DbFile::kTextStore), kOpenRead);
  const int index = dos.Open(DatabaseFileName(kBase, DbFile::kLineIndex), kOpenRead);
  std::vector<std::string> pieces;
  {
    DocumentReader reader(dos, text, index);
    std::vector<uint8_t> header;
    if (reader.Open(record).ok() && reader.ReadHeader(header).ok()) {
      StoredLine line;
      std::vector<uint8_t> decoded;
      while (!reader.AtEnd() && reader.Next(line).ok()) {
        EXPECT_LE(line.body.size(), 4095u);
        UnpackLine(line.body.data(), line.body.size(), record.typeWord, decoded);
        pieces.emplace_back(decoded.begin(), decoded.end());
      }
    }
  }
  dos.Close(text);
  dos.Close(index);
  return pieces;
}

// Lines over 4096 bytes no longer stop the run: their document is stored
// run-length packed, the line in pieces of at most 2047 bytes that end
// after a blank where one lies near their end; export gives every file
// back and every word is found. A line of exactly 4096 bytes with CR LF
// stays six-bit, in one line.
TEST(AddTexts, LongLinesAreStoredInPiecesBetweenWords) {
  TestSystem sys("{ENTER}");
  AddRun run(sys);
  std::string paragraph;
  std::set<std::string> words;
  for (int i = 0; paragraph.size() < 21000; ++i) {
    const std::string word = "wort" + std::to_string(i);
    words.insert(word);
    paragraph += word + (i % 9 == 8 ? ". " : " ");
  }
  std::string noBlanks;
  for (int i = 0; i < 100000; ++i) noBlanks.push_back(static_cast<char>('a' + i % 26));
  const std::string files[] = {
      CrLf({"Ein kurzer Text"}),
      paragraph + "\r\nDanach eine Zeile\r\n",
      noBlanks + "\n",
      CrLf({std::string(4094, 'x')}),
  };
  run.File("KURZ.TXT", files[0]);
  run.File("ABSATZ.TXT", files[1]);
  run.File("OHNE.TXT", files[2]);
  run.File("GENAU.TXT", files[3]);
  const AddTextsResult result = run.Add({"KURZ.TXT", "ABSATZ.TXT", "OHNE.TXT", "GENAU.TXT"}, true);
  ASSERT_TRUE(result.added);
  EXPECT_EQ(result.error, 0);
  EXPECT_EQ(run.Violations(), "");

  const auto catalog = run.Catalog();
  ASSERT_EQ(catalog.size(), 4u);
  const uint16_t types[] = {kTypeAscii, kTypeAsciiRunPacked, kTypeAsciiRunPacked, kTypeAscii};
  for (size_t n = 0; n < 4; ++n) {
    SCOPED_TRACE(catalog[n].fileName);
    EXPECT_EQ(catalog[n].typeWord, types[n]);
    EXPECT_EQ(test::ExportedSource(*sys.dos, kBase, catalog[n]), files[n]);
  }

  const std::vector<std::string> pieces = StoredPieces(*sys.dos, catalog[1]);
  ASSERT_GE(pieces.size(), 13u);  // 21 000 bytes in pieces of at most 2047, then two more lines
  EXPECT_EQ(catalog[1].lineCount, pieces.size());
  for (size_t i = 0; i + 3 < pieces.size(); ++i) {
    EXPECT_LE(pieces[i].size(), 2047u) << "piece " << i;
    EXPECT_EQ(pieces[i].back(), ' ') << "piece " << i;
    EXPECT_GE(pieces[i].size(), 1535u) << "piece " << i;
  }
  EXPECT_EQ(StoredPieces(*sys.dos, catalog[2]).size(), 50u);  // 100 001 bytes, 2047 a piece, and ""
  EXPECT_EQ(StoredPieces(*sys.dos, catalog[3]).size(), 2u);

  const auto index = test::IndexWords(*sys.dos, kBase);
  for (const std::string& word : words) {
    const auto found = index.find(word);
    ASSERT_NE(found, index.end()) << word;
    EXPECT_EQ(found->second, std::vector<uint16_t>{1}) << word;
  }
  for (const char* word : {"ein", "kurzer", "text", "danach", "eine", "zeile"}) EXPECT_TRUE(index.count(word)) << word;
  EXPECT_EQ(index.size(), words.size() + 6) << "nothing of the lines without blanks";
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

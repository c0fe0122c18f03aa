// Removing documents without a screen: the database afterwards equals,
// file by file and byte for byte, one built by adding only the remaining
// sources in the same runs with the same comments; the edge cases of the
// removal on small fixtures; damage and a full drive refused before
// anything changes.
#include "archive/document_removal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "archive/database_header.h"
#include "archive/prefix_table.h"
#include "dos/byte_order.h"
#include "screen/test_system.h"
#include "support/adding_runs.h"
#include "support/locked_change.h"
#include "support/sample_database.h"

namespace bvx {
namespace {

namespace fs = std::filesystem;
using test::AddingRun;

// The demo texts (every kind) and four of our own: a document with more
// than one line index entry, an empty file, a TARVO file without a line
// (no line index entry) and a short one.
class SourceTexts {
 public:
  SourceTexts() : dir_(test::MakeTempDir("removal-src")) {
    EXPECT_EQ(std::system((std::string(BVX_MAKE_DEMO_TEXTS) + " '" + dir_ + "'").c_str()), 0);
    std::vector<std::string> lines;
    for (int i = 0; i < 150; ++i) lines.push_back("Zeile " + std::to_string(i) + " des langen Berichts");
    test::WriteHostFile(dir_ + "/LANG.TXT", test::CrLf(lines));
    test::WriteHostFile(dir_ + "/LEER.TXT", "");
    test::WriteHostFile(dir_ + "/KURZ.TXT", test::CrLf({"Ein kurzer Vermerk zum Einzelfall"}));
    // The length is given because the text contains a zero byte: built from the bare literal, the
    // string would end after "TVX", with 3 bytes instead of 5.
    test::WriteHostFile(dir_ + "/NICHTS.TVX", std::string("TVX\0\xFF", 5));
    // Files written just now would carry the time of the test run; each gets a fixed day in
    // February 1992 instead.
    for (const auto& [name, day] :
         std::map<std::string, int>{{"LANG.TXT", 3}, {"LEER.TXT", 4}, {"KURZ.TXT", 5}, {"NICHTS.TVX", 6}})
      test::SetHostDate(dir_ + "/" + name, 1992, 2, day);
  }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};

// The texts are made on the first call and then shared by all cases of the process, so tests must
// only read them.
const SourceTexts& Sources() {
  static const SourceTexts sources;
  return sources;
}

// Documents are numbered through both runs in this order: BRIEF1.TXT is 0, NOTIZ1.TXT is 7,
// BRIEF2.TXT is 8 and PROTOKOL.TXT is 12.
const std::vector<AddingRun> kTwoRuns = {
    {{"BRIEF1.TXT", "LANG.TXT", "GARAGE.TVX", "NICHTS.TVX", "BERICHT.DOC", "KUNDEN.DBF", "LEER.TXT",
      "NOTIZ1.TXT"},
     "Erste Lieferung"},
    {{"BRIEF2.TXT", "KURZ.TXT", "MAHNUNG.TXT", "REZEPT.TXT", "PROTOKOL.TXT"}, "Nachtrag vom Februar"},
};
const std::vector<AddingRun> kOneRun = {
    {{"BRIEF1.TXT", "LANG.TXT", "GARAGE.TVX", "BERICHT.DOC", "KUNDEN.DBF", "LEER.TXT"}, ""},
};

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
// The runs are pointed to and shared between cases; a test has to copy them before changing them.
struct EqualityCase {
  const char* name;
  const std::vector<AddingRun>* runs;
  std::set<std::string> removed;
};

// TheWholeFirstRun leaves a run that has a comment but no names, and AllButOne leaves only
// REZEPT.TXT, from the second run.
const EqualityCase kEqualityCases[] = {
    {"FirstDocument", &kTwoRuns, {"BRIEF1.TXT"}},
    {"LastDocument", &kTwoRuns, {"PROTOKOL.TXT"}},
    {"LongAndEmptyKeepTheirLineIndex", &kTwoRuns, {"BRIEF1.TXT", "GARAGE.TVX"}},
    {"TheLongAndTheEmpty", &kTwoRuns, {"LANG.TXT", "LEER.TXT", "NICHTS.TVX"}},
    {"EveryKindButAscii", &kTwoRuns, {"GARAGE.TVX", "BERICHT.DOC", "KUNDEN.DBF"}},
    {"TheWholeFirstRun", &kTwoRuns, {"BRIEF1.TXT", "LANG.TXT", "GARAGE.TVX", "NICHTS.TVX", "BERICHT.DOC",
                                     "KUNDEN.DBF", "LEER.TXT", "NOTIZ1.TXT"}},
    {"AcrossBothRuns", &kTwoRuns, {"LANG.TXT", "NOTIZ1.TXT", "BRIEF2.TXT", "REZEPT.TXT"}},
    {"AllButOne", &kTwoRuns, {"BRIEF1.TXT", "LANG.TXT", "GARAGE.TVX", "NICHTS.TVX", "BERICHT.DOC", "KUNDEN.DBF",
                              "LEER.TXT", "NOTIZ1.TXT", "BRIEF2.TXT", "KURZ.TXT", "MAHNUNG.TXT", "PROTOKOL.TXT"}},
    {"OneRunWithoutComment", &kOneRun, {"LANG.TXT", "BERICHT.DOC"}},
};

// Two databases are built from the same drive D: the one in VOLL gets every source and then loses
// some, the one in REST gets only the sources that stay.
class RemovalEqualsFreshBuild : public ::testing::TestWithParam<EqualityCase> {
 protected:
  RemovalEqualsFreshBuild() : sys_("", {{'D', Sources().dir()}}, "", 640000) {
    sys_.MakeDir("VOLL");
    sys_.MakeDir("REST");
  }
  // Maps file names to contents, so a file that is missing or left over counts as a difference
  // just as a changed byte does.
  std::map<std::string, std::string> Files(const std::string& dir) {
    return test::DirectoryBytes(sys_.root + "/" + dir);
  }

  test::TestSystem sys_;
};

TEST_P(RemovalEqualsFreshBuild, FileByFileByteForByte) {
  const EqualityCase& c = GetParam();
  ASSERT_TRUE(test::AddRuns(*sys_.system, "C:\\VOLL\\ARCHIV", "D:", *c.runs));
  std::vector<AddingRun> remaining = *c.runs;
  std::vector<uint16_t> removed;
  uint16_t number = 0;
  // Removal goes by document number, counted over the full list and on across runs. A run's names
  // are erased only after they are numbered. For AcrossBothRuns this gives 1, 7, 8 and 11 in
  // ascending order, and 13 documents in all, of which 9 stay.
  for (AddingRun& run : remaining) {
    for (const auto& name : run.names) {
      if (c.removed.count(name) != 0) removed.push_back(number);
      ++number;
    }
    std::erase_if(run.names, [&](const std::string& name) { return c.removed.count(name) != 0; });
  }
  ASSERT_TRUE(test::AddRuns(*sys_.system, "C:\\REST\\ARCHIV", "D:", remaining));

  RemovalSummary summary;
  {
    // The lock lives only in this block and is gone before the two directories are compared.
    test::LockedChange lock(*sys_.dos, "C:\\VOLL\\ARCHIV");
    ASSERT_TRUE(lock.locked);
    ASSERT_TRUE(RemoveDocuments(*sys_.dos, sys_.system->work, lock.change, removed, summary).ok());
  }
  EXPECT_EQ(summary.documentsLeft, number - removed.size());
  EXPECT_EQ(Files("VOLL"), Files("REST"));
  EXPECT_EQ(test::Violations(*sys_.dos, "C:\\VOLL\\ARCHIV"), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, RemovalEqualsFreshBuild, ::testing::ValuesIn(kEqualityCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Small databases built through the archive library.
class RemovalTest : public ::testing::Test {
 protected:
  void Build(const std::vector<test::SampleDocument>& documents) {
    ASSERT_TRUE(test::BuildSampleDatabase(*sys_.dos, kBase, documents, sys_.memory).ok());
  }
  // Takes a lock of its own for each call, so the caller must not hold one. The counts stay in
  // summary_ for the test to look at. The lock is checked with EXPECT because the ASSERT macros do
  // not work in a function that returns a value.
  Status Remove(std::vector<uint16_t> removed, DbFile* damaged = nullptr) {
    test::LockedChange lock(*sys_.dos, kBase);
    EXPECT_TRUE(lock.locked);
    return RemoveDocuments(*sys_.dos, sys_.system->work, lock.change, removed, summary_, damaged);
  }
  std::map<std::string, std::vector<uint16_t>> Words() { return test::IndexWords(*sys_.dos, kBase); }
  std::map<std::string, std::string> Files() { return test::DirectoryBytes(sys_.root); }
  // Patches `bytes` into the file `extension` of the database at `offset`.
  void Patch(const std::string& extension, uint32_t offset, const std::vector<uint8_t>& bytes) {
    const int h = sys_.dos->Open(kBase + "." + extension, kOpenReadWrite);
    ASSERT_GE(h, 0);
    sys_.dos->Seek(h, static_cast<int32_t>(offset), kSeekStart);
    sys_.dos->Write(h, bytes.data(), static_cast<uint32_t>(bytes.size()));
    sys_.dos->Close(h);
  }
  // Lowest byte first: 100000 is 0x000186A0 and becomes A0 86 01 00.
  static std::vector<uint8_t> Le32(uint32_t v) {
    std::vector<uint8_t> b(4);
    PutLe32(b.data(), v);
    return b;
  }

  const std::string kBase = "C:\\ARCHIV";
  test::TestSystem sys_{"", {}, "", 640000};
  RemovalSummary summary_;
};

// One word is common to all three documents and each has one of its own, so a test can tell which
// references were dropped and which were renumbered.
const std::vector<test::SampleDocument> kThree = {
    {"NULL.TXT", "Erstes", 0x00C0, {"gemeinsam anfang\r\n"}},
    {"EINS.TXT", "Zweites", 0x00C0, {"gemeinsam mitte\r\n"}},
    {"ZWEI.TXT", "Drittes", 0x00C0, {"gemeinsam schluss\r\n"}},
};

TEST_F(RemovalTest, LaterDocumentsMoveDownAndTheirWordsFollow) {
  Build(kThree);
  ASSERT_TRUE(Remove({0}).ok());
  const auto words = Words();
  EXPECT_EQ(words.count("anfang"), 0u);
  EXPECT_EQ(words.at("schluss"), std::vector<uint16_t>{1});
  EXPECT_EQ(words.at("mitte"), std::vector<uint16_t>{0});
  EXPECT_EQ(words.at("gemeinsam"), (std::vector<uint16_t>{0, 1}));
  EXPECT_EQ(summary_.words.wordsRemoved, 1u);
  // Document 0 was listed under "gemeinsam" and "anfang", which makes two references. Only
  // "anfang" is left without a document, so one word goes.
  EXPECT_EQ(summary_.words.referencesDropped, 2u);
  EXPECT_EQ(test::Violations(*sys_.dos, kBase), "");
}

TEST_F(RemovalTest, AWordWhoseOnlyDocumentGoesLeavesRecordsAndPrefixTable) {
  Build({{"A.TXT", "A", 0x00C0, {"apfel birne\r\n"}}, {"B.TXT", "B", 0x00C0, {"birne zitrone\r\n"}}});
  ASSERT_TRUE(Remove({1}).ok());
  EXPECT_EQ(Words().count("zitrone"), 0u);
  DatabaseHeader header;
  std::vector<PrefixEntry> entries;
  ASSERT_TRUE(ReadPrefixTable(*sys_.dos, kBase, header, entries).ok());
  EXPECT_EQ(header.wordCount, 2u);
  // Each entry holds the first two letters of a word and the index of the first word that begins
  // so: "apfel" is word 0, "birne" word 1. The closing 0xFF entry carries the word count, 2.
  EXPECT_EQ(entries, (std::vector<PrefixEntry>{{'a', 'p', 0}, {'b', 'i', 1}, {0xFF, 0xFF, 2}}));
}

TEST_F(RemovalTest, ThePrefixTableKeepsNameModeAndExportProtection) {
  Build({{"A.TXT", "A", 0x00C0, {"kurz\r\n"}}, {"B.TXT", "B", 0x00C0, {"ausserordentlich\r\n"}}});
  DatabaseHeader header;
  {
    test::LockedChange lock(*sys_.dos, kBase);
    // The mask sets the export bit 0x80 and both bits of 0x03 in a byte that was zero. The block
    // ends this lock before Remove takes its own.
    ASSERT_TRUE(ToggleHeaderBits(*sys_.dos, lock.change, 1, 0x83, header).ok());
  }
  ASSERT_TRUE(Remove({1}).ok());
  ASSERT_TRUE(ReadDatabaseHeader(*sys_.dos, kBase, header).ok());
  EXPECT_EQ(header.byte1, 0x83);
  // Byte 0 is worked out anew from the words that stay: the 16 letters of "ausserordentlich" no
  // longer count, and 0x80 with length 4 gives 0x84.
  EXPECT_EQ(header.byte0, 0x80 | 4);  // the longest word left is "kurz"
}

TEST_F(RemovalTest, RemovingEveryDocumentDeletesTheWholeSet) {
  Build(kThree);
  sys_.Touch("ARCHIV.$VS", "Hinweis");
  // Shares the directory but not the base name of the set, so it must survive, while the notice
  // file goes with the database.
  sys_.Touch("ANDERES.TXT", "bleibt");
  ASSERT_TRUE(Remove({0, 1, 2}).ok());
  EXPECT_TRUE(summary_.databaseDeleted);
  EXPECT_EQ(Files(), (std::map<std::string, std::string>{{"ANDERES.TXT", "bleibt"}}));
}

TEST_F(RemovalTest, DamageIsFoundBeforeAnythingChanges) {
  struct Damage {
    const char* name;
    std::string extension;
    uint32_t offset;
    std::vector<uint8_t> bytes;
    // The file the removal has to blame, which need not be the one patched: a wrong value in the
    // catalog can point outside the text store.
    DbFile named;
  };
  // Start of the record of document 1. The removal takes out document 0, so the damage sits in a
  // document that would stay.
  const uint32_t second = kCatalogRecordSize;
  const std::vector<Damage> damages = {
      {"StretchBeyondTheTextStore", "$DC", second + 30, Le32(100000), DbFile::kTextStore},
      {"StretchOverlappingTheOneBefore", "$DC", second + 10, Le32(2), DbFile::kTextStore},
      {"LineIndexEntryOutsideItsStretch", "$DB", 4, Le32(0), DbFile::kLineIndex},
      {"LineIndexBeyondItsFile", "$DC", second + 18, Le32(4000), DbFile::kLineIndex},
      {"NegativeHeaderLength", "$DC", second + 14, {0xFF, 0xFF}, DbFile::kCatalog},
      {"ReferenceToADocumentBeyondTheCatalog", "$WB", 0, {0x07, 0x00}, DbFile::kReferences},
      {"ReferenceListBeyondItsFile", "$WX", 1, Le32(90000), DbFile::kReferences},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    // Build needs an empty drive; otherwise it would meet the spoilt set of the previous case.
    for (const auto& entry : fs::directory_iterator(sys_.root)) fs::remove_all(entry);
    Build(kThree);
    Patch(d.extension, d.offset, d.bytes);
    const auto before = Files();
    // No case expects this value, so a removal that fails without naming a file is noticed.
    DbFile damaged = DbFile::kNotice;
    EXPECT_EQ(Remove({0}, &damaged).code(), StatusCode::kDamaged);
    EXPECT_EQ(damaged, d.named);
    EXPECT_EQ(Files(), before);
  }
}

TEST_F(RemovalTest, ADriveWithoutRoomForTheNewFilesIsRefusedFirst) {
  Build(kThree);
  const auto before = Files();
  uint64_t used = 0;
  for (const auto& [name, bytes] : before) used += bytes.size();
  // Leaves one byte too few for a second set of the same size: with 1000 bytes used the limit is
  // 1999, so 999 are free where 1000 are needed.
  sys_.faults->LimitDiskSpace(sys_.root, 2 * used - 1);
  {
    test::LockedChange lock(*sys_.dos, kBase);
    DocumentRemoval removal(*sys_.dos, sys_.system->work, lock.change);
    EXPECT_EQ(removal.Start().code(), StatusCode::kNoRoom);
    EXPECT_EQ(removal.roomNeeded(), static_cast<int64_t>(used));
  }
  EXPECT_EQ(Files(), before);

  sys_.faults->LimitDiskSpace(sys_.root, 2 * used + 1000);  // and the journal
  // Works on the same database, which the refused start has left as it was.
  EXPECT_TRUE(Remove({1}).ok());
}

}  // namespace
}  // namespace bvx

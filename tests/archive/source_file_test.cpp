// The source-file writer: which stored names may be joined to a target
// directory, and that an older file of the target's name survives every
// failure while a successful write replaces it with the document's bytes
// and, when asked, its stored date and time.
#include "archive/source_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "archive/catalog.h"
#include "indexer/add_texts_support.h"
#include "maintenance/add_texts_screen.h"
#include "screen/test_system.h"

namespace bvx {
namespace {

// A plain name has up to eight characters and, if it has a dot, one to three more after it:
// NEUNZEHN.TXT has eight and passes, ZEHNZEICH.TXT has nine and fails, as do the four-letter
// extension of A.TEXT and the empty one of "A.". Separators, drive colons and wildcards are
// refused because, joined to a directory, they could name something other than one file directly
// inside it.
TEST(SourceFile, OnlyPlainShortNamesMayBeJoinedToATarget) {
  const struct {
    const char* name;
    bool plain;
  } cases[] = {
      {"BRIEF.TXT", true},   {"brief.txt", true},    {"README", true},       {"A.B", true},
      {"", false},           {".", false},           {"..", false},          {"..\\X", false},
      {"\\X.TXT", false},    {"SUB\\X.TXT", false},  {"A/B", false},         {"C:X.TXT", false},
      {"*.TXT", false},      {"A?.TXT", false},      {"AB\x01.TXT", false},  {"NEUNZEHN.TXT", true},
      {"ZEHNZEICH.TXT", false}, {"A.TEXT", false},   {"A.B.C", false},       {"A.", false},
      {"A B.TXT", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsPlainFileName(c.name), c.plain) << c.name;
}

// Brings one document into a database by the ordinary way of adding texts, then holds what
// WriteSourceFile needs: the catalog record and open handles on the text store and the line index.
// The tests write into C:\ZIEL, which starts empty, and look at the result from the host side
// through sys.root.
class SourceFileWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteHostFile(sys.root + "/BRIEF.TXT", kText);
    // A date far in the past keeps the stored stamp apart from the time of the test run; without
    // it the test that expects a fresh stamp could not tell the two.
    test::SetHostDate(sys.root + "/BRIEF.TXT", 1991, 3, 1);
    test::WriteHostFile(sys.root + "/$$ZWLIST", test::SelectionFile({"C:\\BRIEF.TXT"}));
    ASSERT_TRUE(RunAddTexts(sys.Scr(), *sys.system, AddTextsRequest{kBase, true, ""}).added);
    // The database holds a single document, so its record is number 0.
    record = test::ReadCatalog(*sys.dos, kBase).at(0);
    text = sys.dos->Open(DatabaseFileName(kBase, DbFile::kTextStore), kOpenRead);
    index = sys.dos->Open(DatabaseFileName(kBase, DbFile::kLineIndex), kOpenRead);
    std::filesystem::create_directory(sys.root + "/ZIEL");
  }
  void TearDown() override {
    sys.dos->Close(text);
    sys.dos->Close(index);
  }
  std::vector<std::string> TargetFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(sys.root + "/ZIEL"))
      names.push_back(entry.path().filename().string());
    // The order of a directory iterator is unspecified, so the names are sorted before they are
    // compared with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }

  const std::string kBase = "C:\\ARCHIV";
  const std::string kText = "Erste Zeile\r\nZweite Zeile\r\n";
  test::TestSystem sys{"{ENTER}"};
  CatalogRecord record;
  int text = -1;
  int index = -1;
};

TEST_F(SourceFileWrite, ReplacesAnOlderFileWithTheDocumentAndItsStoredTime) {
  test::WriteHostFile(sys.root + "/ZIEL/BRIEF.TXT", "alter Inhalt");
  ASSERT_TRUE(WriteSourceFile(*sys.dos, text, index, record, "C:\\ZIEL\\BRIEF.TXT", true).ok());
  EXPECT_EQ(test::ReadHostFile(sys.root + "/ZIEL/BRIEF.TXT"), kText);
  // A single name in the directory shows that no work file of the replacement has stayed behind.
  EXPECT_EQ(TargetFiles(), std::vector<std::string>{"BRIEF.TXT"});
  const int handle = sys.dos->Open("C:\\ZIEL\\BRIEF.TXT", kOpenRead);
  const int32_t stamp = sys.dos->GetFileTime(handle);
  sys.dos->Close(handle);
  EXPECT_EQ(static_cast<uint32_t>(stamp), record.DateTime());
}

TEST_F(SourceFileWrite, WithoutTheStoredTimeTheFileIsStampedNow) {
  ASSERT_TRUE(WriteSourceFile(*sys.dos, text, index, record, "C:\\ZIEL\\ANDERS.TXT", false).ok());
  EXPECT_EQ(test::ReadHostFile(sys.root + "/ZIEL/ANDERS.TXT"), kText);
  const int handle = sys.dos->Open("C:\\ZIEL\\ANDERS.TXT", kOpenRead);
  const int32_t stamp = sys.dos->GetFileTime(handle);
  sys.dos->Close(handle);
  EXPECT_NE(static_cast<uint32_t>(stamp), record.DateTime());
}

// A stamp that cannot be used is no reason to fail: the write still reports success and the bytes
// are complete. The resulting time itself is not compared.
TEST_F(SourceFileWrite, AStoredStampThatNamesNoTimeLeavesTheTimeOfWriting) {
  CatalogRecord undated = record;
  undated.fileDate = 0;  // month 0
  ASSERT_TRUE(WriteSourceFile(*sys.dos, text, index, undated, "C:\\ZIEL\\BRIEF.TXT", true).ok());
  EXPECT_EQ(test::ReadHostFile(sys.root + "/ZIEL/BRIEF.TXT"), kText);
}

TEST_F(SourceFileWrite, ADamagedDocumentLeavesTheOlderFileAndNoWorkFile) {
  test::WriteHostFile(sys.root + "/ZIEL/BRIEF.TXT", "alter Inhalt");
  CatalogRecord damaged = record;
  damaged.stretchLength += 1000000;  // the stretch runs past the text store
  const Status status = WriteSourceFile(*sys.dos, text, index, damaged, "C:\\ZIEL\\BRIEF.TXT", true);
  EXPECT_EQ(status.code(), StatusCode::kDamaged);
  EXPECT_EQ(test::ReadHostFile(sys.root + "/ZIEL/BRIEF.TXT"), "alter Inhalt");
  EXPECT_EQ(TargetFiles(), std::vector<std::string>{"BRIEF.TXT"});
}

// A target that bears a work name itself, and files of the user's that
// bear one: the writer takes other work names, so nothing but the target
// changes, and a failure leaves every file as it was.
TEST_F(SourceFileWrite, WorkNamesNeverTouchTheTargetOrOtherFiles) {
  const struct {
    const char* target;
    std::vector<std::string> present;
  } cases[] = {
      {"BRIEF.$$E", {"BRIEF.$$E"}},
      {"BRIEF.$$A", {"BRIEF.$$A"}},
      {"BRIEF.TXT", {"BRIEF.TXT", "BRIEF.$$E", "BRIEF.$$A"}},
      {"BRIEF.TXT", {"BRIEF.$$E", "BRIEF.$$F", "BRIEF.$$A"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    std::filesystem::remove_all(sys.root + "/ZIEL");
    std::filesystem::create_directory(sys.root + "/ZIEL");
    for (const auto& name : c.present) test::WriteHostFile(sys.root + "/ZIEL/" + name, "Inhalt von " + name);
    // The snapshot is taken before the failing write and must still match after it. The good write
    // then starts from the same files, and just the target's entry is replaced, or added in the
    // last case, where BRIEF.TXT did not exist before.
    std::map<std::string, std::string> expected = test::DirectoryBytes(sys.root + "/ZIEL");
    CatalogRecord damaged = record;
    damaged.stretchLength += 1000000;
    EXPECT_FALSE(WriteSourceFile(*sys.dos, text, index, damaged, std::string("C:\\ZIEL\\") + c.target, true).ok());
    EXPECT_EQ(test::DirectoryBytes(sys.root + "/ZIEL"), expected);

    ASSERT_TRUE(WriteSourceFile(*sys.dos, text, index, record, std::string("C:\\ZIEL\\") + c.target, true).ok());
    expected[c.target] = kText;
    EXPECT_EQ(test::DirectoryBytes(sys.root + "/ZIEL"), expected);
  }
}

// C:\FEHLT is not created, so the writer cannot open its output there. The status carries the DOS
// error beside its own code, which lets a caller tell a missing path from other open failures.
TEST_F(SourceFileWrite, AMissingTargetDirectoryIsAnOpenFailure) {
  const Status status = WriteSourceFile(*sys.dos, text, index, record, "C:\\FEHLT\\BRIEF.TXT", true);
  EXPECT_EQ(status.code(), StatusCode::kOpenFailed);
  EXPECT_EQ(status.dosError(), kDosPathNotFound);
}

}  // namespace
}  // namespace bvx

// The checks at open on a database whose word index is larger than what
// they read whole: zeroed and swapped word files are still found by the
// sample, and a sound index passes.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "archive/damage_check.h"
#include "archive/file_stream.h"
#include "support/sample_database.h"
#include "support/temp_drive.h"

namespace bvx {
namespace {

const std::string kBase = "C:\\VIELE";
constexpr int kWords = 12000;  // well above what is checked whole

std::string Name(DbFile f) { return "VIELE." + std::string(Extension(f)); }

// Twelve documents of a thousand words each; every seventh word is also
// in the first document, so some lists hold two numbers.
std::vector<test::SampleDocument> ManyWords() {
  std::vector<test::SampleDocument> documents;
  for (int d = 0; d < 12; ++d) {
    test::SampleDocument doc{"T" + std::to_string(d) + ".TXT", "Text " + std::to_string(d), 0x00C0, {}};
    for (int k = 0; k < kWords / 12; ++k) doc.lines.push_back("wort" + std::to_string(d * (kWords / 12) + k) + "\r\n");
    documents.push_back(std::move(doc));
  }
  for (int w = 0; w < kWords; w += 7) documents[0].lines.push_back("haus wort" + std::to_string(w) + "\r\n");
  return documents;
}

class DamageSampleTest : public ::testing::Test {
 public:
  void SetUp() override {
    std::vector<uint8_t> memory(2000000);
    ASSERT_TRUE(test::BuildSampleDatabase(drive_.dos, kBase, ManyWords(), memory).ok());
    for (const DbFile f : kRenameOrder)
      if (drive_.Exists(Name(f))) sound_[f] = drive_.Bytes(Name(f));
  }
  ~DamageSampleTest() override { CloseAll(); }

  DamageFinding Check() {
    CloseAll();
    for (const DbFile f : kRenameOrder) {
      const size_t i = static_cast<size_t>(f);
      files_.handle[i] = drive_.dos.Open(DatabaseFileName(kBase, f), kOpenRead);
      if (files_.handle[i] >= 0) files_.length[i] = static_cast<uint32_t>(FileSizeOf(drive_.dos, files_.handle[i]));
    }
    return FindDamage(drive_.dos, files_);
  }
  void CloseAll() {
    for (int& h : files_.handle) {
      if (h >= 0) drive_.dos.Close(h);
      h = -1;
    }
  }

  test::TempDrive drive_{"damage-sample"};
  OpenDatabaseFiles files_;
  std::map<DbFile, std::vector<uint8_t>> sound_;
};

TEST_F(DamageSampleTest, ZeroedAndSwappedWordFilesAreFoundASoundIndexPasses) {
  ASSERT_GE(sound_[DbFile::kWordRecords].size() / 11, size_t{kWords});
  EXPECT_FALSE(Check().damaged);

  using Files = std::map<DbFile, std::vector<uint8_t>>;
  auto zero = [](DbFile f) {
    return [f](Files& files) { files[f].assign(files[f].size(), 0); };
  };
  auto swap = [](DbFile a, DbFile b) { return [a, b](Files& files) { std::swap(files[a], files[b]); }; };
  const struct {
    const char* name;
    std::function<void(Files&)> damage;
    DbFile named;
  } cases[] = {
      {"word records zeroed", zero(DbFile::kWordRecords), DbFile::kWordRecords},
      {"word texts zeroed", zero(DbFile::kWordTexts), DbFile::kWordTexts},
      {"references zeroed", zero(DbFile::kReferences), DbFile::kReferences},
      {"word records and texts swapped", swap(DbFile::kWordRecords, DbFile::kWordTexts), DbFile::kWordRecords},
      {"word records and references swapped", swap(DbFile::kWordRecords, DbFile::kReferences),
       DbFile::kWordRecords},
      {"word texts and references swapped", swap(DbFile::kWordTexts, DbFile::kReferences), DbFile::kWordTexts},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Files files = sound_;
    c.damage(files);
    CloseAll();
    for (const auto& [f, bytes] : files) drive_.Put(Name(f), bytes);
    const DamageFinding finding = Check();
    EXPECT_TRUE(finding.damaged);
    EXPECT_EQ(Extension(finding.file), Extension(c.named));
  }
}

}  // namespace
}  // namespace bvx

// The checks at open on a database larger than what they read whole:
// zeroed and swapped word files are still found by the sample of the word
// index, order files by the sample of their pairs and the whole test of
// their numbers; a sound database passes.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "archive/damage_check.h"
#include "archive/catalog_record.h"
#include "archive/file_stream.h"
#include "dos/byte_order.h"
#include "support/opened_database.h"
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
  DamageFinding Check() { return opened_.Check(kBase); }
  void CloseAll() { opened_.Close(); }

  test::TempDrive drive_{"damage-sample"};
  test::OpenedDatabase opened_{drive_.dos};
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

// A catalog of more documents than the order files are tested whole for,
// and its two order files; the other files are left out, so only the
// catalog's own fields and the order files are checked.
class OrderSampleTest : public ::testing::Test {
 public:
  static constexpr uint32_t kDocuments = 5000;

  void SetUp() override {
    for (uint32_t d = 0; d < kDocuments; ++d) {
      CatalogRecord r;
      r.typeWord = 0x00C0;
      r.fileName = "T" + std::to_string(100000 + d).substr(1) + ".TXT";
      r.title = "Titel " + std::to_string(100000 + d).substr(1);
      const CatalogBytes bytes = EncodeCatalogRecord(r);
      catalog_.insert(catalog_.end(), bytes.begin(), bytes.end());
    }
    // Names and titles both ascend with the document number.
    for (uint32_t d = 0; d < kDocuments; ++d) order_.push_back(static_cast<uint16_t>(d));
  }
  DamageFinding Check(const std::vector<uint16_t>& titleOrder, const std::vector<uint16_t>& nameOrder) {
    opened_.Close();
    drive_.Put(Name(DbFile::kCatalog), catalog_);
    drive_.Put(Name(DbFile::kTitleOrder), Bytes(titleOrder));
    drive_.Put(Name(DbFile::kNameOrder), Bytes(nameOrder));
    return opened_.Check(kBase);
  }

  static std::vector<uint8_t> Bytes(const std::vector<uint16_t>& order) {
    std::vector<uint8_t> bytes(2 * order.size());
    for (size_t i = 0; i < order.size(); ++i) PutLe16(&bytes[2 * i], order[i]);
    return bytes;
  }

  test::TempDrive drive_{"order-sample"};
  test::OpenedDatabase opened_{drive_.dos};
  std::vector<uint8_t> catalog_;
  std::vector<uint16_t> order_;
};

TEST_F(OrderSampleTest, NumbersAreTestedWholeAndTheOrderAtTheEndsAndTheStride) {
  EXPECT_FALSE(Check(order_, order_).damaged);

  auto swapped = [this](uint32_t i) {
    std::vector<uint16_t> order = order_;
    std::swap(order[i], order[i + 1]);
    return order;
  };
  std::vector<uint16_t> twice = order_;
  twice[2345] = twice[2346];  // between sampled pairs: only the whole test of the numbers finds it
  const struct {
    const char* name;
    std::vector<uint16_t> titles, names;
    DbFile named;
  } cases[] = {
      {"a number twice in the title order", twice, order_, DbFile::kTitleOrder},
      {"a number twice in the name order", order_, twice, DbFile::kNameOrder},
      {"the first pair of titles out of order", swapped(0), order_, DbFile::kTitleOrder},
      {"the last pair of names out of order", order_, swapped(kDocuments - 2), DbFile::kNameOrder},
      {"a pair at the stride out of order", order_, swapped((kDocuments - 1) / 2), DbFile::kNameOrder},
      {"the title order cut by one", std::vector<uint16_t>(order_.begin(), order_.end() - 1), order_,
       DbFile::kTitleOrder},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DamageFinding finding = Check(c.titles, c.names);
    EXPECT_TRUE(finding.damaged);
    EXPECT_EQ(Extension(finding.file), Extension(c.named));
  }

  // A damaged catalog record is named before the order files.
  catalog_[size_t{4000} * kCatalogRecordSize + kFileNameFieldOffset] = 0;
  const DamageFinding finding = Check(swapped(0), order_);
  EXPECT_TRUE(finding.damaged);
  EXPECT_EQ(Extension(finding.file), Extension(DbFile::kCatalog));
}

}  // namespace
}  // namespace bvx

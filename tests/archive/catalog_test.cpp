#include "archive/catalog.h"

#include <gtest/gtest.h>

#include "archive/file_set.h"
#include "support/temp_drive.h"

namespace bvx {
namespace {

CatalogRecord Numbered(uint32_t i) {
  CatalogRecord r;
  r.typeWord = 0x00C0;
  r.lineCount = i;
  r.fileName = "F" + std::to_string(i) + ".TXT";
  r.title = "Titel " + std::to_string(i);
  return r;
}

class CatalogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateDocumentFiles(drive_.dos, "C:\\K").ok());
    dc_ = drive_.dos.Open("C:\\K.$DC", kOpenReadWrite);
    ASSERT_GE(dc_, 0);
  }
  void TearDown() override { drive_.dos.Close(dc_); }
  test::TempDrive drive_{"catalog"};
  int dc_ = -1;
};

TEST_F(CatalogTest, AppendReadWriteAndCount) {
  for (uint32_t i = 0; i < 300; ++i) {
    uint32_t number = 99999;
    ASSERT_TRUE(AppendCatalogRecord(drive_.dos, dc_, Numbered(i), number).ok());
    EXPECT_EQ(number, i);
  }
  EXPECT_EQ(CountDocuments(drive_.dos, dc_), 300);
  EXPECT_EQ(drive_.Bytes("K.$DC").size(), 300u * 129);
  CatalogRecord r;
  ASSERT_TRUE(ReadCatalogRecord(drive_.dos, dc_, 123, r).ok());
  EXPECT_EQ(r, Numbered(123));
  r.title = "Neu";
  ASSERT_TRUE(WriteCatalogRecord(drive_.dos, dc_, 123, r).ok());
  CatalogReader reader(drive_.dos, dc_);
  EXPECT_EQ(reader.count(), 300u);
  for (uint32_t i = 0; i < 300; ++i) {
    ASSERT_TRUE(reader.Next(r));
    EXPECT_EQ(r.title, i == 123 ? "Neu" : Numbered(i).title);
  }
  EXPECT_FALSE(reader.Next(r));
  EXPECT_TRUE(reader.status().ok());
  EXPECT_EQ(ReadCatalogRecord(drive_.dos, dc_, 300, r).code(), StatusCode::kReadFailed);
}

TEST_F(CatalogTest, ARemainderIsIgnoredAndOverwrittenByTheNextAppend) {
  uint32_t number = 0;
  ASSERT_TRUE(AppendCatalogRecord(drive_.dos, dc_, Numbered(0), number).ok());
  drive_.dos.Seek(dc_, 0, kSeekEnd);
  drive_.dos.Write(dc_, "xyz", 3);
  EXPECT_EQ(CountDocuments(drive_.dos, dc_), 1);
  ASSERT_TRUE(AppendCatalogRecord(drive_.dos, dc_, Numbered(1), number).ok());
  EXPECT_EQ(number, 1u);
  EXPECT_EQ(drive_.Bytes("K.$DC").size(), 2u * 129);
}

TEST_F(CatalogTest, AShortAppendIsAWriteErrorAndLeavesWholeRecords) {
  uint32_t number = 0;
  ASSERT_TRUE(AppendCatalogRecord(drive_.dos, dc_, Numbered(0), number).ok());
  {
    test::FileSizeLimit limit(drive_.faults, 129 + 50);
    EXPECT_EQ(AppendCatalogRecord(drive_.dos, dc_, Numbered(1), number).code(), StatusCode::kWriteFailed);
  }
  EXPECT_EQ(drive_.Bytes("K.$DC").size(), 129u);
}

// Document numbers are 16-bit and at most 32000 documents fit the lists and
// work areas: the 32001st record is refused and the catalog stays as it was.
TEST_F(CatalogTest, TheThirtyTwoThousandFirstRecordIsRefused) {
  const std::vector<uint8_t> full(size_t{kMaxDocuments} * kCatalogRecordSize, 0);
  ASSERT_EQ(drive_.dos.Write(dc_, full.data(), static_cast<uint32_t>(full.size())), static_cast<int32_t>(full.size()));
  uint32_t number = 0;
  EXPECT_EQ(AppendCatalogRecord(drive_.dos, dc_, Numbered(0), number).code(), StatusCode::kTooLarge);
  EXPECT_EQ(CountDocuments(drive_.dos, dc_), static_cast<int32_t>(kMaxDocuments));
}

}  // namespace
}  // namespace bvx

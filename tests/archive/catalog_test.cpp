/*
 * Tests the catalogue file through real reads and writes on a temporary drive. The fixture creates
 * a document file set and opens its catalogue, and AppendNumbered fills it with records whose
 * contents tell their number, so that a record at the wrong place is recognised. The tests then
 * compare the appender, the single-record calls and the sequential reader with each other and with
 * the file size, and try a broken tail, the document limit and a full disk.
 */
#include "archive/catalog.h"

#include <gtest/gtest.h>

#include "archive/file_set.h"
#include "support/temp_drive.h"

namespace bvx {
namespace {

// The number goes into the line count, the file name and the title, so two records with different
// numbers never compare equal.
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

// Appends `count` numbered records after the catalog's whole records.
void AppendNumbered(Dos& dos, int handle, uint32_t first, uint32_t count) {
  // Starting at the count of whole records makes the first append land right behind them, over any
  // partial record.
  CatalogAppender appender(dos, handle, static_cast<uint32_t>(CountDocuments(dos, handle)));
  for (uint32_t i = first; i < first + count; ++i) {
    // A value no append here returns, so a number left unset is noticed.
    uint32_t number = 99999;
    ASSERT_TRUE(appender.Append(Numbered(i), number).ok());
    // Holds only if `first` equals the number of records already in the file. A failed ASSERT
    // leaves this helper, not the test that called it.
    ASSERT_EQ(number, i);
  }
  // Records can still be in the appender's buffer, so the file is complete only after this.
  ASSERT_TRUE(appender.Flush().ok());
}

TEST_F(CatalogTest, AppendReadWriteAndCount) {
  AppendNumbered(drive_.dos, dc_, 0, 300);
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
    // Rewriting record 123 must leave its neighbours untouched.
    EXPECT_EQ(r.title, i == 123 ? "Neu" : Numbered(i).title);
  }
  EXPECT_FALSE(reader.Next(r));
  // The end of the file is no error for the reader, whereas asking for record 300, one past the
  // last, is a failed read.
  EXPECT_TRUE(reader.status().ok());
  EXPECT_EQ(ReadCatalogRecord(drive_.dos, dc_, 300, r).code(), StatusCode::kReadFailed);
}

TEST_F(CatalogTest, ARemainderIsIgnoredAndOverwrittenByTheNextAppend) {
  AppendNumbered(drive_.dos, dc_, 0, 1);
  drive_.dos.Seek(dc_, 0, kSeekEnd);
  drive_.dos.Write(dc_, "xyz", 3);
  // The file has 129 + 3 bytes, which is one whole record. The next append starts at byte 129,
  // covers the three stray bytes and ends at 258.
  EXPECT_EQ(CountDocuments(drive_.dos, dc_), 1);
  AppendNumbered(drive_.dos, dc_, 1, 1);
  EXPECT_EQ(drive_.Bytes("K.$DC").size(), 2u * 129);
}

// Document numbers are 16-bit and at most 32000 documents fit the lists and
// work areas: the 32001st record is refused and the catalog stays as it was.
TEST_F(CatalogTest, TheThirtyTwoThousandFirstRecordIsRefused) {
  // Zero bytes will do, as only the size of the catalogue matters here.
  const std::vector<uint8_t> full(size_t{kMaxDocuments} * kCatalogRecordSize, 0);
  ASSERT_EQ(drive_.dos.Write(dc_, full.data(), static_cast<uint32_t>(full.size())), static_cast<int32_t>(full.size()));
  CatalogAppender appender(drive_.dos, dc_, kMaxDocuments);
  uint32_t number = 0;
  // The refusal comes from Append itself; the Flush after it has nothing to write and succeeds.
  EXPECT_EQ(appender.Append(Numbered(0), number).code(), StatusCode::kTooLarge);
  EXPECT_TRUE(appender.Flush().ok());
  EXPECT_EQ(CountDocuments(drive_.dos, dc_), static_cast<int32_t>(kMaxDocuments));
}

// The appender of an adding run writes what writing each record at its
// place writes, and reports a full disk when its buffer is written out.
TEST_F(CatalogTest, AnAppenderWritesEachRecordAtItsPlace) {
  AppendNumbered(drive_.dos, dc_, 0, 600);
  const auto appended = drive_.Bytes("K.$DC");
  // Writing from the last record to the first means each call has to find its own position and
  // cannot rely on where the previous one ended.
  for (uint32_t i = 0; i < 600; ++i) ASSERT_TRUE(WriteCatalogRecord(drive_.dos, dc_, 599 - i, Numbered(599 - i)).ok());
  EXPECT_EQ(appended, drive_.Bytes("K.$DC"));

  // There is room for 700 records while the loop goes up to 800. The results of Append are not
  // looked at, because the failure may come at whichever call writes the buffer out; the final
  // Flush must report it in the end.
  test::FileSizeLimit limit(drive_.faults, 700 * kCatalogRecordSize);
  CatalogAppender onFullDisk(drive_.dos, dc_, 600);
  uint32_t number = 0;
  for (uint32_t i = 600; i < 800; ++i) onFullDisk.Append(Numbered(i), number);
  EXPECT_EQ(onFullDisk.Flush().code(), StatusCode::kWriteFailed);
}

}  // namespace
}  // namespace bvx

/*
 * Writes documents into a text store and its line index on a temporary drive and reads them back,
 * comparing decoded lines with the lines given. Data passes through a DocumentWriter in the order
 * Begin, header, lines, tail, End and Flush, and End fills the CatalogRecord from which a
 * DocumentReader finds the document again. Several documents can share the two files, because the
 * caller passes the offsets at which the next one starts. Other tests spoil a record or stored
 * bytes, or limit the file size, and check which call reports it.
 */
#include "archive/text_store.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "dos/byte_order.h"
#include "archive/document_kind.h"
#include "archive/document_reader.h"
#include "archive/file_set.h"
#include "archive/line_coding.h"
#include "archive/line_index.h"
#include "support/temp_drive.h"

namespace bvx {
namespace {

using Bytes = std::vector<uint8_t>;

class TextStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateDocumentFiles(drive_.dos, "C:\\T").ok());
    tx_ = drive_.dos.Open("C:\\T.$TX", kOpenReadWrite);
    db_ = drive_.dos.Open("C:\\T.$DB", kOpenReadWrite);
    ASSERT_GE(tx_, 0);
    ASSERT_GE(db_, 0);
  }
  void TearDown() override {
    drive_.dos.Close(tx_);
    drive_.dos.Close(db_);
  }

  // Stores one document at the given offsets and hands back its catalog record, flushed so that a
  // reader finds the bytes in the files. The checks are EXPECT ones because ASSERT returns without
  // a value and cannot stand in a function with a result.
  CatalogRecord Store(uint16_t type, const std::vector<Bytes>& lines, const Bytes& header = {},
                      const Bytes& tail = {}, uint32_t textAt = 0, uint32_t indexAt = 0) {
    DocumentWriter writer(drive_.dos, tx_, db_, textAt, indexAt);
    writer.Begin(type);
    writer.AddHeader(header.data(), header.size());
    for (const Bytes& line : lines) writer.AddLine(line.data(), line.size());
    writer.AddTail(tail.data(), tail.size());
    CatalogRecord record;
    EXPECT_TRUE(writer.End(record).ok());
    EXPECT_TRUE(writer.Flush().ok());
    return record;
  }

  // The decoded lines of a document read forwards, then backwards from its end.
  void ExpectReadsBack(const CatalogRecord& record, uint16_t type, const std::vector<Bytes>& lines) {
    DocumentReader reader(drive_.dos, tx_, db_);
    ASSERT_TRUE(reader.Open(record).ok());
    StoredLine stored;
    Bytes decoded;
    for (const Bytes& line : lines) {
      ASSERT_TRUE(reader.Next(stored).ok());
      ASSERT_TRUE(UnpackLine(stored.body.data(), stored.body.size(), type, decoded));
      EXPECT_EQ(decoded, line);
    }
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_FALSE(reader.Next(stored).ok());
    // Testing and decrementing in one step lets the unsigned k count down to 0: with three lines
    // it takes 2, 1, 0, and with none the body is skipped.
    for (size_t k = lines.size(); k-- > 0;) {
      ASSERT_TRUE(reader.Previous(stored).ok()) << k;
      ASSERT_TRUE(UnpackLine(stored.body.data(), stored.body.size(), type, decoded));
      EXPECT_EQ(decoded, lines[k]) << k;
    }
    EXPECT_TRUE(reader.AtStart());
    EXPECT_FALSE(reader.Previous(stored).ok());
  }

  test::TempDrive drive_{"textstore"};
  int tx_ = -1;
  int db_ = -1;
};

std::vector<Bytes> NumberedLines(size_t n) {
  std::vector<Bytes> lines;
  for (size_t i = 0; i < n; ++i) {
    const std::string text = "Zeile " + std::to_string(i) + std::string(i % 7, ' ') + "\r\n";
    lines.emplace_back(text.begin(), text.end());
  }
  return lines;
}

TEST_F(TextStoreTest, OneIndexEntryPerSixtyFourRecords) {
  // The counts lie on both sides of a step: 64 records need one entry, the 65th, which is record
  // 64, begins a second, and record 128 a third.
  const struct {
    size_t lines;
    int entries;
  } cases[] = {{1, 1}, {64, 1}, {65, 2}, {128, 2}, {129, 3}};
  uint32_t textAt = 0, indexAt = 0;
  for (const auto& c : cases) {
    const std::vector<Bytes> lines = NumberedLines(c.lines);
    const CatalogRecord r = Store(kTypeAscii, lines, {}, {}, textAt, indexAt);
    EXPECT_EQ(r.lineCount, c.lines);
    EXPECT_EQ(r.indexEntries, c.entries);
    EXPECT_EQ(r.indexOffset, indexAt);
    std::vector<uint32_t> entries;
    ASSERT_TRUE(ReadLineIndexEntries(drive_.dos, db_, r, 1 << 20, entries).ok());
    EXPECT_EQ(entries.front(), r.firstLineOffset);
    // Entry k is the offset of record 64 k.
    DocumentReader reader(drive_.dos, tx_, db_);
    ASSERT_TRUE(reader.Open(r).ok());
    StoredLine stored;
    for (size_t k = 0; k < c.lines; ++k) {
      ASSERT_TRUE(reader.Next(stored).ok());
      if (k == 0) { EXPECT_EQ(stored.header.previousLength, 0); }
      if (k % 64 == 0) { EXPECT_EQ(entries[k / 64], stored.offset); }
    }
    ExpectReadsBack(r, kTypeAscii, lines);
    // The next document goes directly behind this one. An index entry takes 4 bytes, so indexAt is
    // 0, 4, 8, 16 and 24 in the five cases.
    textAt = r.dataOffset + r.stretchLength;
    indexAt += 4 * c.entries;
  }
}

TEST_F(TextStoreTest, LineKThroughTheIndexEqualsWalkingThere) {
  const std::vector<Bytes> lines = NumberedLines(300);
  const CatalogRecord r = Store(kTypeAscii, lines);
  DocumentReader reader(drive_.dos, tx_, db_);
  ASSERT_TRUE(reader.Open(r).ok());
  StoredLine stored;
  Bytes decoded;
  // The lines lie around the index steps at 64 and 128 and at both ends; the last two go
  // backwards, so a seek must not depend on the current position.
  for (const uint32_t k : {0u, 1u, 63u, 64u, 65u, 127u, 128u, 299u, 200u, 5u}) {
    ASSERT_TRUE(reader.SeekLine(k).ok()) << k;
    ASSERT_TRUE(reader.Next(stored).ok());
    ASSERT_TRUE(UnpackLine(stored.body.data(), stored.body.size(), kTypeAscii, decoded));
    EXPECT_EQ(decoded, lines[k]) << k;
    // Next has moved past line k, so the first Previous gives line k again and the second gives
    // line k - 1. For k = 64 that leads back across an index step.
    ASSERT_TRUE(reader.Previous(stored).ok());
    if (k > 0) {
      ASSERT_TRUE(reader.Previous(stored).ok());
      ASSERT_TRUE(UnpackLine(stored.body.data(), stored.body.size(), kTypeAscii, decoded));
      EXPECT_EQ(decoded, lines[k - 1]) << k;
    }
  }
  // The position behind the last line is a valid target and equals the end; one further is
  // refused.
  ASSERT_TRUE(reader.SeekLine(300).ok());
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_FALSE(reader.SeekLine(301).ok());
}

TEST_F(TextStoreTest, EveryKindReadsBackWithHeaderAndWordTail) {
  std::mt19937 rng(3);
  Bytes tail(5000);
  for (auto& b : tail) b = rng() % 5 == 0 ? 0xA8 : static_cast<uint8_t>(rng() % 3);
  const Bytes header(128, 0x31);
  const std::vector<Bytes> wordLines = {{'E', 'i', 'n', ' '}, {'T', 'e', 'x', 't', 0x0D, 0x0A}, {}, {'x'}};
  const CatalogRecord word = Store(kTypeWord, wordLines, header, tail);
  EXPECT_EQ(word.headerLength, 128);
  EXPECT_EQ(word.firstLineOffset, word.dataOffset + 128);
  ExpectReadsBack(word, kTypeWord, wordLines);
  DocumentReader reader(drive_.dos, tx_, db_);
  ASSERT_TRUE(reader.Open(word).ok());
  Bytes back;
  ASSERT_TRUE(reader.ReadHeader(back).ok());
  EXPECT_EQ(back, header);
  ASSERT_TRUE(reader.ReadWordTail(back).ok());
  EXPECT_EQ(back, tail);
  // Chunks of 2048 source bytes: 2048, 2048, 904, then the end mark.
  const uint32_t tailStart = word.dataOffset + word.stretchLength;
  const Bytes store = drive_.Bytes("T.$TX");
  // The stretch includes the packed tail, whose closing zero word is its last two bytes. tailStart
  // is thus the first offset behind the whole document, where the next one is stored.
  EXPECT_EQ(GetLe16(&store[tailStart - 2]), 0);

  const std::vector<Bytes> tarvoLines = {{0x00, 0x03, 'a', 'b', 'c'}, {0x00, 0x00}};
  // Index offset 4 follows the single entry of the four-line Word document; the run-packed
  // document below goes to 8 for the same reason.
  const CatalogRecord tarvo = Store(kTypeTarvo, tarvoLines, {'T', 'V', 'X', 0}, {}, tailStart, 4);
  ExpectReadsBack(tarvo, kTypeTarvo, tarvoLines);

  const std::vector<Bytes> runLines = {{'a', '\n'}, Bytes(5000, ' '), {0xA8}};
  const CatalogRecord run = Store(kTypeAsciiRunPacked, runLines, {}, {}, tarvo.dataOffset + tarvo.stretchLength, 8);
  // The 5000 blanks fit one record: triples of 255.
  EXPECT_EQ(run.lineCount, 3u);
  ExpectReadsBack(run, kTypeAsciiRunPacked, runLines);
}

// lineCount counts records, not the lines passed in: more than two for two lines shows that the
// long one was split. The pieces decode separately and give the source back when strung together
// in order.
TEST_F(TextStoreTest, ALineOverOneRecordJoinsBackExactly) {
  Bytes longLine(4000, 0x01);
  longLine.insert(longLine.end(), {0x0D, 0x0A});
  const CatalogRecord r = Store(kTypeAscii, {longLine, {'e', 0x0D, 0x0A}});
  EXPECT_GT(r.lineCount, 2u);
  DocumentReader reader(drive_.dos, tx_, db_);
  ASSERT_TRUE(reader.Open(r).ok());
  Bytes joined, decoded;
  StoredLine stored;
  while (!reader.AtEnd()) {
    ASSERT_TRUE(reader.Next(stored).ok());
    ASSERT_TRUE(UnpackLine(stored.body.data(), stored.body.size(), kTypeAscii, decoded));
    joined.insert(joined.end(), decoded.begin(), decoded.end());
  }
  Bytes expected = longLine;
  expected.insert(expected.end(), {'e', 0x0D, 0x0A});
  EXPECT_EQ(joined, expected);
}

TEST_F(TextStoreTest, DiscardedDocumentIsOverwrittenByTheNext) {
  DocumentWriter writer(drive_.dos, tx_, db_, 0, 0);
  writer.Begin(kTypeTarvo);
  const Bytes header = {'T', 'V', 'X', 6};
  writer.AddHeader(header.data(), header.size());
  writer.Discard();
  // Discard takes the write position back to the start of the document, so the header bytes
  // already added do not shift the next one.
  EXPECT_EQ(writer.textOffset(), 0u);
  writer.Begin(kTypeAscii);
  const Bytes line = {'a', 0x0D, 0x0A};
  writer.AddLine(line.data(), line.size());
  CatalogRecord r;
  ASSERT_TRUE(writer.End(r).ok());
  ASSERT_TRUE(writer.Flush().ok());
  EXPECT_EQ(r.dataOffset, 0u);
  EXPECT_EQ(r.firstLineOffset, 0u);
  ExpectReadsBack(r, kTypeAscii, {line});
}

TEST_F(TextStoreTest, ATarvoLineOverAFullRecordIsRefused) {
  DocumentWriter writer(drive_.dos, tx_, db_, 0, 0);
  writer.Begin(kTypeTarvo);
  const Bytes line(4096, 'x');
  // A refused line returns 0, and the writer keeps the error until End reports it.
  EXPECT_EQ(writer.AddLine(line.data(), line.size()), 0u);
  CatalogRecord r;
  EXPECT_EQ(writer.End(r).code(), StatusCode::kTooLarge);
}

TEST_F(TextStoreTest, AFullDiskIsAWriteError) {
  const std::vector<Bytes> lines = NumberedLines(5000);
  test::FileSizeLimit limit(drive_.faults, 20000);
  DocumentWriter writer(drive_.dos, tx_, db_, 0, 0);
  writer.Begin(kTypeAscii);
  for (const Bytes& line : lines) writer.AddLine(line.data(), line.size());
  CatalogRecord r;
  // About 74000 bytes of text meet a limit of 20000. The result of End is left open, as the error
  // may show there already or not until the flush; Flush has to report it in either case.
  writer.End(r);
  EXPECT_EQ(writer.Flush().code(), StatusCode::kWriteFailed);
}

// Damage in the stored data is found before anything is read past it.
TEST_F(TextStoreTest, DamagedDocumentsAreReported) {
  // Seventy lines need two index entries, which is what makes the case with one entry below a
  // damaged record.
  const std::vector<Bytes> lines = NumberedLines(70);
  const CatalogRecord good = Store(kTypeAscii, lines);
  const struct {
    const char* name;
    void (*spoil)(CatalogRecord&);
  } records[] = {
      {"stretch beyond the file", [](CatalogRecord& r) { r.stretchLength += 1; }},
      {"first line not after header", [](CatalogRecord& r) { r.firstLineOffset += 3; }},
      {"negative header", [](CatalogRecord& r) { r.headerLength = -1; }},
      {"too many lines for the stretch", [](CatalogRecord& r) { r.lineCount = 100000; }},
      {"line index beyond its file", [](CatalogRecord& r) { r.indexOffset = 1000; }},
      {"too few index entries", [](CatalogRecord& r) { r.indexEntries = 1; }},
  };
  for (const auto& c : records) {
    CatalogRecord r = good;
    c.spoil(r);
    DocumentReader reader(drive_.dos, tx_, db_);
    EXPECT_EQ(reader.Open(r).code(), StatusCode::kDamaged) << c.name;
  }

  // A record whose length field points past the stretch.
  Bytes store = drive_.Bytes("T.$TX");
  uint8_t header[3];
  EncodeLineHeader({4095, 0}, header);
  std::copy(header, header + 3, store.begin());
  // The handle is closed while the file is replaced from outside and then opened anew, so that
  // TearDown closes the current one.
  drive_.dos.Close(tx_);
  drive_.Put("T.$TX", Bytes(store.begin(), store.begin() + good.stretchLength));
  tx_ = drive_.dos.Open("C:\\T.$TX", kOpenReadWrite);
  DocumentReader reader(drive_.dos, tx_, db_);
  CatalogRecord r = good;
  // Open accepts the document, as the catalog record is unharmed. The false length, 4095 where the
  // whole source text has 900 bytes, is found by Next.
  ASSERT_TRUE(reader.Open(r).ok());
  StoredLine stored;
  EXPECT_EQ(reader.Next(stored).code(), StatusCode::kDamaged);
}

}  // namespace
}  // namespace bvx

// A database assembled through the archive library: it keeps every
// invariant, every document reads back line by line in both directions,
// and each kind of damage is found by the check.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dos/byte_order.h"
#include "archive/catalog.h"
#include "archive/database_change.h"
#include "archive/database_header.h"
#include "archive/document_kind.h"
#include "archive/document_reader.h"
#include "archive/file_set.h"
#include "archive/invariants.h"
#include "archive/line_coding.h"
#include "support/database_damage.h"
#include "support/sample_database.h"
#include "support/temp_drive.h"

namespace bvx {
namespace {

using Bytes = std::vector<uint8_t>;

// googletest makes a new fixture object for each test, so each one gets its own drive and a
// freshly built database. A test may delete or spoil files without putting them back.
class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    docs_ = test::DamageTestDocuments();
    // A fatal failure here keeps the test body from running, so no test works on a half-built set.
    ASSERT_TRUE(test::BuildSampleDatabase(drive_.dos, "C:\\ARCHIV", docs_, memory_).ok());
  }

  test::TempDrive drive_{"database"};
  std::vector<uint8_t> memory_ = std::vector<uint8_t>(64000);
  std::vector<test::SampleDocument> docs_;
};

// Joins the details into one string. Comparing it with "" asks for no violation and, on failure,
// prints what was found.
std::string Describe(const std::vector<InvariantViolation>& violations) {
  std::string text;
  for (const auto& v : violations) text += v.detail + "; ";
  return text;
}

TEST_F(DatabaseTest, KeepsEveryInvariant) {
  EXPECT_EQ(Describe(CheckDatabase(drive_.dos, "C:\\ARCHIV")), "");
}

TEST_F(DatabaseTest, EveryDocumentReadsBackBothWays) {
  const int dc = drive_.dos.Open("C:\\ARCHIV.$DC", kOpenRead);
  const int tx = drive_.dos.Open("C:\\ARCHIV.$TX", kOpenRead);
  const int db = drive_.dos.Open("C:\\ARCHIV.$DB", kOpenRead);
  // Checked first because document d of the catalog is compared with docs_[d] below: both must
  // have the same count and order.
  ASSERT_EQ(CountDocuments(drive_.dos, dc), static_cast<int32_t>(docs_.size()));
  DocumentReader reader(drive_.dos, tx, db);
  for (uint32_t d = 0; d < docs_.size(); ++d) {
    CatalogRecord record;
    ASSERT_TRUE(ReadCatalogRecord(drive_.dos, dc, d, record).ok());
    EXPECT_EQ(record.fileName, docs_[d].fileName);
    ASSERT_TRUE(reader.Open(record).ok()) << d;
    std::vector<Bytes> forward;
    StoredLine line;
    Bytes decoded;
    while (!reader.AtEnd()) {
      ASSERT_TRUE(reader.Next(line).ok());
      ASSERT_TRUE(UnpackLine(line.body.data(), line.body.size(), record.typeWord, decoded));
      forward.push_back(decoded);
    }
    // Starts where the forward loop stopped, at the end of the document. Each line read is put in
    // front, so both lists end up in the same order.
    std::vector<Bytes> backward;
    while (!reader.AtStart()) {
      ASSERT_TRUE(reader.Previous(line).ok());
      ASSERT_TRUE(UnpackLine(line.body.data(), line.body.size(), record.typeWord, decoded));
      backward.insert(backward.begin(), decoded);
    }
    EXPECT_EQ(forward, backward) << d;
    // Fatal, because the loop below indexes the source lines by the number of lines read.
    ASSERT_EQ(forward.size(), docs_[d].lines.size()) << d;
    for (size_t k = 0; k < forward.size(); ++k) {
      const std::string& source = docs_[d].lines[k];
      Bytes expected(source.begin(), source.end());
      // Six-bit lines without CR LF come back with CR LF from their fill codes,
      // except Word lines, whose length byte cuts it off.
      PackedLine packed;
      // The source line is packed again only to learn whether the coding is exact. If it is not, a
      // source of "abc" is expected back as "abc" followed by 0x0D 0x0A.
      ASSERT_TRUE(PackLine(expected.data(), expected.size(), record.typeWord, packed).ok());
      if (!packed.exact) expected.insert(expected.end(), {0x0D, 0x0A});
      EXPECT_EQ(forward[k], expected) << d << " line " << k;
    }
    Bytes header;
    ASSERT_TRUE(reader.ReadHeader(header).ok());
    EXPECT_EQ(std::string(header.begin(), header.end()), docs_[d].header);
    if (DocumentKind(record.typeWord) == kKindWord) {
      Bytes tail;
      ASSERT_TRUE(reader.ReadWordTail(tail).ok());
      EXPECT_EQ(std::string(tail.begin(), tail.end()), docs_[d].tail);
    }
  }
  for (const int h : {dc, tx, db}) drive_.dos.Close(h);
}

// Each spoiling of one file must be reported as the matching invariant.
TEST_F(DatabaseTest, DamageIsFound) {
  for (const test::Damage& c : test::SampleDatabaseDamages()) {
    // Every case spoils a copy of the intact file, and the original goes back afterwards, so
    // damages do not add up from case to case.
    const Bytes original = drive_.Bytes(c.file);
    Bytes spoilt = original;
    c.spoil(spoilt);
    drive_.Put(c.file, spoilt);
    const std::vector<InvariantViolation> found = CheckDatabase(drive_.dos, "C:\\ARCHIV");
    // One spoiling may break several invariants at once; it is enough that the expected one is
    // among those found.
    EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const auto& v) { return v.what == c.expected; }))
        << c.name << ": " << Describe(found);
    drive_.Put(c.file, original);
  }
  EXPECT_TRUE(CheckDatabase(drive_.dos, "C:\\ARCHIV").empty());
}

// A prefix table too short for its entries still has its header read: the
// report names the clear format mark and no word count that was never read.
TEST_F(DatabaseTest, AShortPrefixTableIsJudgedByItsOwnHeader) {
  Bytes table = drive_.Bytes("ARCHIV.$MX");
  // Six bytes are kept, and clearing the top bit of the first one removes the format mark while
  // its lower seven bits stay: 0x84 would become 0x04.
  table.resize(6);
  table[0] &= 0x7F;
  drive_.Put("ARCHIV.$MX", table);
  const auto found = CheckDatabase(drive_.dos, "C:\\ARCHIV");
  std::vector<Invariant> kinds;
  for (const auto& v : found) kinds.push_back(v.what);
  // Comparing whole vectors fixes the number and the order of the reports; the detail checked
  // below is that of the second one.
  EXPECT_EQ(kinds, (std::vector<Invariant>{Invariant::kPrefixTable, Invariant::kHeader})) << Describe(found);
  ASSERT_EQ(found.size(), 2u);
  // The literal is split because a hex escape takes in every hex digit after it: unsplit, the "f"
  // of "fix" would become part of \x84.
  EXPECT_EQ(found[1].detail, "Pr\x84" "fixtabelle ($MX): Formatkennung fehlt");
}

TEST_F(DatabaseTest, MissingFilesAreNamed) {
  ASSERT_EQ(drive_.dos.Delete("C:\\ARCHIV.$DN"), 0);
  const auto found = CheckDatabase(drive_.dos, "C:\\ARCHIV");
  // Exactly one report: the missing file must not bring further violations from checks that would
  // have needed it.
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].what, Invariant::kMissingFile);
  EXPECT_EQ(found[0].detail, "Datei $DN fehlt");
}

TEST_F(DatabaseTest, DeleteTheWholeSetNoticeFileIncluded) {
  drive_.Put("ARCHIV.$VS", {'H', 'i'});
  EXPECT_EQ(DeleteFileSet(drive_.dos, "C:\\ARCHIV"), 10);
  for (const DbFile f : kRenameOrder) EXPECT_FALSE(drive_.Exists("ARCHIV." + std::string(Extension(f))));
}

TEST_F(DatabaseTest, HeaderReadsAsWritten) {
  DatabaseHeader header;
  ASSERT_TRUE(ReadDatabaseHeader(drive_.dos, "C:\\ARCHIV", header).ok());
  EXPECT_TRUE(header.CurrentFormat());
  EXPECT_FALSE(header.ChangeProtected());
  EXPECT_EQ(header.NameDisplayMode(), 0);
  // The word index holds 11 bytes for each word, so a file of 22 bytes means a count of 2.
  EXPECT_EQ(header.wordCount, drive_.Bytes("ARCHIV.$WX").size() / 11);
  EXPECT_EQ(ReadDatabaseHeader(drive_.dos, "C:\\FEHLT", header).code(), StatusCode::kOpenFailed);
}

TEST_F(DatabaseTest, ProtectionBitsToggleOneBitEachThroughAChange) {
  const Bytes before = drive_.Bytes("ARCHIV.$MX");
  DatabaseChange change(drive_.dos, "C:\\ARCHIV");
  JournalHolder holder;
  // The toggles below all go through this change, so its lock has to be taken before the first of
  // them.
  ASSERT_EQ(change.Lock({}, holder), DatabaseChange::LockResult::kTaken);
  DatabaseHeader header;
  ASSERT_TRUE(ToggleHeaderBits(drive_.dos, change, 0, kChangeProtectedBit, header).ok());
  EXPECT_TRUE(header.ChangeProtected());
  // The longest word length shares byte 0 with the protection bit and must come through the toggle
  // unaltered. Byte 1 likewise holds the name display mode beside the export bit.
  EXPECT_EQ(header.MaxWordLength(), DecodeDatabaseHeader(before.data()).MaxWordLength());
  ASSERT_TRUE(ToggleHeaderBits(drive_.dos, change, 1, kExportProtectedBit, header).ok());
  EXPECT_TRUE(header.ExportProtected());
  EXPECT_EQ(header.NameDisplayMode(), 0);
  Bytes expected = before;
  // Only these two bits may differ from the table as built: a first byte of 0x84 would become
  // 0xC4, and a second byte of 0x00 would become 0x80.
  expected[0] ^= 0x40;
  expected[1] ^= 0x80;
  EXPECT_EQ(drive_.Bytes("ARCHIV.$MX"), expected);
  EXPECT_FALSE(drive_.Exists("ARCHIV.#MX"));

  // A failed write of the new table leaves the old one.
  drive_.faults.FailAt(test::FileOp::kWrite, 1, kDosNotReady);
  EXPECT_FALSE(ToggleHeaderBits(drive_.dos, change, 0, kChangeProtectedBit, header).ok());
  // Without this the injected write fault could still be in force for the toggles that follow.
  drive_.faults.Clear();
  EXPECT_EQ(drive_.Bytes("ARCHIV.$MX"), expected);
  EXPECT_FALSE(drive_.Exists("ARCHIV.#MX"));

  // A toggle flips its bit, so the same two calls again undo the first pair and the file must
  // equal the one saved at the start.
  ASSERT_TRUE(ToggleHeaderBits(drive_.dos, change, 0, kChangeProtectedBit, header).ok());
  ASSERT_TRUE(ToggleHeaderBits(drive_.dos, change, 1, kExportProtectedBit, header).ok());
  EXPECT_EQ(drive_.Bytes("ARCHIV.$MX"), before);
}

}  // namespace
}  // namespace bvx

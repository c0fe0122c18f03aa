// The checks at open against a table of damaged databases: files cut
// short, zeroed, swapped, or with one field changed. Each is found and the
// file at fault named; a sound database, an empty one, one in the
// predecessor's format and one whose catalog a change in progress has
// grown pass.
#include "archive/damage_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <array>
#include <functional>
#include <map>

#include "archive/catalog_record.h"
#include "archive/file_stream.h"
#include "dos/byte_order.h"
#include "support/opened_database.h"
#include "support/sample_database.h"
#include "support/temp_drive.h"

namespace bvx {
namespace {

// A DOS path without an extension. Name() below gives the same files as names in the drive's root,
// so the stem ARCHIV has to be the same in both.
const std::string kBase = "C:\\ARCHIV";

std::string Name(DbFile f) { return "ARCHIV." + std::string(Extension(f)); }

// The order of the documents matters to the byte offsets in the damage table: BRIEF.TXT is number
// 0, LANG.TXT 1 and A.TXT 2. By file name and by title they sort alike, as 2, 0, 1, so the two
// order files hold the same numbers.
std::vector<test::SampleDocument> Documents() {
  std::vector<std::string> many;
  // The seventy lines make this document long enough for a second line index entry, which the
  // damage table counts on.
  for (int i = 0; i < 70; ++i) many.push_back("zeile " + std::to_string(i) + " mit haus\r\n");
  return {
      {"BRIEF.TXT", "Brief an Anna", 0x00C0, {"Haus und Hof\r\n", "Garten\r\n"}},
      {"LANG.TXT", "Ein langer Text", 0x00C0, many},
      {"A.TXT", "A", 0x00C0, {"ab abend aber b\r\n"}},
  };
}

class DamageCheckTest : public ::testing::Test {
 public:
  void SetUp() override {
    std::vector<uint8_t> memory(200000);
    // A fatal failure in SetUp makes gtest skip the test body, so no case runs on a half-built
    // database.
    ASSERT_TRUE(test::BuildSampleDatabase(drive_.dos, kBase, Documents(), memory).ok());
  }
  // The limits are indexed by the value of DbFile and give the length of a file that a reader
  // trusts. Without an argument the files are checked at their full length.
  DamageFinding Check(const std::array<int64_t, 10>& limit = test::OpenedDatabase::NoLimits()) {
    return opened_.Check(kBase, limit);
  }
  // The loops over damaged files call this before they rewrite the files the previous Check
  // opened.
  void CloseAll() { opened_.Close(); }
  std::vector<uint8_t> Bytes(DbFile f) const { return drive_.Bytes(Name(f)); }
  void Put(DbFile f, const std::vector<uint8_t>& bytes) const { drive_.Put(Name(f), bytes); }

  test::TempDrive drive_{"damage"};
  // Built on drive_.dos, so it has to be declared after drive_: members are destroyed in reverse
  // order, and this one goes while its DOS services still exist.
  test::OpenedDatabase opened_{drive_.dos};
};

TEST_F(DamageCheckTest, EveryDamageOfTheTableIsFoundAndItsFileNamed) {
  using Mutation = std::function<void(DamageCheckTest&)>;
  // Cutting by at least the file's size empties it, which is how the cases with 1u << 30 work. The
  // subtraction is made only for a larger file, as the unsigned size would wrap around otherwise.
  auto cut = [](DbFile f, size_t by) {
    return [f, by](DamageCheckTest& t) {
      auto b = t.Bytes(f);
      b.resize(b.size() > by ? b.size() - by : 0);
      t.Put(f, b);
    };
  };
  // Keeps the length, so tests of the file sizes alone cannot notice this damage; the contents
  // have to give it away.
  auto zero = [](DbFile f) {
    return [f](DamageCheckTest& t) { t.Put(f, std::vector<uint8_t>(t.Bytes(f).size(), 0)); };
  };
  auto swap = [](DbFile a, DbFile b) {
    return [a, b](DamageCheckTest& t) {
      // Both files are read before either is written, or the second write would put back a's own
      // new contents.
      const auto x = t.Bytes(a), y = t.Bytes(b);
      t.Put(a, y);
      t.Put(b, x);
    };
  };
  // Overwrites bytes in place and keeps the length. The copy checks no bounds, so at plus the
  // number of bytes must lie within the sound file. Numbers are given low byte first: {0xFF, 0xFF,
  // 0, 0} is 65535.
  auto poke = [](DbFile f, size_t at, std::vector<uint8_t> bytes) {
    return [f, at, bytes](DamageCheckTest& t) {
      auto b = t.Bytes(f);
      std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
      t.Put(f, b);
    };
  };
  // Records are counted from 0, so this is the offset of LANG.TXT's record, and doc1 + 30 is byte
  // 30 within it. Offsets without doc1 fall into the record of BRIEF.TXT.
  const size_t doc1 = kCatalogRecordSize;  // the document with two line index entries
  const struct {
    const char* name;
    Mutation damage;
    // The file the check must blame, which need not be the one changed. A catalog short of a whole
    // record still holds two sound records, but the title order lists three documents, so the
    // title order is named. A stretch poked into the catalog that runs past the text store names
    // the text store.
    DbFile named;
  } cases[] = {
      {"catalog cut inside a record", cut(DbFile::kCatalog, 1), DbFile::kCatalog},
      {"catalog cut by a whole record", cut(DbFile::kCatalog, 129), DbFile::kTitleOrder},
      {"catalog zeroed", zero(DbFile::kCatalog), DbFile::kCatalog},
      {"text store cut", cut(DbFile::kTextStore, 1), DbFile::kTextStore},
      {"text store emptied", cut(DbFile::kTextStore, 1u << 30), DbFile::kTextStore},
      {"line index cut by an entry", cut(DbFile::kLineIndex, 4), DbFile::kLineIndex},
      {"line index zeroed", zero(DbFile::kLineIndex), DbFile::kLineIndex},
      {"line index entry off its line", poke(DbFile::kLineIndex, 4, {1, 0, 0, 0}), DbFile::kLineIndex},
      {"stretch past the text store", poke(DbFile::kCatalog, doc1 + 30, {0xFF, 0xFF, 0, 0}), DbFile::kTextStore},
      {"first line not after the header", poke(DbFile::kCatalog, doc1 + 6, {1, 0, 0, 0}), DbFile::kCatalog},
      {"line count beyond the stretch", poke(DbFile::kCatalog, 2, {0xFF, 0xFF, 0, 0}), DbFile::kCatalog},
      {"negative line index count", poke(DbFile::kCatalog, 16, {0xFF, 0xFF}), DbFile::kCatalog},
      {"title order short", cut(DbFile::kTitleOrder, 2), DbFile::kTitleOrder},
      {"title order zeroed", zero(DbFile::kTitleOrder), DbFile::kTitleOrder},
      {"name order names a document twice", poke(DbFile::kNameOrder, 0, {2, 0, 2, 0}), DbFile::kNameOrder},
      {"prefix table cut", cut(DbFile::kPrefixTable, 6), DbFile::kPrefixTable},
      {"prefix table cut inside an entry", cut(DbFile::kPrefixTable, 1), DbFile::kPrefixTable},
      {"prefix table header only", cut(DbFile::kPrefixTable, 1u << 30), DbFile::kPrefixTable},
      {"word count in the header", poke(DbFile::kPrefixTable, 2, {1, 0, 0, 0}), DbFile::kPrefixTable},
      {"word records cut", cut(DbFile::kWordRecords, 11), DbFile::kWordRecords},
      {"word records zeroed", zero(DbFile::kWordRecords), DbFile::kWordRecords},
      {"word texts cut", cut(DbFile::kWordTexts, 3), DbFile::kWordTexts},
      {"word texts zeroed", zero(DbFile::kWordTexts), DbFile::kWordTexts},
      {"references cut", cut(DbFile::kReferences, 2), DbFile::kReferences},
      {"references odd", cut(DbFile::kReferences, 1), DbFile::kReferences},
      {"reference count zero", poke(DbFile::kWordRecords, 9, {0, 0}), DbFile::kWordRecords},
      {"references and catalog swapped", swap(DbFile::kReferences, DbFile::kCatalog), DbFile::kCatalog},
      {"word records and texts swapped", swap(DbFile::kWordRecords, DbFile::kWordTexts), DbFile::kWordRecords},
      {"title and name order swapped with the text store", swap(DbFile::kTitleOrder, DbFile::kTextStore),
       DbFile::kTextStore},
      {"references and word texts swapped", swap(DbFile::kReferences, DbFile::kWordTexts), DbFile::kWordTexts},
      {"type word of no kind", poke(DbFile::kCatalog, 0, {0x05, 0}), DbFile::kCatalog},
  };
  // Taken once, before the first case, so that no case starts from the damage of another.
  const std::map<DbFile, std::vector<uint8_t>> sound = [&] {
    std::map<DbFile, std::vector<uint8_t>> all;
    for (const DbFile f : kRenameOrder) all[f] = Bytes(f);
    return all;
  }();
  // Without this, a check that called every database damaged would pass a good part of the table.
  ASSERT_FALSE(Check().damaged);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CloseAll();
    // Puts back the whole set, as a swap changes two files. A file the sample database does not
    // have is passed over, or it would come into being empty.
    for (const auto& [f, bytes] : sound)
      if (drive_.Exists(Name(f))) Put(f, bytes);
    c.damage(*this);
    const DamageFinding finding = Check();
    EXPECT_TRUE(finding.damaged);
    EXPECT_EQ(Extension(finding.file), Extension(c.named));
  }
}

// Every file cut to half, cut by a byte, zeroed, emptied, and every pair of
// files swapped: each is found, apart from the text store's line records,
// which the checks do not read (the readers take damage there as empty
// lines), or leaves a prefix table in the predecessor's format, which the
// guard refuses.
TEST_F(DamageCheckTest, EveryFileCutZeroedEmptiedOrSwappedIsFound) {
  constexpr std::array<DbFile, 9> kChecked = {DbFile::kCatalog,     DbFile::kTextStore,  DbFile::kLineIndex,
                                              DbFile::kPrefixTable, DbFile::kWordRecords, DbFile::kWordTexts,
                                              DbFile::kReferences,  DbFile::kTitleOrder,  DbFile::kNameOrder};
  std::map<DbFile, std::vector<uint8_t>> sound;
  for (const DbFile f : kChecked) sound[f] = Bytes(f);
  int checked = 0;
  // The map must hold all the checked files: writing them all also undoes the previous damage.
  // Swapping the title and name orders is the case that returns early, since both hold 2, 0, 1.
  auto expectFound = [&](const std::string& what, const std::map<DbFile, std::vector<uint8_t>>& files) {
    if (files == sound) return;  // no change at all
    CloseAll();
    for (const auto& [f, bytes] : files) Put(f, bytes);
    // Bit 7 of the first byte tells the formats apart: clear, as in 0x3F or in a zeroed table, it
    // counts as the predecessor's and need not be found. An emptied table is not excused and must
    // be reported; testing for empty first also keeps the index valid.
    const bool predecessor = !files.at(DbFile::kPrefixTable).empty() && (files.at(DbFile::kPrefixTable)[0] & 0x80) == 0;
    EXPECT_TRUE(Check().damaged || predecessor) << what;
    ++checked;
  };
  for (const DbFile f : kChecked) {
    const std::string name(Extension(f));
    const std::vector<uint8_t>& b = sound[f];
    // Works on a copy, so sound stays as it was and the reference b into it remains valid for the
    // next variants.
    auto with = [&](std::vector<uint8_t> bytes) {
      auto files = sound;
      files[f] = std::move(bytes);
      return files;
    };
    expectFound(name + " cut to half", with({b.begin(), b.begin() + static_cast<std::ptrdiff_t>(b.size() / 2)}));
    // An empty file has no last byte to leave out, and end() - 1 would be invalid for it.
    if (!b.empty()) expectFound(name + " cut by a byte", with({b.begin(), b.end() - 1}));
    expectFound(name + " emptied", with({}));
    if (f != DbFile::kTextStore) expectFound(name + " zeroed", with(std::vector<uint8_t>(b.size(), 0)));
    for (const DbFile g : kChecked) {
      // Takes each pair once and no file with itself: nine files give 36 swaps.
      if (g <= f) continue;
      auto files = sound;
      std::swap(files[f], files[g]);
      expectFound(name + " and " + std::string(Extension(g)) + " swapped", files);
    }
  }
  // Guards against variants silently dropping out as no change. At most 9 halves, 9 cuts by a
  // byte, 9 emptied, 8 zeroed and 36 swaps make 71, less the swap of the two equal order files.
  EXPECT_GT(checked, 60);
}

// The steps share one drive and build on each other. The catalog is restored after the first, but
// the word texts stay removed, so the steps on the predecessor's format and on the empty database
// run without that file.
TEST_F(DamageCheckTest, WhatIsNoDamage) {
  // A change in progress has appended a document: the part beyond the
  // trusted lengths is not looked at.
  auto catalog = Bytes(DbFile::kCatalog);
  const auto trusted = catalog.size();
  // One more record's length of 0xEE bytes. The same file passes with the limit and fails without
  // it, which shows that the limit, and not leniency towards such a record, lets it pass.
  catalog.resize(catalog.size() + kCatalogRecordSize, 0xEE);
  Put(DbFile::kCatalog, catalog);
  std::array<int64_t, 10> limit;
  // A limit of -1 sets no bound, so the catalog alone is held to a length.
  limit.fill(-1);
  limit[static_cast<size_t>(DbFile::kCatalog)] = static_cast<int64_t>(trusted);
  EXPECT_FALSE(Check(limit).damaged);
  EXPECT_TRUE(Check().damaged);
  catalog.resize(trusted);
  Put(DbFile::kCatalog, catalog);

  // A missing file is its user's message, not damage.
  std::filesystem::remove(drive_.HostPath(Name(DbFile::kWordTexts)));
  EXPECT_FALSE(Check().damaged);

  // The predecessor's format is the guard's; a byte 0 that cannot be one
  // is damage.
  auto mx = Bytes(DbFile::kPrefixTable);
  // Bit 7 is clear both here and in the 0x05 below, and the file has 9 bytes each time, so the
  // value of the first byte alone decides between the two outcomes.
  mx[0] = 0x3F;
  mx.resize(9);
  Put(DbFile::kPrefixTable, mx);
  EXPECT_FALSE(Check().damaged);
  mx[0] = 0x05;
  Put(DbFile::kPrefixTable, mx);
  EXPECT_TRUE(Check().damaged);

  // An empty database: no documents, no words.
  for (const DbFile f : kRenameOrder)
    if (drive_.Exists(Name(f))) Put(f, {});
  // Even with no words the table has its header and is not empty. The four bytes from offset 2,
  // which the damage table pokes as the word count, are 0.
  Put(DbFile::kPrefixTable, {0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0});
  EXPECT_FALSE(Check().damaged);
}

TEST(DamageMessage, NamesTheFileWithoutItsDirectory) {
  // The literal is split after \x84 because a hex escape takes in every hex digit that follows,
  // and the d of "digt" is one.
  EXPECT_EQ(DamageMessage("C:\\ARCHIV\\BRIEFE", DbFile::kWordRecords),
            "Die Textdatenbank ist besch\x84" "digt (Datei BRIEFE.$WX)");
  EXPECT_EQ(DamageMessage("BRIEFE", DbFile::kCatalog), "Die Textdatenbank ist besch\x84" "digt (Datei BRIEFE.$DC)");
}

}  // namespace
}  // namespace bvx

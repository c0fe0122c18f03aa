// Word records, texts and reference lists written by WordIndexWriter, read
// back by WordReader, and the prefix table built from them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/file_set.h"
#include "archive/prefix_table.h"
#include "archive/reference_list.h"
#include "archive/word_index_writer.h"
#include "archive/word_reader.h"
#include "support/temp_drive.h"

namespace bvx {
namespace {

using List = std::vector<uint16_t>;

struct Entry {
  std::string word;
  List documents;
};

// Writes and reads whole indexes, so that a test can state its input and its expected result as
// lists of Entry. A base stands for three files: word records of fixed size, word texts without
// separators, and document numbers.
class WordIndexTest : public ::testing::Test {
 protected:
  // Writes the index of `base` from (word, documents), given in word order.
  Status WriteIndex(const std::string& base, const std::vector<Entry>& entries, bool asOccurrences = true) {
    const int wx = drive_.dos.Create(DatabaseFileName(base, DbFile::kWordRecords));
    const int wt = drive_.dos.Create(DatabaseFileName(base, DbFile::kWordTexts));
    const int wb = drive_.dos.Create(DatabaseFileName(base, DbFile::kReferences));
    Status s;
    {
      WordIndexWriter writer(drive_.dos, wx, wt, wb);
      for (const Entry& e : entries) {
        // AddOccurrence takes one pair at a time, AddWord a whole list. In the first way an entry
        // without documents makes no call at all. Nothing is checked at the adding calls, because
        // an error they meet shows in the result of Finish.
        if (asOccurrences) {
          for (const uint16_t d : e.documents) writer.AddOccurrence(e.word, d);
        } else {
          writer.AddWord(e.word, e.documents);
        }
      }
      s = writer.Finish();
      longest_ = writer.maxWordLength();
      EXPECT_EQ(writer.wordCount(), s.ok() ? entries.size() : writer.wordCount());
    }
    drive_.dos.Close(wx);
    drive_.dos.Close(wt);
    drive_.dos.Close(wb);
    return s;
  }

  std::vector<Entry> ReadIndex(const std::string& base) {
    const int wx = drive_.dos.Open(DatabaseFileName(base, DbFile::kWordRecords), kOpenRead);
    const int wt = drive_.dos.Open(DatabaseFileName(base, DbFile::kWordTexts), kOpenRead);
    const int wb = drive_.dos.Open(DatabaseFileName(base, DbFile::kReferences), kOpenRead);
    const auto size = [&](int h) { return static_cast<uint32_t>(FileSizeOf(drive_.dos, h)); };
    WordReader reader(drive_.dos, wx, wt, size(wx), size(wt));
    const uint32_t wbSize = size(wb);
    std::vector<Entry> entries;
    Word word;
    while (reader.Next(word).ok() && !reader.AtEnd()) {
      Entry e{word.text, {}};
      EXPECT_TRUE(ReadReferenceList(drive_.dos, wb, word.record.referenceOffset, word.record.referenceCount, wbSize,
                                    e.documents)
                      .ok());
      entries.push_back(e);
    }
    // At the end the reader hands out the single byte FFh as its word. It sorts behind ordinary
    // words, which the merge test relies on.
    EXPECT_EQ(word.text, "\xFF");
    drive_.dos.Close(wx);
    drive_.dos.Close(wt);
    drive_.dos.Close(wb);
    return entries;
  }

  std::vector<PrefixEntry> Table(const std::string& base, DatabaseHeader& header) {
    std::vector<PrefixEntry> entries;
    EXPECT_TRUE(ReadPrefixTable(drive_.dos, base, header, entries).ok());
    return entries;
  }

  test::TempDrive drive_{"words"};
  int longest_ = 0;
};

bool operator==(const Entry& a, const Entry& b) { return a.word == b.word && a.documents == b.documents; }

TEST_F(WordIndexTest, FourWordPrefixTable) {
  ASSERT_TRUE(WriteIndex("C:\\W", {{"ab", {0}}, {"abend", {0, 1}}, {"aber", {1}}, {"b", {2}}}).ok());
  DatabaseHeader header;
  ASSERT_TRUE(BuildPrefixTable(drive_.dos, PrefixTableFiles::Of("C:\\W"), longest_, 0x83, {}, header).ok());
  // Words with the same first two bytes form a block, entered with the number of its first word:
  // ab, abend and aber share the block ab at 0, and b, whose missing second byte counts as 0,
  // begins at 3. The end entry holds the word count, 4.
  EXPECT_EQ(Table("C:\\W", header),
            (std::vector<PrefixEntry>{{'a', 'b', 0}, {'b', 0, 3}, {0xFF, 0xFF, 4}}));
  EXPECT_EQ(header.byte0, 0x80 | 5);
  EXPECT_EQ(header.byte1, 0x83);
  EXPECT_EQ(header.wordCount, 4u);
  // Records, texts and lists lie one after another.
  EXPECT_EQ(drive_.Bytes("W.$WT"), (std::vector<uint8_t>{'a', 'b', 'a', 'b', 'e', 'n', 'd', 'a', 'b', 'e', 'r', 'b'}));
  // Five document numbers of two bytes, low byte first. The lists follow each other without a
  // count or a separator; offset and count of a list stand in the word's record, and four records
  // of 11 bytes give the 44 below.
  EXPECT_EQ(drive_.Bytes("W.$WB"), (std::vector<uint8_t>{0, 0, 0, 0, 1, 0, 1, 0, 2, 0}));
  EXPECT_EQ(drive_.Bytes("W.$WX").size(), 44u);
}

TEST_F(WordIndexTest, OneWordIndexHasTwoEntries) {
  ASSERT_TRUE(WriteIndex("C:\\E", {{"haus", {0}}}).ok());
  DatabaseHeader header;
  ASSERT_TRUE(BuildPrefixTable(drive_.dos, PrefixTableFiles::Of("C:\\E"), 4, 0, {}, header).ok());
  EXPECT_EQ(Table("C:\\E", header), (std::vector<PrefixEntry>{{'h', 'a', 0}, {0xFF, 0xFF, 1}}));
}

TEST_F(WordIndexTest, EmptyIndexHasOnlyTheEndEntry) {
  ASSERT_TRUE(WriteIndex("C:\\L", {}).ok());
  DatabaseHeader header;
  std::vector<int> shown;
  ASSERT_TRUE(BuildPrefixTable(drive_.dos, PrefixTableFiles::Of("C:\\L"), 0, 0, [&](int v) { shown.push_back(v); }, header).ok());
  EXPECT_EQ(Table("C:\\L", header), (std::vector<PrefixEntry>{{0xFF, 0xFF, 0}}));
  EXPECT_EQ(shown, std::vector<int>{100});
}

// A damaged index whose last word begins with the end entry's two bytes
// (found by fuzzing): no table is written that could not be read back.
TEST_F(WordIndexTest, AWordBeginningLikeTheEndEntryIsDamage) {
  // The writer accepts the second word, since it sorts behind haus. It is the table builder that
  // notices that its block would look like the end entry FFh FFh.
  ASSERT_TRUE(WriteIndex("C:\\X", {{"haus", {0}}, {"\xFF\xFF" "x", {0}}}).ok());
  DatabaseHeader header;
  EXPECT_EQ(BuildPrefixTable(drive_.dos, PrefixTableFiles::Of("C:\\X"), 0, 0, {}, header).code(), StatusCode::kDamaged);
  EXPECT_FALSE(drive_.Exists("X.$MX"));
}

// Words are ordered by byte value, so the digit 31h comes before the letters, and 81h, 84h and E1h
// come after z at 7Ah. The literals are split because a hex escape takes in as many hex digits as
// follow: in one piece, \x81ber would swallow b and e.
TEST_F(WordIndexTest, DigitsFirstUmlautsAfterZ) {
  // u-umlaut 81h, a-umlaut 84h, o-umlaut 94h, sharp s E1h.
  const std::vector<Entry> sorted = {{"1990", {0}}, {"abc", {0}}, {"zoo", {0}},
                                     {"\x81" "ber", {0}}, {"\x84" "rger", {0}}, {"\xE1", {0}}};
  ASSERT_TRUE(WriteIndex("C:\\U", sorted).ok());
  EXPECT_EQ(ReadIndex("C:\\U"), sorted);
  DatabaseHeader header;
  ASSERT_TRUE(BuildPrefixTable(drive_.dos, PrefixTableFiles::Of("C:\\U"), 0, 0, {}, header).ok());
  const std::vector<PrefixEntry> table = Table("C:\\U", header);
  ASSERT_EQ(table.size(), 7u);
  EXPECT_EQ(table[0].first, '1');
  EXPECT_EQ(table[3].first, 0x81);
  EXPECT_EQ(table[4].first, 0x84);
  EXPECT_EQ(table[5], (PrefixEntry{0xE1, 0, 5}));
}

TEST_F(WordIndexTest, WriterRefusesWhatWouldBreakTheIndex) {
  // Two entries for the same word, given as occurrences, would make the same calls as one entry
  // with both documents, and an empty list would make none. Those two cases therefore go through
  // AddWord.
  const struct {
    const char* name;
    std::vector<Entry> entries;
    bool asOccurrences;
  } cases[] = {
      {"words out of order", {{"b", {0}}, {"a", {0}}}, true},
      {"a word twice", {{"a", {0}}, {"a", {1}}}, false},
      {"numbers not ascending", {{"a", {3, 2}}}, true},
      {"a repeated pair", {{"a", {3, 3}}}, true},
      {"empty list", {{"a", {}}}, false},
      {"word of 51 bytes", {{std::string(51, 'x'), {0}}}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WriteIndex("C:\\R", c.entries, c.asOccurrences).code(), StatusCode::kDamaged) << c.name;
  }
}

TEST_F(WordIndexTest, MergeOfTwoIndexesThroughReaderAndWriter) {
  ASSERT_TRUE(WriteIndex("C:\\A", {{"haus", {0, 1}}, {"hof", {1}}, {"zaun", {2}}}).ok());
  ASSERT_TRUE(WriteIndex("C:\\B", {{"garten", {3}}, {"haus", {3, 4}}, {"zz", {4}}}).ok());
  auto open = [&](const char* base, DbFile f) { return drive_.dos.Open(DatabaseFileName(base, f), kOpenRead); };
  const int ax = open("C:\\A", DbFile::kWordRecords), at = open("C:\\A", DbFile::kWordTexts),
            ab = open("C:\\A", DbFile::kReferences);
  const int bx = open("C:\\B", DbFile::kWordRecords), bt = open("C:\\B", DbFile::kWordTexts),
            bb = open("C:\\B", DbFile::kReferences);
  const auto size = [&](int h) { return static_cast<uint32_t>(FileSizeOf(drive_.dos, h)); };
  WordReader a(drive_.dos, ax, at, size(ax), size(at));
  WordReader b(drive_.dos, bx, bt, size(bx), size(bt));
  const int mx = drive_.dos.Create("C:\\M.$WX"), mt = drive_.dos.Create("C:\\M.$WT"), mb = drive_.dos.Create("C:\\M.$WB");
  {
    WordIndexWriter out(drive_.dos, mx, mt, mb);
    Word wa, wb;
    List la, lb;
    ASSERT_TRUE(a.Next(wa).ok());
    ASSERT_TRUE(b.Next(wb).ok());
    // Takes the smaller of the two current words in each round. An index that has run out gives
    // FFh, so the other is carried on to its end, and equal words with a at its end mean that both
    // are finished. Here garten comes from b, haus from both, hof and zaun from a, and zz from b
    // after a has ended.
    for (;;) {
      const int c = CompareWords(wa.text, wb.text);
      if (c == 0 && a.AtEnd()) break;
      // A list is read just for a side whose word is about to be written. The same two conditions
      // decide below which reader moves on, so equal words consume both sides.
      if (c <= 0) { ASSERT_TRUE(ReadReferenceList(drive_.dos, ab, wa.record.referenceOffset, wa.record.referenceCount, size(ab), la).ok()); }
      if (c >= 0) { ASSERT_TRUE(ReadReferenceList(drive_.dos, bb, wb.record.referenceOffset, wb.record.referenceCount, size(bb), lb).ok()); }
      if (c < 0) out.AddWord(wa.text, la);
      if (c > 0) out.AddWord(wb.text, lb);
      if (c == 0) out.AddWord(wa.text, MergeReferenceLists(la, lb));
      if (c <= 0) { ASSERT_TRUE(a.Next(wa).ok()); }
      if (c >= 0) { ASSERT_TRUE(b.Next(wb).ok()); }
    }
    ASSERT_TRUE(out.Finish().ok());
  }
  for (const int h : {ax, at, ab, bx, bt, bb, mx, mt, mb}) drive_.dos.Close(h);
  EXPECT_EQ(ReadIndex("C:\\M"), (std::vector<Entry>{{"garten", {3}}, {"haus", {0, 1, 3, 4}}, {"hof", {1}},
                                                   {"zaun", {2}}, {"zz", {4}}}));
}

// Removing documents: each list renumbered, words without documents
// dropped, the three files rewritten in place from their start and cut.
TEST_F(WordIndexTest, CompactionInPlaceWithReaderAndWriterOnTheSameFiles) {
  std::vector<Entry> entries;
  for (int i = 0; i < 4000; ++i) {
    // Every third word, from i = 0 on, has document 1 alone and loses it, so 1334 of the 4000
    // words disappear; the others keep at least document 0.
    entries.push_back({"w" + std::to_string(10000 + i), i % 3 == 0 ? List{1} : List{0, 1, static_cast<uint16_t>(2 + i % 5)}});
  }
  ASSERT_TRUE(WriteIndex("C:\\C", entries).ok());
  const List removed = {1, 4};
  auto open = [&](DbFile f) { return drive_.dos.Open(DatabaseFileName("C:\\C", f), kOpenReadWrite); };
  const int wx = open(DbFile::kWordRecords), wt = open(DbFile::kWordTexts), wb = open(DbFile::kReferences);
  const auto size = [&](int h) { return static_cast<uint32_t>(FileSizeOf(drive_.dos, h)); };
  {
    WordReader reader(drive_.dos, wx, wt, size(wx), size(wt));
    // Reader and writer work on the same handles. That is possible because lists do not grow and
    // words only drop out, so the output does not overtake what has been read. A handle has one
    // file position, so neither may count on where the other left it.
    WordIndexWriter writer(drive_.dos, wx, wt, wb);
    const uint32_t wbSize = size(wb);
    Word word;
    List list;
    while (reader.Next(word).ok() && !reader.AtEnd()) {
      ASSERT_TRUE(ReadReferenceList(drive_.dos, wb, word.record.referenceOffset, word.record.referenceCount, wbSize, list).ok());
      const List kept = RenumberReferenceList(list, removed);
      if (!kept.empty()) writer.AddWord(word.text, kept);
    }
    ASSERT_TRUE(writer.Finish().ok());
    // A DOS write of zero bytes sets the file size to the current position. After Finish the
    // writer's byte counts say where the new contents end; without the cut, old records would
    // follow them and be read as words.
    for (const auto& [h, end] : {std::pair{wx, writer.recordBytes()}, {wt, writer.textBytes()}, {wb, writer.referenceBytes()}}) {
      ASSERT_EQ(drive_.dos.Seek(h, static_cast<int32_t>(end), kSeekStart), static_cast<int32_t>(end));
      ASSERT_EQ(drive_.dos.Write(h, nullptr, 0), 0);
    }
  }
  for (const int h : {wx, wt, wb}) drive_.dos.Close(h);
  std::vector<Entry> expected;
  for (const Entry& e : entries) {
    const List kept = RenumberReferenceList(e.documents, removed);
    if (!kept.empty()) expected.push_back({e.word, kept});
  }
  EXPECT_EQ(ReadIndex("C:\\C"), expected);
}

TEST_F(WordIndexTest, RecordFileEndingInARecordEndsBeforeIt) {
  ASSERT_TRUE(WriteIndex("C:\\P", {{"eins", {0}}, {"zwei", {0}}}).ok());
  std::vector<uint8_t> records = drive_.Bytes("P.$WX");
  // Records have 11 bytes, so this leaves the first one whole and 5 bytes of the second. Part of a
  // record counts as the end of the index, not as damage.
  records.resize(11 + 5);
  drive_.Put("P.$WX", records);
  EXPECT_EQ(ReadIndex("C:\\P"), (std::vector<Entry>{{"eins", {0}}}));
}

TEST_F(WordIndexTest, DamagedRecordsAreReported) {
  ASSERT_TRUE(WriteIndex("C:\\D", {{"eins", {0}}, {"zwei", {0}}}).ok());
  // Offset 11 is the first byte of the second record, its length. The first record stays good, so
  // the first Next must succeed and the second must fail.
  const struct {
    const char* name;
    size_t offset;
    uint8_t value;
  } cases[] = {{"length 0", 11, 0}, {"length 51", 11, 51}, {"text beyond the file", 11 + 8, 0x10}};
  for (const auto& c : cases) {
    std::vector<uint8_t> records = drive_.Bytes("D.$WX");
    records[c.offset] = c.value;
    drive_.Put("D.$WY", records);
    const int wx = drive_.dos.Open("C:\\D.$WY", kOpenRead);
    const int wt = drive_.dos.Open("C:\\D.$WT", kOpenRead);
    WordReader reader(drive_.dos, wx, wt, static_cast<uint32_t>(records.size()), 8);
    Word word;
    EXPECT_TRUE(reader.Next(word).ok()) << c.name;
    EXPECT_EQ(reader.Next(word).code(), StatusCode::kDamaged) << c.name;
    // After damage the reader stands at its end, so a loop that asks AtEnd alone stops too.
    EXPECT_TRUE(reader.AtEnd());
    Word random;
    // ReadWordAt goes to a record by its number, so damage in record 1 does not keep record 0 from
    // being read.
    EXPECT_EQ(ReadWordAt(drive_.dos, wx, wt, 1, 8, random).code(), StatusCode::kDamaged) << c.name;
    EXPECT_TRUE(ReadWordAt(drive_.dos, wx, wt, 0, 8, random).ok());
    EXPECT_EQ(random.text, "eins");
    drive_.dos.Close(wx);
    drive_.dos.Close(wt);
  }
}

TEST_F(WordIndexTest, AFailedPrefixBuildLeavesNoTableBehind) {
  std::vector<Entry> many;
  // Gives 25 first letters with 24 second letters and five words to a pair. That makes 600 blocks
  // and an end entry, at 6 bytes each behind a 6-byte header 3612 bytes, well over the limit of
  // 1000 set below.
  for (int i = 0; i < 3000; ++i) {
    many.push_back({std::string(1, static_cast<char>('a' + i / 120 % 26)) + static_cast<char>('a' + i % 120 / 5) +
                        std::to_string(1000 + i),
                    {0}});
  }
  std::sort(many.begin(), many.end(), [](const Entry& x, const Entry& y) { return x.word < y.word; });
  ASSERT_TRUE(WriteIndex("C:\\F", {{"alt", {0}}}).ok());
  DatabaseHeader header;
  ASSERT_TRUE(BuildPrefixTable(drive_.dos, PrefixTableFiles::Of("C:\\F"), 3, 0, {}, header).ok());
  const std::vector<uint8_t> old = drive_.Bytes("F.$MX");
  ASSERT_TRUE(WriteIndex("C:\\F", many).ok());
  // The new table is aimed at a work name, so the failed build removes its own output and the
  // existing table stays byte for byte, though the index beneath it has already been replaced.
  PrefixTableFiles staged = PrefixTableFiles::Of("C:\\F");
  staged.table = "C:\\F.#MX";
  {
    test::FileSizeLimit limit(drive_.faults, 1000);
    EXPECT_EQ(BuildPrefixTable(drive_.dos, staged, 8, 0, {}, header).code(), StatusCode::kWriteFailed);
  }
  EXPECT_EQ(drive_.Bytes("F.$MX"), old);
  EXPECT_FALSE(drive_.Exists("F.#MX"));
  ASSERT_TRUE(BuildPrefixTable(drive_.dos, PrefixTableFiles::Of("C:\\F"), 8, 0, {}, header).ok());
  EXPECT_GT(drive_.Bytes("F.$MX").size(), 1000u);
}

TEST_F(WordIndexTest, MoreBlocksThanTheQueryReadsAreRefused) {
  std::vector<Entry> entries;
  // Each two-byte word is a block of its own. Both bytes stop below FFh so that none looks like
  // the end entry.
  for (int a = 0x21; a < 0xFF && entries.size() <= kMaxPrefixTableEntries; ++a) {
    for (int b = 0x21; b < 0xFF && entries.size() <= kMaxPrefixTableEntries; ++b) {
      entries.push_back({std::string{static_cast<char>(a), static_cast<char>(b)}, {0}});
    }
  }
  ASSERT_EQ(entries.size(), kMaxPrefixTableEntries + 1);  // with the end entry, two over
  // With one word removed, the end entry still makes the table one entry too long; after the
  // second removal it has exactly the greatest number allowed.
  entries.pop_back();
  ASSERT_TRUE(WriteIndex("C:\\G", entries).ok());
  DatabaseHeader header;
  EXPECT_EQ(BuildPrefixTable(drive_.dos, PrefixTableFiles::Of("C:\\G"), 2, 0, {}, header).code(), StatusCode::kTooLarge);
  EXPECT_FALSE(drive_.Exists("G.$MX"));
  entries.pop_back();
  ASSERT_TRUE(WriteIndex("C:\\G", entries).ok());
  ASSERT_TRUE(BuildPrefixTable(drive_.dos, PrefixTableFiles::Of("C:\\G"), 2, 0, {}, header).ok());
  EXPECT_EQ(drive_.Bytes("G.$MX").size(), 6 + 6 * kMaxPrefixTableEntries);
}

TEST_F(WordIndexTest, ListsAreReadAndWrittenInPiecesAndCheckedAgainstTheFile) {
  List list(20000);
  for (size_t i = 0; i < list.size(); ++i) list[i] = static_cast<uint16_t>(i);
  const int h = drive_.dos.Create("C:\\LIST.$WB");
  ASSERT_TRUE(WriteReferenceList(drive_.dos, h, 2, list).ok());
  const uint32_t size = static_cast<uint32_t>(FileSizeOf(drive_.dos, h));
  EXPECT_EQ(size, 40002u);
  List back;
  ASSERT_TRUE(ReadReferenceList(drive_.dos, h, 2, 20000, size, back).ok());
  EXPECT_EQ(back, list);
  // From offset 4 the list would end at 40004, two bytes past the file. FFFFFFF0h would be
  // negative as the signed offset of a seek, so it has to be checked against the size first.
  EXPECT_EQ(ReadReferenceList(drive_.dos, h, 4, 20000, size, back).code(), StatusCode::kDamaged);
  EXPECT_EQ(ReadReferenceList(drive_.dos, h, 0xFFFFFFF0u, 1, size, back).code(), StatusCode::kDamaged);
  {
    test::FileSizeLimit limit(drive_.faults, 30000);
    EXPECT_EQ(WriteReferenceList(drive_.dos, h, 40002, list).code(), StatusCode::kWriteFailed);
  }
  drive_.dos.Close(h);
}

}  // namespace
}  // namespace bvx

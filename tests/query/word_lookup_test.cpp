/*
 * Checks word lookup through a fake index that notes the records read. A test builds an index from
 * a word list and takes its prefix table. FindEntry picks the block for the word's first letters,
 * and LookUpWord searches from that block's start to the start of the next one.
 * ExpectEveryWordFound is the shared check and empties the read log for each word, so a test that
 * inspects the log afterwards has to empty it again. The last test alters table bytes or makes a
 * read fail and expects kIndexDamaged, not kNotFound.
 */
#include "query/word_lookup.h"

#include <gtest/gtest.h>

#include "query/fake_index.h"

namespace bvx {
namespace {

using testing::FakeWordIndex;

// Every stored word is found with its own record, and only records of its
// block are read.
void ExpectEveryWordFound(FakeWordIndex& index) {
  const PrefixTable table = index.Table();
  for (uint32_t n = 0; n < index.Words().size(); ++n) {
    const std::string& word = index.Words()[n];
    index.reads.clear();
    CurrentWord record;
    ASSERT_EQ(LookUpWord(table, index, word, record), LookupResult::kFound) << word;
    EXPECT_EQ(record.text, word);
    // The offset grows with the position in Words() (0, 1000, 2000), so it shows which record came
    // back, not just which text.
    EXPECT_EQ(record.referenceOffset, 1000 * n);
    const int32_t entry = table.FindEntry(word);
    for (uint32_t read : index.reads) {
      EXPECT_GE(read, table.BlockStart(entry)) << word;
      // The next entry's start is the exclusive end of the block. For the last block that is the
      // end entry, so entry + 1 stays valid.
      EXPECT_LT(read, table.BlockStart(entry + 1)) << word;
    }
  }
}

// Each word extends the one before by an "m": two prefixes with three words give ax, axm, axmm,
// bx, bxm, bxmm. Each prefix fills one table entry.
std::vector<std::string> WordsWithPrefixes(int prefixes, int wordsPerBlock) {
  std::vector<std::string> words;
  for (int p = 0; p < prefixes; ++p) {
    const std::string prefix = {static_cast<char>('a' + p), 'x'};
    for (int w = 0; w < wordsPerBlock; ++w) words.push_back(prefix + std::string(w, 'm'));
  }
  return words;
}

TEST(WordLookupTest, TablesOfPowerOfTwoEntriesStillFindEveryWord) {
  // 1, 3 and 7 blocks plus the end entry give tables of 2, 4 and 8 entries.
  for (int prefixes : {1, 2, 3, 4, 5, 7, 8, 9}) {
    for (int perBlock : {1, 2, 3, 5}) {
      FakeWordIndex index(WordsWithPrefixes(prefixes, perBlock));
      ASSERT_EQ(index.EntryCount(), prefixes + 1);
      SCOPED_TRACE(::testing::Message() << prefixes << " blocks of " << perBlock);
      ExpectEveryWordFound(index);
    }
  }
}

TEST(WordLookupTest, EveryRecordOfABlockIsReachable) {
  for (int size = 1; size <= 40; ++size) {
    // Words "kb", "kd", "kf", ... in one block; the odd letters between are missing.
    std::vector<std::string> words = {"a", "zz"};
    // The block holds kb, kbd, kbdd and so on, while "a" and "zz" put a block on either side of
    // it.
    for (int w = 0; w < size; ++w) words.push_back("k" + std::string(1, 'b') + std::string(w, 'd'));
    FakeWordIndex index(words);
    SCOPED_TRACE(::testing::Message() << "block of " << size);
    ExpectEveryWordFound(index);
    const PrefixTable table = index.Table();
    CurrentWord record;
    // Since "c" sorts before "d", each absent word falls into a gap: kbc between kb and kbd, kbdc
    // between kbd and kbdd. At w == size it lies behind the last record.
    for (int w = 0; w <= size; ++w) {
      const std::string absent = "kb" + std::string(w, 'd') + "c";
      EXPECT_EQ(LookUpWord(table, index, absent, record), LookupResult::kNotFound) << absent;
    }
    EXPECT_EQ(LookUpWord(table, index, "kba", record), LookupResult::kNotFound);
    EXPECT_EQ(LookUpWord(table, index, "kbz", record), LookupResult::kNotFound);
  }
}

TEST(WordLookupTest, OneLetterWordsAndMissingPrefixes) {
  // The literal is split after \x81 because a hex escape would otherwise swallow the "b" and "e"
  // of "ber" as further digits.
  FakeWordIndex index({"ab", "abend", "aber", "b", "ba", "z\x81", "\x81" "ber", "\x84rger", "7"});
  const PrefixTable table = index.Table();
  CurrentWord record;
  EXPECT_EQ(LookUpWord(table, index, "b", record), LookupResult::kFound);
  EXPECT_EQ(record.text, "b");
  // «a» is not stored: its letter's first block is searched and it is not there.
  EXPECT_EQ(LookUpWord(table, index, "a", record), LookupResult::kNotFound);
  // The block of "ab" exists and two of its words begin with "abe", but a shared beginning is no
  // match.
  EXPECT_EQ(LookUpWord(table, index, "abe", record), LookupResult::kNotFound);
  ExpectEveryWordFound(index);

  index.reads.clear();
  EXPECT_EQ(LookUpWord(table, index, "ca", record), LookupResult::kNotFound);
  EXPECT_EQ(LookUpWord(table, index, "c", record), LookupResult::kNotFound);
  EXPECT_EQ(LookUpWord(table, index, "", record), LookupResult::kNotFound);
  EXPECT_TRUE(index.reads.empty()) << "an unused prefix reads no record";
}

TEST(WordLookupTest, PrefixEntriesOfTheExampleIndex) {
  FakeWordIndex index({"abend", "aber", "ab", "b"});
  const PrefixTable table = index.Table();
  ASSERT_EQ(table.EntryCount(), 3);
  EXPECT_EQ(table.Step(), 2);
  EXPECT_EQ(table.FindEntry("ab"), 0);
  EXPECT_EQ(table.FindEntry("aber"), 0);
  EXPECT_EQ(table.FindEntry("b"), 1);
  EXPECT_EQ(table.FindEntry("a b"), 0) << "a blank in second place looks up the letter";
  EXPECT_EQ(table.FindEntry("ba"), -1);
  EXPECT_EQ(table.FindEntry("\xFF\xFF"), 2) << "three entries: the end entry is probed";
  // Three words precede "b", so its block starts at record 3. A letter without a block gives 0,
  // which is also a real record number; only FindLetterEntry's -1 tells the two apart.
  EXPECT_EQ(table.BlockStartOfLetter('b'), 3u);
  EXPECT_EQ(table.BlockStartOfLetter('c'), 0u);
  EXPECT_EQ(table.FindLetterEntry('c'), -1);
}

TEST(WordLookupTest, ProbeSequenceSkipsTheEndEntryOfFourEntries) {
  FakeWordIndex index(WordsWithPrefixes(3, 1));
  const PrefixTable table = index.Table();
  ASSERT_EQ(table.EntryCount(), 4);
  EXPECT_EQ(table.FindEntry("\xFF\xFF"), -1);
}

TEST(WordLookupTest, EmptyIndexFindsNothingWithoutReading) {
  FakeWordIndex index({});
  const PrefixTable table = index.Table();
  ASSERT_EQ(table.EntryCount(), 1);
  EXPECT_EQ(table.Step(), 0);
  CurrentWord record;
  EXPECT_EQ(LookUpWord(table, index, "haus", record), LookupResult::kNotFound);
  EXPECT_EQ(LookUpWord(table, index, "h", record), LookupResult::kNotFound);
  EXPECT_TRUE(index.reads.empty());
  EXPECT_EQ(PrefixTable().FindEntry("ab"), -1);
}

TEST(WordLookupTest, DamagedIndexIsReportedNotFollowed) {
  CurrentWord record;
  {
    FakeWordIndex index({"ab", "ac", "b"});
    // "ac" is alone in its block, so the lookup cannot answer without the read that fails.
    index.failAt = 1;
    EXPECT_EQ(LookUpWord(index.Table(), index, "ac", record), LookupResult::kIndexDamaged);
  }
  {
    // The block of "ac" claims to end before it starts.
    FakeWordIndex index({"ab", "ac", "b"});
    // Entries take six bytes, two of prefix and four of block start. This moves the start of entry
    // 1 from 1 to 3, while entry 2 still starts at 2.
    index.RawTable()[6 + 2] = 3;
    EXPECT_EQ(LookUpWord(index.Table(), index, "ac", record), LookupResult::kIndexDamaged);
  }
  {
    // The end entry claims far more records than the file holds.
    FakeWordIndex index({"ab", "ac", "bab"});
    index.RawTable()[18 + 5] = 0x40;
    EXPECT_EQ(LookUpWord(index.Table(), index, "bac", record), LookupResult::kIndexDamaged);
  }
  {
    // A table cut before its end entry.
    FakeWordIndex index({"ab", "ac", "bab"});
    // These 23 bytes hold three whole entries and five bytes of the fourth. "bab" belongs to the
    // last whole entry, whose block now has no end.
    const PrefixTable cut(index.RawTable().data(), 3 * 6 + 5);
    ASSERT_EQ(cut.EntryCount(), 3);
    EXPECT_EQ(LookUpWord(cut, index, "bab", record), LookupResult::kIndexDamaged);
  }
}

}  // namespace
}  // namespace bvx

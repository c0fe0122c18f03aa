/*
 * Tests the two steps that follow word extraction: sorting the bucket files into one word file,
 * and condensing that file to one record per word and document. The sort tests encode pairs of
 * word and document number into bucket files on a temporary drive, sort them in a work area of
 * chosen size and compare the decoded outcome with std::sort. The area size steers the path: a
 * bucket that fits is sorted in memory, a larger one goes through run files.
 */
#include "indexer/word_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "indexer/bucket_files.h"
#include "indexer/occurrence_record.h"
#include "indexer/work_files.h"
#include "recording_log.h"
#include "support/temp_drive.h"

namespace bvx {
namespace {

using Pair = std::pair<std::string, uint32_t>;  // word, document

std::vector<uint8_t> Encode(const Pair& p) {
  uint8_t bytes[kMaxOccurrenceSize];
  uint32_t n = EncodeOccurrence({reinterpret_cast<const uint8_t*>(p.first.data()), p.first.size()}, p.second, bytes);
  return std::vector<uint8_t>(bytes, bytes + n);
}

// Takes the layout apart without the library: length byte, number low byte first, word. The top
// byte is widened before its shift, since a value of 128 or more would reach the sign bit of an
// int. Leftover bytes too few for a head leave i short of the file size.
std::vector<Pair> Decode(const std::vector<uint8_t>& file) {
  std::vector<Pair> pairs;
  size_t i = 0;
  while (i + 5 <= file.size()) {
    uint8_t l = file[i];
    uint32_t d = file[i + 1] | file[i + 2] << 8 | file[i + 3] << 16 | static_cast<uint32_t>(file[i + 4]) << 24;
    pairs.emplace_back(std::string(file.begin() + i + 5, file.begin() + i + 5 + l), d);
    i += 5 + l;
  }
  EXPECT_EQ(i, file.size());
  return pairs;
}

class WordSortTest : public testing::Test {
 protected:
  // Writes `pairs` to the bucket files, each by the bucket of its first byte.
  void WriteBuckets(const std::vector<Pair>& pairs) {
    BucketFiles buckets(drive.dos);
    ASSERT_TRUE(buckets.Create().ok());
    for (const Pair& p : pairs) ASSERT_TRUE(buckets.Write(BucketOf(static_cast<uint8_t>(p.first[0])), Encode(p)).ok());
    ASSERT_TRUE(buckets.Close().ok());
  }

  StatusCode Sort(size_t memorySize) {
    memory.assign(memorySize, 0);
    return SortRunWords(drive.dos, {memory.data(), static_cast<int32_t>(memory.size())}, log, result).code();
  }

  // std::string compares bytes as unsigned, so 0x81 sorts behind z, which agrees with its place in
  // the last bucket. Equal words fall back to the document number.
  static std::vector<Pair> Sorted(std::vector<Pair> pairs) {
    std::sort(pairs.begin(), pairs.end());
    return pairs;
  }

  // Words of one length, so every record takes the same room in the area.
  static std::vector<Pair> FixedLengthPairs(size_t count, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<Pair> pairs;
    for (size_t i = 0; i < count; ++i) {
      // The leading h sends every word to bucket 4, so one bucket takes the whole load while the
      // others stay empty.
      std::string w = "h";
      for (int k = 0; k < 9; ++k) w.push_back(static_cast<char>('a' + random() % 3));
      pairs.emplace_back(w, static_cast<uint32_t>(random() % 500));
    }
    return pairs;
  }

  bool NoWorkFilesLeft() const {
    for (int b = 1; b <= 6; ++b)
      if (drive.Exists(BucketFileName(b))) return false;
    for (int r = 1; r <= 9; ++r)
      if (drive.Exists(RunFileName(r))) return false;
    return true;
  }

  test::TempDrive drive{"sort"};
  test::RecordingLog log;
  SortResult result;
  std::vector<uint8_t> memory;
};

// Records of 10-byte words take 20 bytes of the area; a 2000-byte area is
// spilled once 51 of them leave less than 1000 bytes free.
constexpr size_t kArea = 2000;
// After 50 records exactly 1000 bytes are free, which is not yet less; the 51st leaves 980 and
// sets off the spill.
constexpr size_t kPerLoad = 51;

TEST_F(WordSortTest, BucketThatFitsNeedsNoRunFile) {
  // The word with 0x81 is written as two literals, because b and e are hex digits and would be
  // read into the escape.
  std::vector<Pair> pairs = {{"zebra", 3}, {"auto", 9}, {"7", 1}, {"auto", 2}, {"\x81" "ber", 0},
                             {"haus", 5},  {"auto", 4}, {"d", 8}, {"tor", 1},  {"ziel", 2}};
  WriteBuckets(pairs);
  ASSERT_EQ(Sort(64000), StatusCode::kOk);
  EXPECT_EQ(result.runFilesWritten, 0);
  EXPECT_EQ(result.recordsSorted, 10);
  // Equal words ordered by document number; the buckets concatenated are sorted as a whole.
  EXPECT_EQ(Decode(drive.Bytes(std::string(kSortedWordsFile))), Sorted(pairs));
  EXPECT_TRUE(NoWorkFilesLeft());
  EXPECT_EQ(log.lines.front(), "PASS: 1, 1 W\x94rter, Sortierung ...  100 %");
}

TEST_F(WordSortTest, ExactlyEightRunFiles) {
  // 418 records: eight loads of 51 go to run files and the last ten stay in memory, so eight files
  // are reached without a merge.
  std::vector<Pair> pairs = FixedLengthPairs(8 * kPerLoad + 10, 1);
  WriteBuckets(pairs);
  ASSERT_EQ(Sort(kArea), StatusCode::kOk);
  EXPECT_EQ(result.runFilesWritten, 8);
  EXPECT_EQ(result.runMerges, 0);
  EXPECT_EQ(Decode(drive.Bytes(std::string(kSortedWordsFile))), Sorted(pairs));
  EXPECT_TRUE(log.Contains(" *** Arbeitsdatei SORTWK8.TMP wird angelegt"));
  EXPECT_TRUE(log.Contains("          Erstellen Ausgabedatei ..."));
  EXPECT_TRUE(NoWorkFilesLeft());
}

// The log lines of a bucket with two spills: the run files line up under
// the first one, the bucket's total and the merge follow indented.
TEST_F(WordSortTest, LogLinesOfABucketWithRunFiles) {
  // 112 records, all in bucket 4. The other five buckets log one line each and bucket 4 logs four
  // (two spills, total and merge), which makes nine.
  WriteBuckets(FixedLengthPairs(2 * kPerLoad + 10, 6));
  ASSERT_EQ(Sort(kArea), StatusCode::kOk);
  ASSERT_EQ(log.lines.size(), 9u);
  for (auto [line, bucket] : {std::pair{0, 1}, {1, 2}, {2, 3}, {7, 5}, {8, 6}})
    EXPECT_EQ(log.lines[line], "PASS: " + std::to_string(bucket) + ", 0 W\x94rter, Sortierung ...  100 %");
  EXPECT_EQ(log.lines[3].rfind("PASS: 4,  *** Arbeitsdatei SORTWK1.TMP wird angelegt ...  ", 0), 0u) << log.lines[3];
  EXPECT_TRUE(log.lines[3].ends_with(" %51 W\x94rter")) << log.lines[3];
  EXPECT_EQ(log.lines[4].rfind("          *** Arbeitsdatei SORTWK2.TMP wird angelegt ...  ", 0), 0u) << log.lines[4];
  EXPECT_TRUE(log.lines[4].ends_with(" %51 W\x94rter")) << log.lines[4];
  EXPECT_EQ(log.lines[5], "          112 W\x94rter, Sortierung ...  100 %");
  EXPECT_EQ(log.lines[6], "          Erstellen Ausgabedatei ...  100 %");
}

TEST_F(WordSortTest, MoreThanEightRunFilesKeepEveryWord) {
  // Would need 25 run files: the eight are merged into one three times.
  std::vector<Pair> pairs = FixedLengthPairs(25 * kPerLoad + 7, 2);
  // 1282 records. A merge waits until a ninth file is due: runs 1 to 8 become one file, and seven
  // more runs fill the eight again. So runs 9, 16 and 23 each set one off, three in all.
  WriteBuckets(pairs);
  ASSERT_EQ(Sort(kArea), StatusCode::kOk);
  EXPECT_EQ(result.runMerges, 3);
  EXPECT_EQ(result.recordsSorted, static_cast<int64_t>(pairs.size()));
  EXPECT_EQ(Decode(drive.Bytes(std::string(kSortedWordsFile))), Sorted(pairs));
  EXPECT_FALSE(log.Contains("Sortkapazit"));
  EXPECT_TRUE(NoWorkFilesLeft());
}

TEST_F(WordSortTest, AllBucketsWithRunsAndMerges) {
  std::mt19937 random(3);
  // u and 0x81 share bucket 6, which therefore gets about two sevenths of the 3000 words, some
  // 860, enough to need merges. Word lengths vary here, so the exact number of runs is not
  // checked.
  const std::string starts = "0adhnu\x81";
  std::vector<Pair> pairs;
  for (int i = 0; i < 3000; ++i) {
    std::string w(1, starts[random() % starts.size()]);
    for (int k = 0, n = 1 + random() % 12; k < n; ++k) w.push_back(static_cast<char>('a' + random() % 26));
    pairs.emplace_back(w, static_cast<uint32_t>(random() % 32000));
  }
  WriteBuckets(pairs);
  ASSERT_EQ(Sort(kArea), StatusCode::kOk);
  EXPECT_GT(result.runMerges, 0);
  EXPECT_EQ(Decode(drive.Bytes(std::string(kSortedWordsFile))), Sorted(pairs));
}

TEST_F(WordSortTest, WriteFailureIsReportedAndCleansUp) {
  std::vector<Pair> pairs = FixedLengthPairs(4 * kPerLoad, 4);
  WriteBuckets(pairs);
  {
    // 204 records of 15 bytes make 3060, so the sorted file cannot be completed under this limit.
    // The bucket files were written before it applies.
    test::FileSizeLimit limit(drive.faults, 1500);  // run files and WORTE_S cannot grow beyond it
    EXPECT_EQ(Sort(kArea), StatusCode::kWriteFailed);
  }
  EXPECT_TRUE(NoWorkFilesLeft());
  EXPECT_FALSE(drive.Exists(std::string(kSortedWordsFile)));
}

TEST_F(WordSortTest, CondensingDropsRepeatedPairs) {
  // Repeats are dropped by pair, not by word: a stays for documents 1 and 2. Eight records go in,
  // five come out.
  std::vector<Pair> sorted = {{"a", 1}, {"a", 1}, {"a", 2}, {"ab", 2}, {"ab", 2}, {"ab", 2}, {"b", 2}, {"b", 3}};
  std::vector<uint8_t> file;
  for (const Pair& p : sorted) {
    std::vector<uint8_t> r = Encode(p);
    file.insert(file.end(), r.begin(), r.end());
  }
  drive.Put(std::string(kSortedWordsFile), file);
  int64_t kept = 0;
  ASSERT_EQ(CondenseRunWords(drive.dos, true, 8, log, kept).code(), StatusCode::kOk);
  EXPECT_EQ(kept, 5);
  EXPECT_EQ(Decode(drive.Bytes(std::string(kCondensedWordsFile))),
            (std::vector<Pair>{{"a", 1}, {"a", 2}, {"ab", 2}, {"b", 2}, {"b", 3}}));
  EXPECT_FALSE(drive.Exists(std::string(kSortedWordsFile)));
  EXPECT_EQ(log.lines.back(), "Verdichten ...  100 %");
}

TEST_F(WordSortTest, CondensingWriteFailureLeavesNoFile) {
  std::vector<uint8_t> file;
  // 400 records of 15 bytes are 6000 bytes before repeats are dropped, three times the limit set
  // below.
  for (const Pair& p : Sorted(FixedLengthPairs(400, 7))) {
    std::vector<uint8_t> r = Encode(p);
    file.insert(file.end(), r.begin(), r.end());
  }
  drive.Put(std::string(kSortedWordsFile), file);
  int64_t kept = 0;
  StatusCode result;
  {
    test::FileSizeLimit limit(drive.faults, 2000);  // WORTE_V cannot hold the pairs
    result = CondenseRunWords(drive.dos, true, 400, log, kept).code();
  }
  EXPECT_EQ(result, StatusCode::kWriteFailed);
  EXPECT_FALSE(drive.Exists(std::string(kSortedWordsFile)));
  EXPECT_FALSE(drive.Exists(std::string(kCondensedWordsFile)));
}

TEST_F(WordSortTest, NoOverflowRenamesWithoutShowingAnything) {
  drive.Put(std::string(kSortedWordsFile), Encode({"wort", 4}));
  drive.Put(std::string(kCondensedWordsFile), {1, 2, 3});  // left over from before
  int64_t kept = 0;
  // The flag says whether a word table overflowed. Without overflow each word was written once per
  // document, so there is nothing to drop: the sorted file takes the condensed name unchanged,
  // replacing the old one, and the count passed in comes back as kept.
  ASSERT_EQ(CondenseRunWords(drive.dos, false, 1, log, kept).code(), StatusCode::kOk);
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(drive.Bytes(std::string(kCondensedWordsFile)), Encode({"wort", 4}));
  EXPECT_TRUE(log.lines.empty());
  EXPECT_TRUE(log.current.empty());
}

}  // namespace
}  // namespace bvx

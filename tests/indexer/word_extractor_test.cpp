/*
 * Tests how the words of a document become occurrence records: the extractor splits and folds each
 * line, asks a table whether a word is new to the document, and hands new ones to a sink.
 * MemorySink keeps what arrives, so a test can compare bytes, buckets and counts, and it can
 * refuse writes on demand. StartDocument comes before the lines, because known words are
 * remembered for one document. The table is also tested alone against a std::set.
 */
#include "indexer/word_extractor.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "indexer/document_word_table.h"

namespace bvx {
namespace {

class MemorySink : public OccurrenceSink {
 public:
  // The records accepted so far are the count, so failAfter = 1 takes one record and refuses the
  // second; a negative value refuses none. A refused record leaves no trace in either vector.
  Status Write(int bucket, std::span<const uint8_t> record) override {
    if (failAfter >= 0 && static_cast<int>(records.size()) >= failAfter) return Status::WriteFailed(kDosAccessDenied);
    buckets.push_back(bucket);
    records.emplace_back(record.begin(), record.end());
    return Status::Ok();
  }
  // Skips the record's head, one length byte and four bytes of document number, to get at the
  // word.
  std::string WordOf(size_t i) const { return std::string(records[i].begin() + 5, records[i].end()); }
  std::vector<int> buckets;
  std::vector<std::vector<uint8_t>> records;
  int failAfter = -1;
};

struct ExtractorFixture : testing::Test {
  explicit ExtractorFixture(size_t memorySize = 64000) : memory(memorySize) {}
  WorkMemory Work() { return {memory.data(), static_cast<int32_t>(memory.size())}; }
  Status Line(WordExtractor& extractor, const std::string& text) {
    return extractor.ExtractLine({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
  }
  std::vector<uint8_t> memory;
  MemorySink sink;
};

TEST_F(ExtractorFixture, WordFiveTimesIsCountedFiveTimesAndWrittenOnce) {
  WordExtractor extractor(Work(), sink);
  extractor.StartDocument(7, kKindAscii);
  EXPECT_TRUE(Line(extractor, "Haus haus HAUS").ok());
  EXPECT_TRUE(Line(extractor, "Haus, Haus.").ok());
  EXPECT_EQ(extractor.Statistics().wordsCounted, 5);
  EXPECT_EQ(extractor.Statistics().recordsWritten, 1);
  EXPECT_EQ(extractor.DocumentWords(), 5);
  ASSERT_EQ(sink.records.size(), 1u);
  EXPECT_EQ(sink.records[0], (std::vector<uint8_t>{4, 7, 0, 0, 0, 'h', 'a', 'u', 's'}));
  EXPECT_EQ(sink.buckets[0], 4);
  EXPECT_FALSE(extractor.AnyTableOverflowed());

  // The next document has a table of its own.
  extractor.StartDocument(0x01020304, kKindAscii);
  Line(extractor, "Haus Gartenzwerg");
  ASSERT_EQ(sink.records.size(), 3u);
  EXPECT_EQ(sink.records[1], (std::vector<uint8_t>{4, 4, 3, 2, 1, 'h', 'a', 'u', 's'}));
  EXPECT_EQ(extractor.DocumentWords(), 2);
  EXPECT_EQ(extractor.Statistics().longestWord, 11);
}

struct SmallTable : ExtractorFixture {
  SmallTable() : ExtractorFixture(2 * DocumentWordTable::kSlotSize + 50) {}
};

TEST_F(SmallTable, OverflowWritesEveryLaterWordAndIsRemembered) {
  WordExtractor extractor(Work(), sink);
  extractor.StartDocument(1, kKindAscii);
  // Six words are counted but five written: eins and zwei are new, the second eins is still known,
  // then drei, eins and zwei go out although two of them are repeats.
  Line(extractor, "eins zwei eins drei eins zwei");
  // eins, zwei fill the two slots; drei finds no room: from then on every word is written.
  EXPECT_EQ(sink.records.size(), 5u);
  EXPECT_EQ(sink.WordOf(2), "drei");
  EXPECT_EQ(sink.WordOf(3), "eins");
  EXPECT_EQ(sink.WordOf(4), "zwei");
  EXPECT_TRUE(extractor.AnyTableOverflowed());
  EXPECT_EQ(extractor.Statistics().wordsCounted, 6);

  // The new document gets empty slots, so eins is written once and its repeat is not: record six.
  // The overflow flag belongs to the run and stays set.
  extractor.StartDocument(2, kKindAscii);
  Line(extractor, "eins eins");
  EXPECT_EQ(sink.records.size(), 6u);
  EXPECT_TRUE(extractor.AnyTableOverflowed());
}

TEST_F(ExtractorFixture, WriteFailureStopsTheRunWithTheSinksFailure) {
  sink.failAfter = 1;
  WordExtractor extractor(Work(), sink);
  extractor.StartDocument(0, kKindAscii);
  const Status refused = Status::WriteFailed(kDosAccessDenied);
  // eins is accepted and zwei refused; from then on the extractor keeps answering with that
  // failure, even for a new line and for FinishDocument.
  EXPECT_EQ(Line(extractor, "eins zwei drei"), refused);
  EXPECT_EQ(Line(extractor, "vier"), refused);
  EXPECT_EQ(extractor.FinishDocument(), refused);
  EXPECT_EQ(extractor.Statistics().recordsWritten, 1);
}

TEST(DocumentWordTable, TellsNewWordsFromKnownOnesUntilItsSlotsAreTaken) {
  // 2000 slots, words drawn from a small alphabet so that many share
  // beginnings and hashes collide; a set tells what the table must answer.
  std::vector<uint8_t> memory(2000 * DocumentWordTable::kSlotSize + 50);
  DocumentWordTable table({memory.data(), static_cast<int32_t>(memory.size())});
  EXPECT_EQ(table.Capacity(), 2000u);
  auto add = [&](const std::string& w) { return table.Add({reinterpret_cast<const uint8_t*>(w.data()), w.size()}); };
  std::mt19937 rng(51);
  for (int document = 0; document < 3; ++document) {
    SCOPED_TRACE(document);
    table.Clear();
    std::set<std::string> known;
    bool full = false;
    for (int i = 0; i < 6000; ++i) {
      // Up to four letters out of four give at most 4 + 16 + 64 + 256 = 340 different words, far
      // below the 2000 slots.
      std::string word(1 + rng() % (document == 2 ? 50 : 4), 'a');
      for (char& c : word) c = "ab\x81z"[rng() % 4];
      const auto result = add(word);
      // This branch must come first: after one kFull the table answers kFull even for words it
      // holds, until Clear.
      if (full) {
        ASSERT_EQ(result, DocumentWordTable::Result::kFull) << word;
      } else if (known.count(word)) {
        ASSERT_EQ(result, DocumentWordTable::Result::kKnown) << word;
      } else if (known.size() == table.Capacity()) {
        ASSERT_EQ(result, DocumentWordTable::Result::kFull) << word;
        full = true;
      } else {
        ASSERT_EQ(result, DocumentWordTable::Result::kInserted) << word;
        known.insert(word);
      }
    }
    EXPECT_EQ(table.Count(), known.size());
    // Short words (documents 0 and 1) repeat and never fill the table; long
    // ones (document 2) are nearly all new and do.
    EXPECT_EQ(full, document == 2);
  }
}

}  // namespace
}  // namespace bvx

#include "indexer/sort_area.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "archive/comb_insert_sort.h"

namespace bvx {
namespace {

struct Record {
  std::string word;
  uint32_t document;
};

// The record order worked out on its own: unsigned bytes (a word that
// begins the other first), then the document number as a signed value.
bool Before(const Record& a, const Record& b) {
  const std::basic_string<unsigned char> wa(a.word.begin(), a.word.end()), wb(b.word.begin(), b.word.end());
  return std::tuple(wa, static_cast<int32_t>(a.document)) < std::tuple(wb, static_cast<int32_t>(b.document));
}

struct LoadCase {
  const char* name;
  size_t records;
  std::string alphabet;
  size_t maxLength;
};

// Loads sorted in the area come out in record order, whatever their words
// share: long common beginnings (the keys hold the first sixteen bytes),
// words around eight and sixteen bytes, repeats, document numbers with the
// top bit set. The progress values are those the comb-insertion
// sort shows for as many records.
TEST(SortArea, LoadsComeOutInRecordOrderWithTheProgressOfTheCombSort) {
  const LoadCase cases[] = {
      {"empty", 0, "a", 1},
      {"one record", 1, "a", 3},
      {"short words, many repeats", 3000, "ab", 3},
      {"long words with long common beginnings", 2500, "a\x81", 50},
      {"around eight bytes", 2000, "xy", 10},
      {"around sixteen bytes", 2000, "xy", 4},
      {"every first byte", 1500, "09az\x84\x94\x81\xE1", 12},
  };
  std::mt19937 rng(4);
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Record> records;
    for (size_t i = 0; i < c.records; ++i) {
      std::string word(1 + rng() % c.maxLength, ' ');
      for (char& ch : word) ch = c.alphabet[rng() % c.alphabet.size()];
      if (c.maxLength == 50 && i % 2 == 0) word = std::string(30, 'a') + word.substr(0, 20);
      if (c.maxLength == 4) word = std::string(14, 'x') + word;  // 15 to 18 bytes
      const uint32_t document = rng() % 3 == 0 ? 0x80000000u + rng() % 5 : rng() % 40;
      records.push_back({word, document});
    }
    std::vector<uint8_t> memory(c.records * 60 + 2000);
    SortArea area({memory.data(), static_cast<int32_t>(memory.size())});
    for (const Record& r : records) {
      Occurrence o;
      o.length = static_cast<uint8_t>(r.word.size());
      o.document = r.document;
      std::copy(r.word.begin(), r.word.end(), o.word);
      ASSERT_TRUE(area.Place(o));
    }
    std::vector<int> shown;
    area.Sort([&shown](int value) { shown.push_back(value); });

    std::stable_sort(records.begin(), records.end(), Before);
    ASSERT_EQ(area.Count(), records.size());
    for (uint32_t i = 0; i < area.Count(); ++i) {
      const auto r = area.Record(i);
      const uint32_t document = r[1] | r[2] << 8 | r[3] << 16 | static_cast<uint32_t>(r[4]) << 24;
      ASSERT_EQ(std::string(r.begin() + kOccurrenceHeaderSize, r.end()), records[i].word) << i;
      ASSERT_EQ(document, records[i].document) << i;
    }
    std::vector<int> expected(static_cast<size_t>(CombInsertSortLastCount(static_cast<uint32_t>(c.records))));
    for (size_t k = 0; k < expected.size(); ++k) expected[k] = static_cast<int>(k + 1);
    EXPECT_EQ(shown, expected);
  }
}

}  // namespace
}  // namespace bvx

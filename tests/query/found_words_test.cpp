/*
 * Compares SortFoundWords with std::sort on the same shuffled entries, for several sizes including
 * 0 and 1 and for three orders. The record numbers are distinct, so they settle ties between equal
 * counts and exactly one result is right. The generator is seeded with the size, which makes a
 * failure repeatable.
 */
#include "query/found_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace bvx {
namespace {

// Many entries with few distinct counts: every order is total, ties by
// record number, whatever the comb passes did.
TEST(FoundWords, EverySortOrderIsTotal) {
  for (int32_t n : {0, 1, 2, 3, 17, 1000}) {
    SCOPED_TRACE(n);
    // The extra byte keeps the buffer from being empty when n is 0, so FoundWords still gets a
    // pointer to real memory.
    std::vector<uint8_t> memory(static_cast<size_t>(n) * kFoundWordEntrySize + 1);
    FoundWords words(memory.data());
    std::vector<FoundWordEntry> entries;
    std::mt19937 random(static_cast<uint32_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      // Record numbers above 2^31 and counts above 2^15 compare unsigned.
      const uint32_t record = (i % 2 ? 0x80000000u : 0u) + static_cast<uint32_t>(i) * 7;
      entries.push_back({record, static_cast<uint16_t>(random() % 4 == 0 ? 0x8000 + random() % 3 : random() % 3),
                         static_cast<uint8_t>(i % 50)});
    }
    std::shuffle(entries.begin(), entries.end(), random);
    for (WordListOrder order : {WordListOrder::kCountAscending, WordListOrder::kCountDescending, WordListOrder::kAlphabetical}) {
      // Filled again for each order, because the sort before it worked in place.
      for (int32_t i = 0; i < n; ++i) words.Set(i, entries[static_cast<size_t>(i)]);
      int bar = 0;
      SortFoundWords(words, n, order, [&] { ++bar; });
      std::vector<FoundWordEntry> expected = entries;
      std::sort(expected.begin(), expected.end(), [&](const FoundWordEntry& a, const FoundWordEntry& b) {
        if (order != WordListOrder::kAlphabetical && a.count != b.count)
          return order == WordListOrder::kCountAscending ? a.count < b.count : a.count > b.count;
        return a.record < b.record;
      });
      for (int32_t i = 0; i < n; ++i) ASSERT_EQ(words.Get(i), expected[static_cast<size_t>(i)]) << i;
      if (n == 1000) {
        EXPECT_GE(bar, 49);  // the bar fills
      }
    }
  }
}

}  // namespace
}  // namespace bvx

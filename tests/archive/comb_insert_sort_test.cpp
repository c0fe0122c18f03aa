#include "archive/comb_insert_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace bvx {
namespace {

std::vector<int> Sorted(std::vector<int> v, std::vector<int>* shown = nullptr) {
  CombInsertSort(
      static_cast<uint32_t>(v.size()), [&](uint32_t i, uint32_t j) { return v[i] > v[j]; },
      [&](uint32_t i, uint32_t j) { std::swap(v[i], v[j]); },
      [&](int value) {
        if (shown) shown->push_back(value);
      });
  return v;
}

TEST(CombInsertSort, AgreesWithStdSort) {
  std::mt19937 rng(42);
  for (const size_t n : {0u, 1u, 2u, 3u, 7u, 100u, 1000u, 5000u}) {
    for (const int range : {3, 1000000}) {
      std::vector<int> v(n);
      for (int& x : v) x = static_cast<int>(rng() % range);
      std::vector<int> expected = v;
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(Sorted(v), expected) << n;
    }
  }
  std::vector<int> descending(3000);
  for (size_t i = 0; i < descending.size(); ++i) descending[i] = static_cast<int>(descending.size() - i);
  std::vector<int> expected = descending;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Sorted(descending), expected);
}

TEST(CombInsertSort, ZeroOrOneElementShowsNoCounter) {
  for (const size_t n : {0u, 1u}) {
    std::vector<int> shown;
    EXPECT_EQ(Sorted(std::vector<int>(n, 5), &shown), std::vector<int>(n, 5));
    EXPECT_TRUE(shown.empty());
  }
}

TEST(CombInsertSort, CounterRisesPerCombPassThenPerHundredth) {
  // n = 1000: the gaps 750, 562, ..., 3, 2 are 20 comb passes; the insertion
  // pass then rises when i exceeds t[counter] = 10 * (counter + 1), up to 99
  // at i = 991 (t[99] = 1000 is never exceeded).
  // n = 10: four comb passes (gaps 7, 5, 3, 2); t[k] is 0 for k < 9 and 1
  // from k = 9, so i = 1..8 raise the counter once each, to 12.
  const struct {
    uint32_t n;
    int last;
  } cases[] = {{1000, 99}, {10, 12}, {2, 0}};
  for (const auto& c : cases) {
    std::vector<int> v(c.n);
    std::iota(v.begin(), v.end(), 0);
    std::vector<int> shown;
    Sorted(v, &shown);
    ASSERT_EQ(shown.size(), static_cast<size_t>(c.last)) << c.n;
    for (size_t k = 0; k < shown.size(); ++k) EXPECT_EQ(shown[k], static_cast<int>(k + 1));
  }
}

TEST(CombInsertSort, LastCountIsTheLastValueShown) {
  std::vector<uint32_t> sizes(3000);
  std::iota(sizes.begin(), sizes.end(), 0u);
  sizes.insert(sizes.end(), {9999u, 35772u, 65536u});
  for (const uint32_t n : sizes) {
    std::vector<int> shown;
    Sorted(std::vector<int>(n, 1), &shown);
    ASSERT_EQ(CombInsertSortLastCount(n), shown.empty() ? 0 : shown.back()) << n;
  }
}

}  // namespace
}  // namespace bvx

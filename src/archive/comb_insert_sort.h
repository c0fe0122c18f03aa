// The sort of the order files and of the word sort: a comb phase with the
// gap shrinking by 3/4, then one insertion pass. Not stable. Elements are
// reached only through `greater(i, j)` (element i sorts after element j)
// and `swap(i, j)`, so they may live anywhere (memory, a work file).
//
// The progress counter rises by one with every comb pass and, in the
// insertion pass, each time the position passes the next hundredth of n;
// every rise is shown through `show`. The caller shows "100" at the end.
#pragma once

#include <array>
#include <cstdint>

#include "archive/progress_field.h"

namespace bvx {

template <typename Greater, typename Swap>
void CombInsertSort(uint32_t n, Greater greater, Swap swap, const ProgressFn& show = {}) {
  std::array<uint32_t, 100> thresholds{};
  for (uint32_t k = 0; k < 100; ++k) thresholds[k] = static_cast<uint32_t>(uint64_t{n} * (k + 1) / 100);
  int counter = 0;
  auto raise = [&] {
    ++counter;
    if (show) show(counter);
  };

  uint32_t gap = static_cast<uint32_t>(uint64_t{3} * n / 4);
  while (gap > 1) {
    raise();
    const uint32_t m = n - gap;
    gap = static_cast<uint32_t>(uint64_t{3} * gap / 4);
    for (uint32_t i = 0; i < m; ++i) {
      if (greater(i, i + gap)) swap(i, i + gap);
    }
  }

  for (uint32_t i = 0; i + 1 < n; ++i) {
    if (counter < 100 && i > thresholds[counter]) raise();
    if (!greater(i, i + 1)) continue;
    swap(i, i + 1);
    for (uint32_t j = i; j-- > 0;) {
      if (!greater(j, j + 1)) break;
      swap(j, j + 1);
    }
  }
}

// The last value CombInsertSort of n elements shows (0 when it shows
// none). The counter depends on n alone, never on the elements, so a sort
// by another algorithm with the same result can show the same values.
inline int CombInsertSortLastCount(uint32_t n) {
  int counter = 0;
  auto shrink = [](uint32_t gap) { return static_cast<uint32_t>(uint64_t{3} * gap / 4); };
  for (uint32_t gap = shrink(n); gap > 1; gap = shrink(gap)) ++counter;
  // In the insertion pass the counter rises at most once per position.
  for (uint32_t i = 0; i + 1 < n && counter < 100; ++i)
    if (i > static_cast<uint32_t>(uint64_t{n} * (counter + 1) / 100)) ++counter;
  return counter;
}

}  // namespace bvx

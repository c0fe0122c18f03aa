#include "query/found_words.h"

#include <algorithm>

#include "archive/comb_insert_sort.h"
#include "dos/byte_order.h"

namespace bvx {
namespace {

bool SortsAfter(const FoundWordEntry& a, const FoundWordEntry& b, WordListOrder order) {
  if (order != WordListOrder::kAlphabetical && a.count != b.count)
    return order == WordListOrder::kCountAscending ? a.count > b.count : a.count < b.count;
  return a.record > b.record;
}

}  // namespace

void EncodeFoundWordEntry(const FoundWordEntry& entry, uint8_t* bytes) {
  PutLe32(bytes, entry.record);
  PutLe16(bytes + 4, entry.count);
  bytes[6] = entry.column;
}

FoundWordEntry DecodeFoundWordEntry(const uint8_t* bytes) {
  return FoundWordEntry{GetLe32(bytes), GetLe16(bytes + 4), bytes[6]};
}

void FoundWords::Swap(int32_t a, int32_t b) {
  std::swap_ranges(At(a), At(a) + kFoundWordEntrySize, At(b));
}

void SortFoundWords(FoundWords words, int32_t count, WordListOrder order, const std::function<void()>& advanceBar) {
  if (count < 2) return;
  const auto n = static_cast<uint32_t>(count);
  // CombInsertSort counts its comb passes first and then hundredths of the
  // insertion pass up to 100 in all; the bar takes one cell per comb pass
  // and one per fiftieth of the insertion pass.
  int combPasses = 0;
  for (uint32_t gap = static_cast<uint32_t>(uint64_t{3} * n / 4); gap > 1; gap = static_cast<uint32_t>(uint64_t{3} * gap / 4))
    ++combPasses;
  int shown = 0;
  const auto show = [&](int counter) {
    int target = counter;
    if (counter > combPasses) {
      const int insertionSteps = std::max(1, 100 - combPasses);
      target = combPasses + (counter - combPasses) * 50 / insertionSteps;
    }
    for (; shown < target; ++shown)
      if (advanceBar) advanceBar();
  };
  CombInsertSort(
      n, [&](uint32_t i, uint32_t j) { return SortsAfter(words.Get(static_cast<int32_t>(i)), words.Get(static_cast<int32_t>(j)), order); },
      [&](uint32_t i, uint32_t j) { words.Swap(static_cast<int32_t>(i), static_cast<int32_t>(j)); }, show);
}

}  // namespace bvx

/*
 * Finds a word in two stages: a search over two-byte prefixes in memory picks a block of records,
 * then a search by number reads records of that block until one equals the word. Both halve a step
 * and clamp the position to the range, which relies on entries and records being sorted. The
 * caller's record serves as the probe buffer, so after a miss it can hold some other word.
 */
#include "query/word_lookup.h"

#include <algorithm>

#include "archive/prefix_table.h"
#include "archive/word_record.h"

namespace bvx {
namespace {

// The word's first two characters against the entry's two prefix bytes,
// stopping where the word ends; <0, 0, >0 like a string compare.
int ComparePrefix(std::string_view word, uint8_t first, uint8_t second) {
  const uint8_t prefix[2] = {first, second};
  for (size_t i = 0; i < 2; ++i) {
    // A missing character counts as 0, so a one-character word equals a prefix whose second byte
    // is 0.
    const int w = i < word.size() ? static_cast<uint8_t>(word[i]) : 0;
    if (w != prefix[i]) return w - prefix[i];
    if (w == 0) return 0;
  }
  return 0;
}

}  // namespace

PrefixTable::PrefixTable(const uint8_t* entries, uint32_t size)
    : entries_(entries), count_(static_cast<int32_t>(size / kPrefixEntrySize)) {
  // Five to eight entries all give step_ 4; a single entry gives 0, and FindEntry then probes
  // nothing.
  int32_t step = 1;
  while (step < count_) step *= 2;
  step_ = step / 2;
}

PrefixEntry PrefixTable::Entry(int32_t entry) const {
  return DecodePrefixEntry(entries_ + static_cast<size_t>(entry) * kPrefixEntrySize);
}

uint8_t PrefixTable::FirstByte(int32_t entry) const { return Entry(entry).first; }


uint32_t PrefixTable::BlockStart(int32_t entry) const { return Entry(entry).number; }

int32_t PrefixTable::FindLetterEntry(uint8_t c) const {
  for (int32_t k = 0; k < count_; ++k) {
    if (FirstByte(k) == c) return k;
  }
  return -1;
}

uint32_t PrefixTable::BlockStartOfLetter(uint8_t c) const {
  const int32_t k = FindLetterEntry(c);
  // A result of 0 can also be a real block start; callers that must tell the two apart use
  // FindLetterEntry.
  return k < 0 ? 0 : BlockStart(k);
}

int32_t PrefixTable::FindEntry(std::string_view word) const {
  if (word.empty()) return -1;
  if (word.size() < 2 || word[1] == ' ' || word[1] == '\0') {
    return FindLetterEntry(static_cast<uint8_t>(word[0]));
  }
  int32_t step = step_;
  // With 8 entries and a word above all those probed, the probes are 3, 5 and 6. The last pass
  // runs with step 0 after halving, so the final position is still compared.
  int32_t index = step_ - 1;
  while (step > 0) {
    step /= 2;
    const PrefixEntry probed = Entry(index);
    const int order = ComparePrefix(word, probed.first, probed.second);
    if (order == 0) return index;
    index = order > 0 ? std::min(index + step, count_ - 1) : std::max(index - step, 0);
  }
  return -1;
}

LookupResult LookUpWord(const PrefixTable& table, WordRecordReader& reader, std::string_view word,
                        CurrentWord& record) {
  const int32_t k = table.FindEntry(word);
  if (k < 0) return LookupResult::kNotFound;
  // A block ends where the next entry's begins: starts 40 and 45 mean records 40 to 44. The last
  // entry therefore only closes the block before it.
  if (k + 1 >= table.EntryCount()) return LookupResult::kIndexDamaged;  // no end entry
  const int64_t first = table.BlockStart(k);
  const int64_t next = table.BlockStart(k + 1);
  if (next <= first) return LookupResult::kIndexDamaged;
  const int64_t last = next - 1;
  const int64_t n = next - first;

  // 1 equal, 0 not equal (order in *wordGreater), -1 unreadable.
  bool wordGreater = false;
  auto probe = [&](int64_t number) {
    if (!reader.ReadWordRecord(static_cast<uint32_t>(number), record)) return -1;
    const int order = CompareWords(word, record.text);
    wordGreater = order > 0;
    return order == 0 ? 1 : 0;
  };
  auto result = [](int probed) {
    return probed < 0 ? LookupResult::kIndexDamaged : LookupResult::kFound;
  };

  int probed = probe(first);
  if (probed != 0) return result(probed);

  int64_t size = 1;
  while (size < n) size *= 2;
  const int64_t half = size / 2;
  // Blocks of one or two records are read in sequence; halving starts at three.
  if (half < 2) {
    for (int64_t number = first; number <= last; ++number) {
      probed = probe(number);
      if (probed != 0) return result(probed);
    }
    return LookupResult::kNotFound;
  }
  // For 8 records the first probe is first + 3, and the next moves by 4, 2 and 1. In blocks that
  // are not a power of two the clamp keeps probes off the neighbouring blocks.
  int64_t mid = first + half - 1;
  int64_t step = size;
  while (step > 0) {
    step /= 2;
    probed = probe(mid);
    if (probed != 0) return result(probed);
    mid = wordGreater ? std::min(mid + step, last) : std::max(mid - step, first);
  }
  return LookupResult::kNotFound;
}

}  // namespace bvx

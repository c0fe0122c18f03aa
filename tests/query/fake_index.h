// An in-memory word index for the query tests: words sorted, one record
// each, the prefix table built from their first two bytes, and the record
// numbers that a lookup reads.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "archive/prefix_table.h"
#include "query/word_lookup.h"

namespace bvx::testing {

class FakeWordIndex : public WordRecordReader {
 public:
  // Words in any order; word n (sorted) gets reference offset 1000 * n and
  // count n + 1.
  explicit FakeWordIndex(std::vector<std::string> words) : words_(std::move(words)) {
    std::sort(words_.begin(), words_.end());
    PrefixEntry last;
    for (uint32_t n = 0; n < words_.size(); ++n) {
      const PrefixEntry entry = PrefixOf(words_[n], n);
      if (n == 0 || entry.first != last.first || entry.second != last.second) Add(entry);
      last = entry;
    }
    Add(PrefixEntry{kPrefixEndByte, kPrefixEndByte, static_cast<uint32_t>(words_.size())});
  }

  bool ReadWordRecord(uint32_t number, CurrentWord& word) override {
    reads.push_back(number);
    if (number >= words_.size() || failAt == static_cast<int64_t>(number)) return false;
    word.text = words_[number];
    word.referenceOffset = 1000 * number;
    word.textOffset = 0;
    word.referenceCount = static_cast<uint16_t>(number + 1);
    return true;
  }

  PrefixTable Table() const {
    return PrefixTable(table_.data(), static_cast<uint32_t>(table_.size()));
  }
  int32_t EntryCount() const { return static_cast<int32_t>(table_.size() / 6); }
  const std::vector<std::string>& Words() const { return words_; }
  std::vector<uint8_t>& RawTable() { return table_; }

  std::vector<uint32_t> reads;
  int64_t failAt = -1;  // a record number whose read fails

 private:
  void Add(const PrefixEntry& entry) {
    const auto bytes = EncodePrefixEntry(entry);
    table_.insert(table_.end(), bytes.begin(), bytes.end());
  }

  std::vector<std::string> words_;
  std::vector<uint8_t> table_;
};

}  // namespace bvx::testing

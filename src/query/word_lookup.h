// Finding one folded word in the word index: the prefix table held in
// memory narrows the search to one block of word records, which is then
// searched record by record through a WordRecordReader. Also the two
// primitives of the mask and phonetic scans: reading a record by number
// and the block start of a letter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "archive/prefix_table.h"

namespace bvx {

// The current word record: its fields and its text.
struct CurrentWord {
  uint32_t referenceOffset = 0;
  uint32_t textOffset = 0;
  uint16_t referenceCount = 0;
  std::string text;
};

// Where word records come from: the database's files or, in tests, memory.
class WordRecordReader {
 public:
  virtual ~WordRecordReader() = default;
  // Reads word record `number` and its text into `word`. Returns false when
  // the record or its text is missing or damaged; `word` is then unchanged.
  virtual bool ReadWordRecord(uint32_t number, CurrentWord& word) = 0;
};

// A view of the prefix table entries in memory (the bytes after the
// header). The bytes must outlive the view.
class PrefixTable {
 public:
  PrefixTable() = default;
  // `size` bytes; a trailing partial entry is ignored.
  PrefixTable(const uint8_t* entries, uint32_t size);

  int32_t EntryCount() const { return count_; }
  // The largest power of two below the entry count; 0 for one entry or none.
  int32_t Step() const { return step_; }
  // REQUIRES: 0 <= entry < EntryCount().
  PrefixEntry Entry(int32_t entry) const;
  uint8_t FirstByte(int32_t entry) const;
  uint32_t BlockStart(int32_t entry) const;

  // The entry whose prefix bytes equal the word's first two characters, or
  // -1. A word whose second character is missing or a blank (a one-letter
  // word, a mask with a wildcard in second place) gets the first entry of
  // its first character. The binary probe sequence never reaches the last
  // entry (the end entry) when the count is a power of two.
  int32_t FindEntry(std::string_view word) const;
  // The first entry whose first prefix byte is `c`, or -1.
  int32_t FindLetterEntry(uint8_t c) const;
  // The block start of FindLetterEntry(c), or 0 when there is none.
  uint32_t BlockStartOfLetter(uint8_t c) const;

 private:
  const uint8_t* entries_ = nullptr;
  int32_t count_ = 0;
  int32_t step_ = 0;
};

enum class LookupResult {
  kNotFound = 0,
  kFound = 1,
  kIndexDamaged = -1  // a record of the block could not be read, or the block bounds are wrong
};

// Looks up a folded word; on kFound `word` holds its record. Only the
// records of the word's block are read.
LookupResult LookUpWord(const PrefixTable& table, WordRecordReader& reader, std::string_view word,
                        CurrentWord& record);

}  // namespace bvx

// Writes a word index: word records, word texts and reference lists, one
// word after another in ascending word order, with the text and reference
// offsets running on without gaps. Used by the index build (from sorted
// occurrences), the merge and the compaction (whole lists).
//
// The writer refuses anything that would break the index's invariants (a
// word out of order, a length outside 1..50, an empty or unordered list,
// more than 65535 references) and remembers the first failure; every write
// is checked and a short write is WriteFailed.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "archive/file_stream.h"
#include "archive/word_record.h"

namespace bvx {

class WordIndexWriter {
 public:
  // The three files are open for writing; the writer writes each from
  // offset 0 (a compaction in place reads the same files ahead of it) and
  // does not close them.
  WordIndexWriter(Dos& dos, int recordHandle, int textHandle, int referenceHandle);

  // A word with its whole reference list.
  void AddWord(std::string_view text, std::span<const uint16_t> list);

  // One occurrence of a sequence sorted by word, then document number:
  // consecutive occurrences of one word form its list.
  void AddOccurrence(std::string_view text, uint16_t document);

  // Writes the word still being collected and flushes all three files.
  // Returns the first failure.
  Status Finish();

  const Status& status() const { return status_; }
  uint32_t wordCount() const { return wordCount_; }
  int maxWordLength() const { return maxWordLength_; }
  // Bytes written to each file so far (where a compaction cuts them).
  uint32_t recordBytes() const { return records_.position(); }
  uint32_t textBytes() const { return texts_.position(); }
  uint32_t referenceBytes() const { return references_.position(); }

 private:
  void Fail(const Status& status);
  void WritePending();

  FileWriter records_;
  FileWriter texts_;
  FileWriter references_;
  Status status_;
  std::string lastWord_;
  bool haveLastWord_ = false;
  std::string pending_;  // word of the occurrences being collected
  uint32_t pendingOffset_ = 0;
  uint32_t pendingCount_ = 0;
  int32_t pendingLast_ = -1;
  uint32_t wordCount_ = 0;
  int maxWordLength_ = 0;
};

}  // namespace bvx

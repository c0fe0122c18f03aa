// The scan over the word index for a word mask or a phonetic term, without
// a screen: every word record from the scan start on is read and tested,
// and matching words become FoundWordEntry records at the start of the
// operand area. What the scan shows while it runs, and whether it is to
// stop, is asked of a ScanProgress.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "query/found_words.h"
#include "query/search_syntax.h"
#include "query/word_lookup.h"
#include "query/work_areas.h"

namespace bvx {

// What the word list searches for: a prepared mask or a prepared phonetic
// term, and the input as the user typed it (shown for a phonetic term).
struct WordScanTerm {
  bool phonetic = false;
  WordMask mask;
  PhoneticTerm term;
  std::string typed;
};

// Prepares `input` (a phonetic term when it begins with "!" or "$", else a
// mask) into `term`. Returns "" when it is accepted, else the refusal as
// the query shows it (code page 437).
std::string PrepareWordScanTerm(std::string_view input, int maxWordLength, WordScanTerm& term);

// Whether `word` matches the mask; on a match `column` is where it matched
// (the start of the last L characters for a suffix mask, the first match
// for a contains mask, 0 for the other kinds).
bool MatchesMask(const WordMask& mask, std::string_view word, uint8_t& column);

// Where the scan begins and where it stops.
struct ScanRange {
  bool empty = false;     // the mask's block is missing: nothing can match
  uint32_t start = 0;     // first record read
  bool stopAbove = false; // stop at a word whose first character is above stopCharacter
  uint8_t stopCharacter = 0;
  bool digitsFirst = false;  // phonetic term with digits: jump at the first word above "9"
};

// Masks with a fixed first character start at the block of their first
// one or two characters (a missing block leaves the range empty); suffix
// and contains masks and masks beginning with a wildcard read every word.
// Phonetic terms start at the block of the code's first character (record
// 0 when it has none), or at record 0 for a term with digits.
ScanRange ScanRangeOf(const WordScanTerm& term, const PrefixTable& table);

enum class ScanOutcome {
  kDone,         // the found count may be 0
  kCancelled,    // the progress asked to stop
  kFull,         // 7 x found count reached the operand limit B'
  kIndexDamaged  // a word record or its text could not be read
};

// What the scan shows while it runs, and whether it is to stop.
class ScanProgress {
 public:
  virtual ~ScanProgress() = default;
  // Asked before each record is read; true stops the scan (kCancelled).
  virtual bool Cancelled() = 0;
  // One more record is being read.
  virtual void Scanned() = 0;
  // The scan jumped to record `position` (a phonetic term with digits).
  virtual void JumpedTo(uint32_t position) = 0;
  // The `count`-th matching word (from 1), with its entry.
  virtual void Found(int32_t count, std::string_view word, const FoundWordEntry& entry) = 0;
};

// Scans the `wordCount` word records of the index through `reader` and
// writes the entries of the matching words at areas.operand; `found` is
// their number (also on kFull, kIndexDamaged and kCancelled, where the list
// is not to be shown).
ScanOutcome ScanWordIndex(const WordScanTerm& term, const PrefixTable& table, uint32_t wordCount,
                          const QueryWorkAreas& areas, WordRecordReader& reader, ScanProgress& progress,
                          int32_t& found);

}  // namespace bvx

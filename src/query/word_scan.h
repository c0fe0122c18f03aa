// The scan over the word index for a word mask or a phonetic term: every
// word record from the scan start on is read and tested, matching words
// become FoundWordEntry records in the operand area, and the progress is
// shown by counting the digits on the screen up in place. A key typed
// while the scan runs is read; ESC cancels the scan.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "query/query_state.h"
#include "query/search_syntax.h"
#include "query/word_list_entry.h"
#include "query/word_lookup.h"

namespace bvx {

// What the word list searches for: a prepared mask or a prepared phonetic
// term, and the input as the user typed it (shown for a phonetic term).
struct WordScanTerm {
  bool phonetic = false;
  WordMask mask;
  PhoneticTerm term;
  std::string typed;

  // How the rows of this term mark their match.
  WordMarking Marking(bool on) const;
};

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
  kDone,         // the found count (state.foundWordCount) may be 0
  kCancelled,    // ESC
  kFull,         // 7 x found count reached the operand limit B'
  kIndexDamaged  // a word record or its text could not be read
};

// Scans the index of `state` through `reader`, showing the term, the
// counters and the first 16 found words. Fills the found-word entries at
// the start of the operand area and state.foundWordCount (also on
// kFull/kIndexDamaged/kCancelled, where the list is not to be shown).
ScanOutcome ScanWords(QueryState& state, const WordScanTerm& term, WordRecordReader& reader);

// The entries of the last scan.
inline FoundWords FoundWordsOf(QueryState& state) {
  return FoundWords(reinterpret_cast<uint8_t*>(state.areas.operand));
}

}  // namespace bvx

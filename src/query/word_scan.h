// The scan over the word index for a word mask or a phonetic term on the
// query screen (query/word_index_scan.h): the term and the counters shown,
// the counters counted up in place, the first 16 words drawn as they are
// found. A key typed while the scan runs is read; ESC cancels the scan.
#pragma once

#include <cstdint>

#include "query/query_state.h"
#include "query/word_index_scan.h"
#include "query/word_list_entry.h"

namespace bvx {

// How the rows of `term` mark their match.
WordMarking MarkingOf(const WordScanTerm& term, bool on);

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

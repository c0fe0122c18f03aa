// The word list of a word mask or phonetic term ("Wortverw. Liste"): the
// words the scan found with their reference counts, sorted alphabetically
// or by count, the matched part marked, RET showing the documents of one
// word in the document list and F10 opening the output menu.
#pragma once

#include <cstdint>
#include <string>

#include "output/list_reports.h"
#include "query/query_state.h"
#include "query/word_list_entry.h"
#include "query/word_scan.h"

namespace bvx {

// Shows the word list of the last scan (state.foundWordCount >= 1) until
// ESC. Word texts are read through `reader`.
void ShowWordList(QueryState& state, QueryOutput& output, const WordScanTerm& term, WordRecordReader& reader);

// What a word list search leaves for the message line.
struct WordListMessage {
  std::string text;      // empty: nothing to report
  bool refusal = false;  // the term itself was refused (shown as an alert)
};

// The search of state.input as a mask or phonetic term: prepares it, scans
// the index and shows the word list. Returns the message the caller shows
// on the message line with a beep (the refusal of the term, no word found,
// the operand area full, a damaged index), or an empty text when there is
// nothing to report (the list was shown, or ESC cancelled the scan).
WordListMessage SearchWordList(QueryState& state, QueryOutput& output);

}  // namespace bvx

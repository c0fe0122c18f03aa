// The drawing of one word list entry (query/found_words.h) as a list row,
// shared by the scan, which shows the first words while it runs, and by the
// word list screen.
#pragma once

#include <cstdint>
#include <string_view>

#include "query/found_words.h"
#include "screen/screen.h"

namespace bvx {

// How a row marks the matched part: `length` characters from the match
// column, or the whole word.
struct WordMarking {
  bool on = true;
  bool wholeWord = false;  // phonetic entries
  int length = 0;          // the mask's length
};

// Draws list row `row` (0..15): the word at column 2 and its count
// ("%6ld") at column 72 in `normal`, the matched part inverted when the
// marking is on. The row is blanked first.
void DrawWordRow(Screen& screen, int row, std::string_view word, const FoundWordEntry& entry,
                 const WordMarking& marking);

}  // namespace bvx

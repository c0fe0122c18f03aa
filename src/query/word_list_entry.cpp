/*
 * Draws a found word and its count as one list row, then inverts the matched cells on top of the
 * finished text.
 */
#include "query/word_list_entry.h"

#include <algorithm>
#include <cstdio>

#include "query/query_screen.h"

namespace bvx {

void DrawWordRow(Screen& screen, int row, std::string_view word, const FoundWordEntry& entry,
                 const WordMarking& marking) {
  const uint8_t normal = screen.Colours().normal;
  const int screenRow = kListFirstRow + row;
  screen.FillCells(screenRow, 1, ' ', normal, 78);
  screen.PutText(screenRow, 2, word, normal);
  char count[16];
  std::snprintf(count, sizeof count, "%6ld", static_cast<long>(entry.count));
  screen.PutText(screenRow, 72, count, normal);
  if (!marking.on) return;
  const int wordLength = static_cast<int>(word.size());
  // The column counts from 0 within the word: for "*ab*" and "kabel" it is 1 and the length 2, so
  // screen columns 3 and 4 are inverted.
  const int start = marking.wholeWord ? 0 : entry.column;
  // A damaged index could give a column beyond the word; mark only the word.
  const int length = std::min(marking.wholeWord ? wordLength : marking.length, wordLength - start);
  if (length > 0) screen.InvertCells(screenRow, 2 + start, length);
}

}  // namespace bvx

/*
 * Lays a box over the query screen, sized to the number of words and the longest one, and blocks
 * until a key is read. The counts were stored in the words by an earlier lookup; nothing is looked
 * up here.
 */
#include "query/statistics_window.h"

#include <algorithm>
#include <cstdio>

#include "query/query_screen.h"
#include "screen/box_drawing.h"
#include "screen/frame.h"

namespace bvx {

void ShowStatisticsWindow(Screen& screen, const std::vector<SearchWord>& words, bool highlightKey) {
  const ColourScheme& c = screen.Colours();
  const int count = static_cast<int>(std::min<size_t>(words.size(), kMaxSearchWords));
  int width = 10;
  for (int i = 0; i < count; ++i)
    width = std::max(width, static_cast<int>(words[static_cast<size_t>(i)].text.size()));
  // Saved before the key entry is highlighted, so that restoring undoes the highlight too.
  screen.SaveScreen();
  if (highlightKey) ShowKeyEntry(screen, 8, "2", "Statistik", true);
  // Three words of at most 10 characters give rows 3 to 9 and columns 5 to 24, with the words from
  // row 6 and the counts from column 17.
  DrawBox(screen, 3, 5, count + 6, width + 14, c.input);
  screen.PutText(4, 7, "Suchwort", c.input);
  screen.PutText(4, width + 7, "Anzahl", c.input);
  screen.PutCell(5, 5, box::kTeeRight, c.input);
  screen.FillCells(5, 6, box::kHorizontal, c.input, width + 8);
  screen.PutCell(5, width + 14, box::kTeeLeft, c.input);
  for (int i = 0; i < count; ++i) {
    const SearchWord& word = words[static_cast<size_t>(i)];
    const int row = 6 + i;
    if (word.Found()) {
      char figure[16];
      std::snprintf(figure, sizeof figure, "%6ld", static_cast<long>(word.referenceCount));
      screen.PutText(row, 7, word.text, c.input);
      screen.PutText(row, width + 7, figure, c.input);
    } else {
      screen.PutText(row, 7, word.text, c.mark);
      screen.PutText(row, width + 7, "------", c.mark);
    }
  }
  screen.ReadKey();
  screen.RestoreScreen();
}

}  // namespace bvx

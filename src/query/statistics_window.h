// The statistics window: the search words of the current query with their
// reference counts, "------" for a word that is not in the index.
#pragma once

#include <vector>

#include "query/search_syntax.h"
#include "screen/screen.h"

namespace bvx {

// Saves the screen, shows the window (with `highlightKey` the key bar shows
// key "2" "Statistik" highlighted), waits for any key and restores the
// screen.
void ShowStatisticsWindow(Screen& screen, const std::vector<SearchWord>& words, bool highlightKey);

}  // namespace bvx

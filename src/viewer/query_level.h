// What a reference search keeps of the enclosing query while the list of
// a picked word is open one nesting level deeper: the hits, the search
// words, the query input, the enclosing list's sorted flag and view, and
// the two screen pictures. It is held in memory, so nothing can be left
// behind on disk or half-written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/cell_buffer.h"
#include "query/query_state.h"

namespace bvx {

struct QueryLevel {
  int32_t hitCount = 0;
  std::vector<uint16_t> hits;  // the first hitCount entries of the hit area
  std::vector<SearchWord> words;
  std::string input;
  bool hitListSorted = false;
  bool fileNamesView = false;
  platform::CellBuffer screen;  // the screen when the word was taken
  platform::CellBuffer saved;   // the save buffer then
};

// Copies the state of the current level.
QueryLevel SaveQueryLevel(const QueryState& state);

// Puts everything back: the hits into the hit area, the words, the input,
// the flags, the screen picture, and the saved picture into the save
// buffer.
void RestoreQueryLevel(const QueryLevel& level, QueryState& state);

}  // namespace bvx

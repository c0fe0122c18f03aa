/*
 * Moves the state that a nested list overwrites into a value and back. The two functions mirror
 * each other field by field, so a field added to one belongs in the other too.
 */
#include "viewer/query_level.h"

#include <algorithm>

namespace bvx {

QueryLevel SaveQueryLevel(const QueryState& state) {
  QueryLevel level;
  level.hitCount = state.hitCount;
  // A negative hitCount copies no hits, though the count itself is kept as it is.
  level.hits.assign(state.areas.hits, state.areas.hits + std::max(0, state.hitCount));
  level.words = state.words;
  level.input = state.input;
  level.hitListSorted = state.hitListSorted;
  level.fileNamesView = state.fileNamesView;
  level.screen = state.screen.Buffer();
  level.saved = state.screen.SavedScreen();
  return level;
}

void RestoreQueryLevel(const QueryLevel& level, QueryState& state) {
  std::copy(level.hits.begin(), level.hits.end(), state.areas.hits);
  state.hitCount = level.hitCount;
  state.words = level.words;
  state.input = level.input;
  state.hitListSorted = level.hitListSorted;
  state.fileNamesView = level.fileNamesView;
  Screen& screen = state.screen;
  // The order matters: the level's picture reaches the display through the save buffer, so the
  // older saved picture can go back there only afterwards.
  screen.SetSavedScreen(level.screen);
  screen.RestoreScreen();
  screen.SetSavedScreen(level.saved);
}

}  // namespace bvx

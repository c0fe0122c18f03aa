// The state of one query run: the open database with its work areas
// (QueryIndex), the last result, the search words and what the screens
// remember between searches. Built by the query driver and handed to the
// result screens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dos/system.h"
#include "query/query_index.h"
#include "query/search_syntax.h"
#include "screen/screen.h"

namespace bvx {

enum class QueryOrigin { kCommandLine = 0, kMenu = 1 };

struct QueryState : QueryIndex {
  QueryState(Screen& screen, System& system, std::string basePath)
      : QueryIndex(system.dos, std::move(basePath)), screen(screen), system(system) {}

  Screen& screen;
  System& system;
  std::string displayName;  // file-name part of the path, upper case
  QueryOrigin origin = QueryOrigin::kCommandLine;

  int32_t hitCount = 0;        // documents in areas.hits; 0 = nothing found
  int32_t foundWordCount = 0;  // of the last mask or phonetic search
  std::string input;           // the query input, at most 66 characters
  std::vector<SearchWord> words;
  CombineMode mode = CombineMode::kUnd;
  bool fileNamesView = false;  // the document list shows file names instead of titles
  bool messageFlag = false;    // keep the message line and list area on the next turn
  int nestingLevel = 0;        // of reference searches
  bool hitListSorted = false;
  bool allDocumentsSorted = false;
  bool showControlCharacters = false;  // the viewer's F9 switch, kept for the whole query
};

// "$$FL_<level>.<station>": the copy of the hit order while the hit list
// of nesting level `level` is shown sorted, in the current directory.
inline std::string HitOrderFileName(int nestingLevel, int stationNumber) {
  return "$$FL_" + std::to_string(nestingLevel) + "." + std::to_string(stationNumber);
}

}  // namespace bvx

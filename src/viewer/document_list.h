// The document list: the hits of the last search (hit-list mode) or every
// document of the database (all-documents mode), one line per document,
// with titles or file names, in hit order or sorted through the order
// files. Returns on ESC.
#pragma once

#include <cstdint>
#include <string>

#include "query/query_driver.h"
#include "query/query_state.h"

namespace bvx {

// "$$FL_<level>.<station>": the copy of the hit order while the hit list
// is shown sorted, in the current directory.
std::string HitOrderFileName(int nestingLevel, int stationNumber);

// Puts the hits in the order of the view's order file, showing the
// progress bar. Hit lists of fewer than 2 entries stay as they are. False,
// with the order unchanged, when the order file cannot be read or does not
// hold every hit.
bool SortHitList(QueryState& state);

void ShowDocumentList(QueryState& state, DocumentListMode mode);

// The result screens of a query with this document list.
QueryResultScreens DocumentListScreens();

// Runs the query on `basePath` with the document list.
void RunQuery(Screen& screen, System& system, const std::string& basePath, QueryOrigin origin);

}  // namespace bvx

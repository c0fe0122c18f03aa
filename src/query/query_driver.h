// The function "Textdatenbank abfragen": opens one database, divides the
// work memory into the prefix table and the work areas, draws the query
// screen and runs the search loop until Shift+F10. The result screens (the
// document list) live above the query and are handed in.
#pragma once

#include <functional>
#include <string>

#include "query/query_state.h"
#include "dos/system.h"

namespace bvx {

enum class DocumentListMode { kHitList, kAllDocuments };

struct QueryResultScreens {
  // Shows the hit list or every document; returns when the user leaves it.
  std::function<void(QueryState&, DocumentListMode)> showDocumentList;
};

// Runs the query on the database `basePath` (path and base name) until
// the user ends it; every file it opened is closed on return. A missing
// database file is reported on the screen and the query returns after a
// key. The caller redraws its own screen afterwards.
void EnterQuery(Screen& screen, System& system, const std::string& basePath, QueryOrigin origin,
                const QueryResultScreens& screens);

// The steps of a query run, for the driver and its tests.
namespace query_detail {

// Opens the files, loads the prefix table and computes the work areas.
// False after the failure has been shown (the files opened are closed).
bool OpenQueryDatabase(QueryState& state);

// The key bar of the query input field.
void ShowInputKeyBar(QueryState& state);

// The status screen of F8.
void ShowQueryStatus(QueryState& state);

// Runs one search of `state.input` (already non-empty) and shows its result.
void Search(QueryState& state, const QueryResultScreens& screens);

}  // namespace query_detail

}  // namespace bvx

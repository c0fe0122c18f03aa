// The document list: the hits of the last search (hit-list mode) or every
// document of the database (all-documents mode), one line per document,
// with titles or file names, in hit order or sorted through the order
// files. RET opens the viewer, F10 (hit-list mode) the output menu.
// Returns on ESC.
#pragma once

#include "output/list_reports.h"
#include "query/query_state.h"

namespace bvx {

enum class DocumentListMode { kHitList, kAllDocuments };

// Puts the hits in the order of the view's order file, showing the
// progress bar. Hit lists of fewer than 2 entries stay as they are. False,
// with the order unchanged, when the order file cannot be read or does not
// hold every hit.
bool SortHitList(QueryState& state);

// Shows the list; all-documents mode of an empty database only beeps.
void ShowDocumentList(QueryState& state, QueryOutput& output, DocumentListMode mode);

}  // namespace bvx

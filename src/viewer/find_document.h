// "Dokument suchen" / "Datei suchen" of the all-documents list: the first
// document whose title or file name begins with a typed text, found by
// bisection over the order file of the current view.
#pragma once

#include <cstdint>
#include <string>

#include "query/query_state.h"

namespace bvx {

// Searches the order file of the view (titles "$DS", file names "$DN") for
// the first entry whose sort key begins with the sort key of `typed` (in
// the file-names view of name display mode 2 and above first put into the
// stored name form). Returns its position in the order file, or -1 when no
// entry begins with it; -2 when the order file or the catalog could not be
// read.
int32_t FindOrderPosition(QueryState& state, const std::string& typed);

// The dialogue: edits the query input field, searches, and returns the
// entry to select in the list's current order (the position when the list
// is sorted, else the document number), or -1 after ESC, an empty text or
// nothing found (which beeps).
int32_t FindDocument(QueryState& state, bool listSorted);

}  // namespace bvx

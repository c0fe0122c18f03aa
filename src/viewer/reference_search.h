// References from the viewer (F6): the user picks a word on the screen
// with the cursor keys, and RET shows the documents that contain it in a
// hit list one nesting level deeper, which can again open viewers and
// references. Leaving that list brings the enclosing query back as it was:
// its hits, search words, input, sorted flag and screen.
#pragma once

#include "output/list_reports.h"
#include "query/query_state.h"

namespace bvx {

// Runs the selection over rows 4 to 19 of the screen as it stands until
// ESC, then restores the screen it found; the caller rebuilds its page.
// A picked word that is not in the index, or whose documents cannot be
// shown (the list does not fit the hit area, or cannot be read), is
// reported on the message line with a beep and the selection goes on with
// the enclosing query unchanged.
void SearchReferences(QueryState& state, QueryOutput& output);

}  // namespace bvx

// The document viewer: one stored document in the list area of the query
// screen, 16 lines at a time and 78 columns wide, with the words of the
// current search marked; scrolling, hit search (F3/F4), jump to a line
// (F5), in-document search (F2 when opened from the all-documents list),
// references to the documents of a word on the screen (F6), file
// information (F8), the control character or dBase ruler switch (F9) and
// the output menu (F10). Returns on ESC.
#pragma once

#include <cstdint>

#include "output/list_reports.h"
#include "query/query_state.h"
#include "viewer/document_list.h"

namespace bvx {

// Shows document `documentNumber`. Hit-list mode marks the query's words
// (state.words) as whole words; all-documents mode marks the words of an
// in-document search. An unreadable catalog record only beeps; text store
// lines that cannot be read are shown empty.
void ViewDocument(QueryState& state, QueryOutput& output, int32_t documentNumber, DocumentListMode mode);

}  // namespace bvx

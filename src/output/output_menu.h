// The output menu, opened with F10 from the viewer ("Dokument"), the hit
// list ("Fundstellenliste") and the word list ("Wortverweisliste"): the
// target is picked with a function key (F2 printer; F3 ASCII file or, for
// the document, its original file; F4 print file), the four list settings
// with F5 to F8. Each returns when the user presses ESC; the caller
// redraws its screen then.
#pragma once

#include "archive/catalog_record.h"
#include "output/list_reports.h"
#include "query/query_state.h"
#include "query/word_list_entry.h"

namespace bvx {

// The document of `record`, shown in the viewer.
void OutputMenuForDocument(QueryState& state, QueryOutput& output, const CatalogRecord& record);

// The hit list (state.hitCount documents, in the order the screen shows).
void OutputMenuForHitList(QueryState& state, QueryOutput& output);

// The word list (state.foundWordCount words); `marking` is how the screen
// marks the matched part (its switch and the mask's length).
void OutputMenuForWordList(QueryState& state, QueryOutput& output, const WordMarking& marking);

}  // namespace bvx

// The two list reports of the output menu: the hit list report
// ("Fundstellenliste") of the current hit list and the word reference
// report ("Wortverweisliste") of the current word list, each in pages with
// headings, in the list mode, order, content and marking of the menu's
// settings, to the printer, an ASCII file or a print file.
#pragma once

#include <cstdint>
#include <string>

#include "output/output_job.h"
#include "query/query_state.h"
#include "query/word_list_entry.h"

namespace bvx {

// The four settings of the output menu: 0 when a query starts, kept while
// it runs, shared by both list kinds.
struct OutputSettings {
  int listMode = 0;  // 0 "Dokumente", 1 "Dateien", 2 "Beides", 3 "Nur Worte"
  int order = 0;     // 0 "Historisch", 1 "Alphabetisch"
  int content = 0;   // 0 "Nein", 1 "Ja": each document's text follows its entry
  int marking = 0;   // 0 "Nein", 1 "Ja": hits marked in that text
};

// What the output keeps for one query run.
struct QueryOutput {
  Printer printer;
  OutputSettings settings;
};

// The hit list report of state's hit list (state.hitCount documents). A
// list the screen shows sorted is printed in its hit order when the order
// is "Historisch", read back from the screen's hit order file (a missing or
// short file is reported and nothing printed). The hit list is left in the
// order it had before.
void HitListReport(QueryState& state, const QueryOutput& output, OutputTarget target);

// The word reference report of the word list (state.foundWordCount
// entries), the matched part of each word emphasised as `marking` says.
// Each word's documents come from its reference list, read into the hit
// area; a list too long for it is printed as "*** Zu viele Verweise ***".
void WordReferenceReport(QueryState& state, const QueryOutput& output, OutputTarget target,
                         const WordMarking& marking);

}  // namespace bvx

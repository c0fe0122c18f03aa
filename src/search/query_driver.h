// The function "Textdatenbank abfragen": opens one database, divides the
// work memory into the prefix table and the work areas, draws the query
// screen and runs the search loop until Shift+F10. A search shows its hits
// in the document list, a mask or phonetic term its words in the word
// list; both reach the output menu, whose settings live as long as the
// query.
#pragma once

#include <string>

#include "dos/system.h"
#include "output/output_job.h"
#include "query/query_state.h"
#include "screen/screen.h"

namespace bvx {

// Runs the query on the database `basePath` (path and base name) until
// the user ends it; every file it opened is closed on return. A missing
// database file is reported on the screen and the query returns after a
// key. The caller redraws its own screen afterwards.
void RunQuery(Screen& screen, System& system, const Printer& printer, const std::string& basePath,
              QueryOrigin origin);

}  // namespace bvx

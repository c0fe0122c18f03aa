// The start of a query run on the screen: the database opened as
// OpenQueryIndex does it (what an interrupted change left settled, the
// files opened under the readers' snapshot and checked for damage); a
// failure is shown in rows 20 and 21 of the query screen and waits for a
// key.
#pragma once

#include <string>

#include "query/query_state.h"

namespace bvx {

// The display name of a database path: its file-name part (after the last
// ":", "\" or "/"), upper case.
std::string DisplayNameOf(const std::string& path);

// Opens the files, loads the prefix table, computes the work areas and
// checks the files. False after the failure has been shown (the files
// opened are closed): a missing file, too little memory, a damaged database
// ("Die Textdatenbank ist beschädigt (Datei ...)").
bool OpenQueryDatabase(QueryState& state);

}  // namespace bvx

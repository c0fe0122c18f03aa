// The start of a query run: the database files opened in their order (what
// an interrupted change left settled first, the files opened under the
// readers' snapshot, archive/database_open.h), the prefix table loaded to
// the start of the work memory, the header figures and the work areas
// computed, the open files checked for damage. A failure is shown in rows
// 20 and 21 of the query screen and waits for a key.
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

// The start of a query run on the screen: the database opened as
// OpenQueryIndex does it; a failure is shown in rows 20 and 21 of the
// query screen and waits for a key.
#pragma once

#include <string>

#include "query/query_state.h"

namespace bvx {

// The display name of a database path: its file-name part (after the last
// ":", "\" or "/"), upper case.
std::string DisplayNameOf(const std::string& path);

// Opens the files, loads the prefix table and computes the work areas.
// False after the failure has been shown (the files opened are closed).
bool OpenQueryDatabase(QueryState& state);

}  // namespace bvx

// The main-menu function that takes documents out of a database: the user
// marks documents in the list and confirms; each marked document may be
// saved as a file of its stored name in the current directory first, and
// the database is then written anew without them (DocumentRemoval). A
// document whose save is refused (a name that is not a plain 8.3 name, or
// that names a file of the database or the printer description) or fails
// stays in the database, and the log says so. Nothing of the database
// changes until every new file is complete; a failure, a refusal (damage,
// too little room for the new files) or an end of the program before that
// leaves it as it was. When no document is left, the whole database goes.
#pragma once

#include <string>

#include "archive/database_change.h"
#include "dos/system.h"
#include "screen/screen.h"

namespace bvx {

// Runs removal runs on the database of `change` (its change lock, held
// by the caller; no open change) until the user leaves the list, or until
// the database has been deleted.
void RemoveTexts(Screen& screen, System& system, DatabaseChange& change);

}  // namespace bvx

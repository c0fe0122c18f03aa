// The main-menu function that lets the user change document titles: the
// titles in catalog order, 18 to a page; RET opens the line editor on the
// title under the bar. The changed titles and the title order file rebuilt
// for them take their places together when the user leaves the list
// (TitleEdit), and also when the program is ended meanwhile (a signal, a
// terminal that went away); a title that cannot be read or written is
// reported in a message box of ours and its row shows the catalog again.
#pragma once

#include <string>

#include "archive/database_change.h"
#include "dos/system.h"
#include "screen/screen.h"

namespace bvx {

// Runs the function on the database of `change` (its change lock, held by
// the caller; no open change) until Escape.
void EditTitles(Screen& screen, System& system, DatabaseChange& change);

}  // namespace bvx

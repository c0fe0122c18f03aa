// The main-menu function that shows a page of figures about a database
// (format version, documents per type, the word index, how much the text
// store compresses, the size of all files) and lets the user flip its two
// protection flags: changes allowed ("veränderbar") and export allowed
// ("auslagerbar"). It runs without the status guard.
#pragma once

#include <string>

#include "archive/database_change.h"
#include "dos/system.h"
#include "maintenance/database_figures.h"
#include "screen/screen.h"

namespace bvx {

// Runs the function on `database` (path and base name); returns after the
// key on the final hint. A status flip goes through `change`, the
// database's change lock as the main menu took it (without one the flip
// takes the lock itself).
void ShowDatabaseInformation(Screen& screen, System& system, const std::string& database,
                             DatabaseChange* change = nullptr);

}  // namespace bvx

// What the main menu does between choosing a database and running a
// function on it: a changing function takes the database's change lock
// (another program holding it, however it reached the database, gets the
// conflict box), and every function has the database checked for damage
// (what an interrupted change left is settled on the way) before it is
// used.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "archive/database_change.h"
#include "dos/system.h"
#include "platform/stations.h"

namespace bvx {

class Screen;

// Who this program is, for the conflict box of another: the user logged in
// on this station, or without network the login name (code page 437).
JournalHolder ThisProgram(const System& system, const platform::Stations& stations);

// The two lines of the box that says the change lock could not be taken
// (the journal cannot be made or read), code page 437.
std::array<std::string, 2> ChangeLockFailedLines();

// Takes `change`'s lock in the name of this station's user. False after
// the conflict box (another program holds it) or a message of ours (the
// journal cannot be made).
bool LockForChange(Screen& screen, System& system, const platform::Stations& stations, DatabaseChange& change);

// False after the box naming the damaged file.
bool CheckedForUse(Screen& screen, System& system, std::string_view database);

}  // namespace bvx

// What the main menu does between choosing a database and running a
// function on it: a changing function takes the database's change lock
// (another program holding it, however it reached the database, gets the
// conflict box), and every function has the database checked for damage
// (what an interrupted change left is settled on the way) before it is
// used.
#pragma once

#include <string_view>

#include "archive/database_change.h"
#include "dos/system.h"
#include "platform/stations.h"
#include "screen/screen.h"

namespace bvx {

// Takes `change`'s lock in the name of this station's user. False after
// the conflict box (another program holds it) or a message of ours (the
// journal cannot be made).
bool LockForChange(Screen& screen, System& system, const platform::Stations& stations, DatabaseChange& change);

// False after the box naming the damaged file.
bool CheckedForUse(Screen& screen, System& system, std::string_view database);

}  // namespace bvx

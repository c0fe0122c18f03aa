// The multi-user locks: one lock file per station in the shared lock
// directory, naming the function code and the database the station works
// on. Before a function starts, the station writes its own file and looks at
// the others; a station that nobody holds any more leaves a stale file,
// which is deleted on the way. Station number 0 means no network: nothing
// is written or compared. Beside its lock file a station records the
// database's identity on the host ("BVX.n"), so that stations whose drive
// letters differ still see that they work on the same database.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/stations.h"
#include "dos/system.h"

namespace bvx {

class Screen;

// "SYS:\BV_NET\BV.<station>".
std::string LockFilePath(int station);

// True for the function codes that change a database (1, 2, 5, 6, 7).
bool IsChangingFunction(int functionCode);

// Writes this station's lock file for `functionCode` on `databaseName` and
// compares it with every other station's (a name that reaches the same
// database under another drive letter, case or path counts as the same). Returns the number (> 0) of a
// station holding a conflicting lock, after withdrawing the own file; 0
// when the function may run. A lock directory that cannot be written or
// searched means no protection, without a message.
int TakeLock(System& system, const platform::Stations& stations, int functionCode, std::string_view databaseName);

// Deletes this station's lock file; errors are ignored.
void RemoveOwnLock(System& system);

// The lines of the conflict's message box naming `userName` (code page
// 437, with the box's leading blanks).
std::array<std::string, 3> LockConflictLines(std::string_view userName);

// The message box naming the user logged in on `station`; waits for a key.
void ShowLockConflict(Screen& screen, const platform::Stations& stations, int station);
// The same box naming `user` (code page 437), who holds the database's
// change lock.
void ShowChangeConflict(Screen& screen, std::string user);

}  // namespace bvx

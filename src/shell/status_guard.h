// The guard that refuses a main-menu function on a database whose stored
// status forbids it: the predecessor's format, protection against changes,
// protection against export. It reads the first two bytes of the prefix
// table and never fails: a missing or unreadable table lets the function run.
#pragma once

#include <string_view>

#include "dos/system.h"
#include "screen/screen.h"

namespace bvx {

inline constexpr int kGuardFormat = 0;   // query
inline constexpr int kGuardChanges = 1;  // add texts, remove texts, edit titles, rename
inline constexpr int kGuardExport = 2;   // export

// 0 when the function may run; 1 when it is refused (the message box has
// been shown and the screen restored).
int StatusGuard(Screen& screen, System& system, std::string_view databaseName, int mode);

}  // namespace bvx

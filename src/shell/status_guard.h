// The guard that refuses a main-menu function on a database whose stored
// status forbids it (shell/guard_check.h), with its message box.
#pragma once

#include <string_view>

#include "dos/system.h"
#include "screen/screen.h"
#include "shell/guard_check.h"

namespace bvx {

// 0 when the function may run; 1 when it is refused (the message box has
// been shown and the screen restored).
int StatusGuard(Screen& screen, System& system, std::string_view databaseName, int mode);

}  // namespace bvx

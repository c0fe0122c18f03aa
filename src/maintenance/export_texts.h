// The main-menu function that writes stored documents back out as files:
// every document, or those the user marks in the list, each as a file of
// its stored name in the target directory (TextDir), rebuilt into its
// source form and given its stored date and time. F1 in the list changes
// the target. A stored name that is not a plain 8.3 name, or that names a
// file of the database itself in the target, is refused in the log; a
// failed create or write is reported there and leaves no partial file
// behind; a full target disk ends the run.
#pragma once

#include <string>

#include "dos/system.h"
#include "screen/screen.h"

namespace bvx {

// Runs the function on `database` (path and base name) with the target
// directory system.textDir, which F1 may change; returns when the user
// leaves.
void ExportTexts(Screen& screen, System& system, const std::string& database);

}  // namespace bvx

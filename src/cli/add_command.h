// "belvox add DATENBANK DATEI|VERZEICHNIS... [--comment TEXT]
// [--duplicates]": texts added as the menu's function adds them, to an
// existing database or to a new one it makes; progress on standard error,
// a summary on standard output.
#pragma once

#include "cli/command.h"

namespace bvx::cli {

const Command& AddCommand();

}  // namespace bvx::cli

// "belvox check DATENBANK": the full invariant check of a database (every
// rule of its file set), one line per finding on standard output; it
// repairs nothing.
#pragma once

#include "cli/command.h"

namespace bvx::cli {

const Command& CheckCommand();

}  // namespace bvx::cli

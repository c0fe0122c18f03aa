// "belvox show DATENBANK N [--raw]": one stored document on standard
// output, its lines decoded as the viewer reads them (UTF-8, one line each),
// or with --raw the bytes of its source file, as export writes them.
#pragma once

#include "cli/command.h"

namespace bvx::cli {

const Command& ShowCommand();

}  // namespace bvx::cli

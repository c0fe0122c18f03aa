// "belvox export DATENBANK VERZEICHNIS [N...] [--overwrite]": stored
// documents written back as files into a directory, as the menu's export
// does it (every document in catalog order, or the numbers given in
// ascending order), with the same name safety; an existing file is kept
// unless --overwrite.
#pragma once

#include "cli/command.h"

namespace bvx::cli {

const Command& ExportCommand();

}  // namespace bvx::cli

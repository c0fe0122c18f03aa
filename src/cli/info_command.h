// "belvox info DATENBANK [--json]": the figures of the information screen
// and the two status lines, as text or as one JSON object.
#pragma once

#include "cli/command.h"

namespace bvx::cli {

const Command& InfoCommand();

}  // namespace bvx::cli

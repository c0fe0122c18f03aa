// "belvox title DATENBANK N TITEL...": the title of one document changed
// as the menu's title editing changes it, with the title order rebuilt.
#pragma once

#include "cli/command.h"

namespace bvx::cli {

const Command& TitleCommand();

}  // namespace bvx::cli

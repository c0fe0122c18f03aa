// "belvox remove DATENBANK N...": documents taken out of a database as
// the menu's removal does it (without saving them first); the documents
// behind them move up. A database left without documents is deleted.
#pragma once

#include "cli/command.h"

namespace bvx::cli {

const Command& RemoveCommand();

}  // namespace bvx::cli

// The main-menu function that lists the documents of a database, one list
// line each in catalog order, for paging through; nothing is changed. It
// runs on protected and old-format databases alike.
#pragma once

#include <string>

#include "dos/system.h"
#include "screen/screen.h"

namespace bvx {

// Shows the list of `database` (path and base name) until Escape. A
// catalog that cannot be opened shows as an empty list.
void ShowContents(Screen& screen, System& system, const std::string& database);

}  // namespace bvx

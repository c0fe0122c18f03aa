// Which entries of a directory search are offered as files to work on: by
// the file picker, and by the companion for a directory given to "belvox
// add". Hidden, system and volume entries, names beginning with "." and
// the selection file "$$ZWLIST" never are; in lists that show names with
// their extension neither are the program's own file types (programs,
// database files, printer descriptions).
#pragma once

#include <string_view>

#include "dos/dos.h"

namespace bvx {

inline constexpr std::string_view kSelectionFileName = "$$ZWLIST";

// True when `block` is not offered. `withExtensions`: the list shows names
// with their extension, so the program's own file types are left out too;
// directories are never left out for their extension.
bool IsLeftOutOfLists(const FindBlock& block, bool withExtensions);

}  // namespace bvx

// Naming a new database from the picker's list (Insert in select-or-create
// mode) and the check of a typed database base name.
#pragma once

#include <string>
#include <string_view>

#include "screen/picker_list.h"
#include "screen/screen.h"

namespace bvx {

// True when `name` can stand as a DOS base name: 1 to 8 characters, none of
// them a blank, a control character, a path separator, a wildcard or one of
// the characters DOS forbids in names.
bool IsValidBaseName(std::string_view name);

// Upper-cases a to z in place (code page 437 letters stay as they are).
void UpperCaseAscii(std::string& text);

// Asks on the hint line for the name of a new database. Returns 0 with the
// upper-cased name in `name`, or 1 when the user cancelled (Escape, or
// Enter on an empty field). A name already listed as NAME.$DN, or one that
// is no valid base name, is asked for again.
int NameNewDatabase(Screen& screen, const PickList& list, std::string& name);

}  // namespace bvx

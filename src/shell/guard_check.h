// The decision of the status guard without its message box: whether a
// database's stored status (the predecessor's format, protection against
// changes, protection against export) refuses a function, and the lines
// the refusal is told in. The guard reads the first two bytes of the prefix
// table and never fails: a missing or unreadable table lets the function run.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace bvx {

class Dos;

inline constexpr int kGuardFormat = 0;   // query
inline constexpr int kGuardChanges = 1;  // add texts, remove texts, edit titles, rename
inline constexpr int kGuardExport = 2;   // export

enum class GuardRefusal { kNone, kOldFormat, kChangeProtected, kExportProtected };

// What the guard decides for `mode` on the database `databaseName` (path
// and base name).
GuardRefusal CheckGuard(Dos& dos, std::string_view databaseName, int mode);

// The three lines of the refusal's message box (code page 437, with the
// box's leading blanks); all empty for kNone.
std::array<std::string, 3> GuardRefusalLines(GuardRefusal refusal);

}  // namespace bvx

// Builds the title order file ("$DS") or the name order file ("$DN"): the
// 16-bit document numbers sorted by the SortKey of the title or of the file
// name. In WorkMemory: the n entries at the start, the key slots (80 bytes
// for titles, 15 for names) 2n + 100 bytes after it; when n slots do not
// fit in the rest, the slots go to the work file "$$ZW" in WorkDir instead
// and are read back one at a time while sorting; "$$ZW" is deleted again.
#pragma once

#include <string_view>

#include "archive/progress_field.h"
#include "archive/status.h"
#include "dos/system.h"

namespace bvx {

class Dos;

enum class OrderKind { kTitle, kName };

inline constexpr char kOrderWorkFile[] = "$$ZW";

// Before calling, the caller writes "Sortierung der Dokumentbezeichnungen
// ...      %" or "Sortierung der Dateinamen ...      %" into the log area;
// `show` puts the counter there (the sort's progress, then 100). The
// order of the catalog `catalogPath` is written to `output` (created or
// truncated; a change writes it as a staged file, archive/database_change.h,
// which takes the place of "$DS" or "$DN" at its commit). On a failure
// (OpenFailed, ReadFailed, WriteFailed, NoMemory when not even the entries
// fit, TooLarge for more than 32000 documents) `output` is deleted.
Status BuildOrderFile(Dos& dos, WorkMemory memory, std::string_view catalogPath, std::string_view output,
                      OrderKind kind, const ProgressFn& show);

}  // namespace bvx

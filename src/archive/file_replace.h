// Putting a completely written new file in the place of a database file.
// The host refuses to rename onto an existing file, so the old file is
// first renamed aside rather than deleted: at no moment is neither the old
// nor the new file there under a name of the database.
#pragma once

#include <string_view>

#include "archive/status.h"

namespace bvx {

class Dos;

// Replaces `target` (which may be missing) by `fresh`. The old file waits
// under `aside` until the new one has its name and is deleted then. On
// failure the old file is back under `target`, `fresh` is deleted and the
// Status is WriteFailed with the DOS error.
Status ReplaceFile(Dos& dos, std::string_view fresh, std::string_view target, std::string_view aside);

}  // namespace bvx

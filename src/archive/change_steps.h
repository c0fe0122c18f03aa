// The steps that settle a journalled change one way or the other, taken by
// the change itself and by the recovery of an interrupted one. Each step is
// idempotent: one cut short by a crash is simply taken again by the next
// start, and each syncs what it did before it returns, so the journal that
// asked for it may go afterwards.
#pragma once

#include <string>
#include <string_view>

#include "archive/journal_codec.h"
#include "archive/status.h"

namespace bvx {

class Dos;

// Before the commit point: cuts every appended file back to its length
// before the change (deletes one the change created) and deletes the staged
// replacements. WriteFailed with the DOS error when a file could not be cut
// or deleted; the others are still settled.
Status UndoChange(Dos& dos, std::string_view base, const ChangePlan& plan);

// After the commit point: every staged replacement still there takes its
// target's name in one step (one already gone has done so), every target
// to be deleted goes. WriteFailed when a replacement or deletion failed.
Status CompleteChange(Dos& dos, std::string_view base, const ChangePlan& plan);

// Every file of the set still named `base` moves to `newName` in the same
// directory (one already moved is skipped). WriteFailed when a file could
// not be moved; the others are still moved.
Status CompleteRename(Dos& dos, std::string_view base, std::string_view newName);

// The directory part of a database name, up to and including its last ':',
// '\' or '/' ("" for a name in the current directory).
std::string_view DirectoryPrefix(std::string_view base);

}  // namespace bvx

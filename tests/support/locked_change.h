// A database's change lock taken as the main menu takes it, for tests that
// run a changing function without the menu. The lock (and the journal
// beside the database) goes with the object.
#pragma once

#include <string_view>

#include "archive/database_change.h"

namespace bvx::test {

struct LockedChange {
  LockedChange(Dos& dos, std::string_view base) : change(dos, base) {
    JournalHolder holder;
    locked = change.Lock({}, holder) == DatabaseChange::LockResult::kTaken;
  }

  DatabaseChange change;
  bool locked = false;
};

}  // namespace bvx::test

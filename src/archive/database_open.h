// Opening a database for use while a change may run beside it. A reader
// first recovers what an interrupted change left in the directory, then
// holds the directory's install lock shared while it opens its files (a
// change puts its new files in place only under the exclusive lock, so the
// files opened are all of one state), and trusts of the files a live change
// appends to only the lengths that change recorded before its first write.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "archive/damage_check.h"
#include "archive/file_set.h"
#include "dos/dos_file_lock.h"

namespace bvx {

class Dos;

class ReadSnapshot {
 public:
  // Recovers the directory of `base` (path and base name), then takes the
  // shared install lock (waiting while a change installs its files).
  ReadSnapshot(Dos& dos, std::string_view base);
  ReadSnapshot(const ReadSnapshot&) = delete;
  ReadSnapshot& operator=(const ReadSnapshot&) = delete;

  // The length of `file` to trust when the open file is `size` bytes long;
  // measure the files before asking. Reads the journal at the first call.
  uint32_t Trusted(DbFile file, uint32_t size);
  // Gives the lock back once every file is open; the open files stay as
  // they were, whatever a change does afterwards.
  void Release() { installing_.Release(); }

 private:
  Dos& dos_;
  std::string base_;
  DosFileLock installing_;
  bool journalRead_ = false;
  std::array<std::optional<uint32_t>, 10> limit_;
};

// Opens every file of the database `base` that exists (through a
// ReadSnapshot), checks them with FindDamage and closes them. Used before a
// function works on a database; the query checks the files it keeps open.
DamageFinding CheckBeforeUse(Dos& dos, std::string_view base);

}  // namespace bvx

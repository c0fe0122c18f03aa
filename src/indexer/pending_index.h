// A run's new word index on its way into the database, undoable until the
// run is complete. For an existing database the merged files are first
// brought next to the database (renamed, or copied when WorkDir lies on
// another drive), then the old ".$WX", ".$WB", ".$WT" and the prefix table
// ".$MX" are renamed aside and the new files take their names; the old
// files are deleted only by Commit(), and Rollback() puts them back. So a
// failure anywhere up to the last step of a run (prefix table, order
// files) leaves the database's index as it was and matching its catalog.
// For a new database Rollback() deletes the index files it made.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "archive/status.h"
#include "dos/dos.h"

namespace bvx {

class PendingIndex {
 public:
  PendingIndex(Dos& dos, std::string_view base);
  PendingIndex(const PendingIndex&) = delete;
  PendingIndex& operator=(const PendingIndex&) = delete;

  // A new database: its word files and prefix table are the run's own.
  void MarkNewDatabase() { newDatabase_ = true; }

  // Takes back what a run stopped half-way (a crash, a power cut) left
  // aside: an old file whose name is free again gets it back, and stale
  // staged or aside files are deleted. Run before the old index is read.
  void Recover();

  // Puts the merged record, reference and text files (paths in that order)
  // in place of the database's. On success they are gone from `merged`.
  // On failure nothing of the database has changed; the merged files are
  // still there unless they were copied half-way (then deleted).
  Status Install(const std::array<std::string, 3>& merged);

  // Keeps the new index: deletes what was kept aside.
  void Commit();
  // Drops the new index: the database's old files come back (a new
  // database loses its word files and prefix table).
  void Rollback();

 private:
  void RestoreOld();

  Dos& dos_;
  std::string base_;
  bool newDatabase_ = false;
  bool installed_ = false;
  std::array<std::string, 4> target_;  // ".$WX", ".$WB", ".$WT", ".$MX"
  std::array<std::string, 4> staged_;
  std::array<std::string, 4> aside_;
  std::array<bool, 4> movedAside_ = {false, false, false, false};
};

// Copies `from` to `to` (created or truncated) in pieces of 32000 bytes,
// checking every write; a failed copy deletes `to`.
Status CopyFile(Dos& dos, std::string_view from, std::string_view to);

}  // namespace bvx

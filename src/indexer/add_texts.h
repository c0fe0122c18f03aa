// Adding texts: the main-menu function that reads the files listed in the
// selection file "$$ZWLIST" into a database (creating it when it is new),
// indexes their words and merges them into the database's index, showing
// the run through an AddTextsView.
//
// The database is changed only as a whole, through one change of its
// journal (archive/database_change.h): documents are appended, the new word
// index, prefix table and order files are written as staged files, and the
// commit puts them in place. A failure anywhere (a full disk, a file that
// changes while it is read, an interrupting signal) undoes the change, and
// a crash or power cut is undone or completed by the next start; a new
// database disappears again.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "archive/database_change.h"
#include "dos/system.h"
#include "indexer/add_texts_view.h"

namespace bvx {

struct AddTextsRequest {
  std::string_view database;  // path and base name, no extension
  bool newDatabase = false;   // the name was just given: create the files
  std::string_view comment;   // at most 42 characters, may be empty
  // The database's change lock as the main menu took it; without one the
  // run takes it itself (and is refused when another program holds it).
  DatabaseChange* change = nullptr;
  // The files to add (DOS paths) in this order; empty: the selection file
  // lists them. A run given its files leaves the selection file alone.
  std::span<const std::string> files = {};
};

struct AddTextsResult {
  int error = 0;                // 0, or 99 after a write or read failure
  bool refused = false;         // another run uses this directory or database; nothing was done
  bool added = false;           // the final message said the texts were added
  uint32_t documentsAdded = 0;  // catalog records written (and kept)
  int64_t wordsCounted = 0;
};

// The selection file the picker writes and this function reads.
inline constexpr std::string_view kAddTextsSelectionFile = "$$ZWLIST";
// Held (flock) for the whole run in the current directory.
inline constexpr std::string_view kAddTextsLockFile = "$$INDEX.LCK";

// Runs one adding run; the view waits for a key after the final message.
// A selection file read is deleted at the end of the list.
AddTextsResult AddTexts(System& system, AddTextsView& view, const AddTextsRequest& request);

}  // namespace bvx

// Adding texts: the main-menu function that reads the files listed in the
// selection file "$$ZWLIST" into a database (creating it when it is new),
// indexes their words and merges them into the database's index, showing
// the run through an AddTextsView.
//
// The database is changed only as a whole: a failure anywhere (a full disk,
// a file that changes while it is read, an interrupting signal) puts the
// catalog, text store, line index, word index, prefix table and order files
// back as they were before the run, and a new database disappears again.
#pragma once

#include <cstdint>
#include <string_view>

#include "dos/system.h"
#include "indexer/add_texts_view.h"

namespace bvx {

struct AddTextsRequest {
  std::string_view database;  // path and base name, no extension
  bool newDatabase = false;   // the name was just given: create the files
  std::string_view comment;   // at most 42 characters, may be empty
};

struct AddTextsResult {
  int error = 0;                // 0, or 99 after a write or read failure
  bool refused = false;         // another run uses this directory; nothing was done
  bool added = false;           // the final message said the texts were added
  uint32_t documentsAdded = 0;  // catalog records written (and kept)
  int64_t wordsCounted = 0;
};

// The selection file the picker writes and this function reads.
inline constexpr std::string_view kAddTextsSelectionFile = "$$ZWLIST";
// Held (flock) for the whole run in the current directory.
inline constexpr std::string_view kAddTextsLockFile = "$$INDEX.LCK";

// Runs one adding run; the view waits for a key after the final message.
// The selection file is deleted at the end of the list.
AddTextsResult AddTexts(System& system, AddTextsView& view, const AddTextsRequest& request);

}  // namespace bvx

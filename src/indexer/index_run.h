// The end of an indexing run, after the last document: sort and condense
// the run's words, build the run's index, merge it into the database's
// index (existing database), rebuild the prefix table. Each step runs only
// while no error is set; add texts builds the order files afterwards.
#pragma once

#include <cstdint>
#include <string_view>

#include "archive/status.h"
#include "indexer/index_build.h"
#include "indexer/index_log.h"
#include "indexer/pending_index.h"
#include "indexer/word_sort.h"
#include "dos/dos.h"
#include "dos/system.h"

namespace bvx {

// What the reading of the documents leaves for the index steps.
struct IndexRunInput {
  bool newDatabase = true;
  // Database header as read at the start of the run (0 for a new database):
  // its maximum word length, and byte 1 (name display mode and export
  // protection) to carry over.
  int headerMaxWordLength = 0;
  uint8_t headerByte1 = 0;
  bool anyTableOverflowed = false;  // WordExtractor::AnyTableOverflowed()
};

struct IndexRunOutcome {
  SortResult sort;
  int64_t condensedRecords = 0;  // (word, document) pairs indexed
  uint32_t wordCount = 0;        // words of the database's index afterwards
  int maxWordLength = 0;         // the index's maximum word length ("Maximale Wortlänge: %d")
};

// Runs the steps on the bucket files WORK_1..WORK_6 (closed) of the current
// directory for the database `base`. Ok, or the failure of the step that
// failed; then no work file of the run is left, and the database's word
// files and prefix table are as before the run (a new database's are
// deleted).
//
// With `pending`, a successful run leaves the old index kept aside, for
// the caller to Commit() once its own last steps (the order files) are
// done, or to Rollback() when they fail. Without it the new index is
// committed at once.
Status FinishIndexRun(Dos& dos, WorkMemory memory, std::string_view base, const IndexRunInput& input, IndexLog& log,
                      IndexRunOutcome& outcome, PendingIndex* pending = nullptr);

}  // namespace bvx

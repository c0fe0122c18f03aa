// The external sort of a run's words: bucket by bucket, WORK_1..WORK_6 are
// sorted in the work memory (spilling full loads into run files
// SORTWK1.TMP..SORTWK8.TMP and merging them) into one file WORTE_S ordered
// by word and document number; then condensing removes repeated
// (word, document) pairs into WORTE_V.
//
// A bucket never exceeds the sort's capacity: when a ninth run file would
// be needed, the eight run files are first merged into one (run 1) and the
// sort goes on, so every word of every bucket reaches the index.
#pragma once

#include <cstdint>

#include "archive/status.h"
#include "indexer/index_log.h"
#include "dos/dos.h"
#include "dos/system.h"

namespace bvx {

struct SortResult {
  int64_t recordsSorted = 0;  // records written to WORTE_S
  int runFilesWritten = 0;    // run files created over all buckets (merges included)
  int runMerges = 0;          // times eight run files were merged into one
};

// Sorts WORK_1..WORK_6 of the current directory into WORTE_S and deletes
// them. Ok, or the first failure: a work file that could not be created,
// written or read back (Damaged for a record that breaks its layout,
// NoMemory for a work memory too small for one record); then no work file
// of the sort is left behind (bucket files, run files and WORTE_S are
// deleted).
Status SortRunWords(Dos& dos, WorkMemory memory, IndexLog& log, SortResult& result);

// Turns WORTE_S into WORTE_V and deletes WORTE_S. When no document's word
// table overflowed, WORTE_S has no repeated pairs and is renamed (nothing
// is shown; `records` is `sortedRecords`). Otherwise it is copied without
// repeated pairs, `records` being the number kept. Ok or the first failure
// (WORTE_V is then deleted too).
Status CondenseRunWords(Dos& dos, bool anyTableOverflowed, int64_t sortedRecords, IndexLog& log, int64_t& records);

}  // namespace bvx

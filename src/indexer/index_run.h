// The end of an indexing run, after the last document: sort and condense
// the run's words, build the run's index, merge it into the database's
// index (existing database), rebuild the prefix table. Each step runs only
// while no error is set; add texts builds the order files afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "archive/file_set.h"
#include "archive/status.h"
#include "indexer/index_build.h"
#include "indexer/index_log.h"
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

// The files a run writes as staged replacements (StagedFileName) beside
// the database, for its change to put in place at the commit.
inline constexpr std::array<DbFile, 4> kStagedIndexFiles = {DbFile::kWordRecords, DbFile::kReferences,
                                                            DbFile::kWordTexts, DbFile::kPrefixTable};

// Runs the steps on the bucket files WORK_1..WORK_6 (closed) of the current
// directory for the database `base`, writing the new word index and prefix
// table as the staged files kStagedIndexFiles. Ok, or the failure of the
// step that failed; then no work file and no staged file of the run is
// left. The database's own files are only read.
Status FinishIndexRun(Dos& dos, WorkMemory memory, std::string_view base, const IndexRunInput& input, IndexLog& log,
                      IndexRunOutcome& outcome);

}  // namespace bvx

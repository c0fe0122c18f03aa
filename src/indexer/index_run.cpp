/*
 * Runs the index steps of a run in a fixed order, each only if the status is still ok. Results are
 * handed on through `outcome` and `built`, such as the sorted record count that CondenseRunWords
 * receives.
 */
#include "indexer/index_run.h"

#include <algorithm>

#include "archive/database_header.h"
#include "archive/journal_codec.h"
#include "archive/prefix_table.h"

namespace bvx {

Status FinishIndexRun(Dos& dos, WorkMemory memory, std::string_view base, const IndexRunInput& input, IndexLog& log,
                      IndexRunOutcome& outcome) {
  outcome = IndexRunOutcome{};
  Status status = SortRunWords(dos, memory, log, outcome.sort);
  if (status.ok())
    status = CondenseRunWords(dos, input.anyTableOverflowed, outcome.sort.recordsSorted, log, outcome.condensedRecords);
  IndexResult built;
  if (status.ok()) status = BuildRunIndex(dos, base, input.newDatabase, outcome.condensedRecords, log, built);
  // Overwrites `built`, which then describes the merged index instead of the run's own.
  if (status.ok() && !input.newDatabase) status = MergeRunIndex(dos, base, memory, log, built);

  if (status.ok()) {
    log.Continue("Erstellen Hauptindex ...      %");
    DatabaseHeader written;
    const PrefixTableFiles files{StagedFileName(base, DbFile::kWordRecords), StagedFileName(base, DbFile::kWordTexts),
                                 StagedFileName(base, DbFile::kPrefixTable)};
    // Passes on the larger maximum: 18 from the header and 12 from the new index give 18.
    status = BuildPrefixTable(dos, files, std::max(input.headerMaxWordLength, built.maxWordLength), input.headerByte1,
                              [&log](int v) { log.Percent(v); }, written);
    log.EndLine();
    if (status.ok()) {
      outcome.wordCount = written.wordCount;
      outcome.maxWordLength = written.MaxWordLength();
    }
  }
  if (!status.ok()) {
    // Goes through all four names, since no record is kept of which ones a failed run had created.
    for (const DbFile file : kStagedIndexFiles) dos.DeleteExact(StagedFileName(base, file));
  }
  return status;
}

}  // namespace bvx

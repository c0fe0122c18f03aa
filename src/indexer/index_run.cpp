#include "indexer/index_run.h"

#include <algorithm>
#include <optional>

#include "archive/database_header.h"
#include "archive/prefix_table.h"

namespace bvx {

Status FinishIndexRun(Dos& dos, WorkMemory memory, std::string_view base, const IndexRunInput& input, IndexLog& log,
                      IndexRunOutcome& outcome, PendingIndex* pending) {
  outcome = IndexRunOutcome{};
  std::optional<PendingIndex> own;
  if (pending == nullptr) pending = &own.emplace(dos, base);
  if (input.newDatabase) pending->MarkNewDatabase();
  else pending->Recover();

  Status status = SortRunWords(dos, memory, log, outcome.sort);
  if (status.ok())
    status = CondenseRunWords(dos, input.anyTableOverflowed, outcome.sort.recordsSorted, log, outcome.condensedRecords);
  IndexResult built;
  if (status.ok()) status = BuildRunIndex(dos, base, input.newDatabase, outcome.condensedRecords, log, built);
  if (status.ok() && !input.newDatabase) status = MergeRunIndex(dos, base, memory, *pending, log, built);

  if (status.ok()) {
    log.Continue("Erstellen Hauptindex ...      %");
    DatabaseHeader written;
    status = BuildPrefixTable(dos, base, std::max(input.headerMaxWordLength, built.maxWordLength), input.headerByte1,
                              [&log](int v) { log.Percent(v); }, written);
    log.EndLine();
    if (status.ok()) {
      outcome.wordCount = written.wordCount;
      outcome.maxWordLength = written.MaxWordLength();
    }
  }
  if (!status.ok()) {
    pending->Rollback();
    return status;
  }
  if (own) own->Commit();
  return Status::Ok();
}

}  // namespace bvx

#include "indexer/index_run.h"

#include <algorithm>
#include <optional>

#include "archive/database_header.h"
#include "archive/prefix_table.h"
#include "indexer/word_extractor.h"

namespace bvx {

int FinishIndexRun(Dos& dos, WorkMemory memory, std::string_view base, const IndexRunInput& input, IndexLog& log,
                   IndexRunOutcome& outcome, PendingIndex* pending) {
  outcome = IndexRunOutcome{};
  std::optional<PendingIndex> own;
  if (pending == nullptr) pending = &own.emplace(dos, base);
  if (input.newDatabase) pending->MarkNewDatabase();
  else pending->Recover();

  int error = SortRunWords(dos, memory, log, outcome.sort);
  if (error == kRunOk)
    error = CondenseRunWords(dos, input.anyTableOverflowed, outcome.sort.recordsSorted, log, outcome.condensedRecords);
  IndexResult built;
  if (error == kRunOk) error = BuildRunIndex(dos, base, input.newDatabase, outcome.condensedRecords, log, built);
  if (error == kRunOk && !input.newDatabase) error = MergeRunIndex(dos, base, memory, *pending, log, built);

  if (error == kRunOk) {
    log.Continue("Erstellen Hauptindex ...      %");
    DatabaseHeader written;
    Status s = BuildPrefixTable(dos, base, std::max(input.headerMaxWordLength, built.maxWordLength),
                                input.headerByte1, [&log](int v) { log.Percent(v); }, written);
    log.EndLine();
    if (s.ok()) {
      outcome.wordCount = written.wordCount;
      outcome.maxWordLength = written.MaxWordLength();
    } else {
      error = kRunWriteError;
    }
  }
  if (error != kRunOk) {
    pending->Rollback();
    return error;
  }
  if (own) own->Commit();
  return kRunOk;
}

}  // namespace bvx

// The word index of a run and its merge into the database's index.
//
// BuildRunIndex turns WORTE_V into word records, word texts and reference
// lists: for a new database into its staged "#WX", "#WT", "#WB" beside it
// (archive/database_change.h: the run's change puts them in place at its
// commit), for an existing one into the partial index "$WX", "$WT", "$WB"
// in WorkDir. MergeRunIndex then merges the partial index with the
// database's into the staged files. Every write is checked.
#pragma once

#include <cstdint>
#include <string_view>

#include "archive/status.h"
#include "indexer/index_log.h"
#include "dos/dos.h"
#include "dos/system.h"

namespace bvx {

struct IndexResult {
  uint32_t wordCount = 0;  // word records written
  int maxWordLength = 0;   // longest word written
};

// Reads and deletes WORTE_V (`records` occurrence records, for the
// progress). Ok, or the first failure: a file that could not be opened or
// created, a failed write, a failed read or a damaged record of WORTE_V.
// The files just created are deleted then (an existing database's index is
// never touched by the build).
Status BuildRunIndex(Dos& dos, std::string_view base, bool newDatabase, int64_t records, IndexLog& log,
                     IndexResult& result);

// Merges the partial index in WorkDir into the index of `base`, into the
// staged files beside it. The lists of a word found in both are held in
// the two halves of `memory`. Ok, or the first failure (NoMemory for a pair
// of lists the halves cannot hold, Damaged for an index that breaks its
// layout, or a file operation's): then the staged files are deleted. The
// database's ".$WX", ".$WB" and ".$WT" are only read; the partial files are
// deleted in either case.
Status MergeRunIndex(Dos& dos, std::string_view base, WorkMemory memory, IndexLog& log, IndexResult& result);

}  // namespace bvx

// The word index of a database (word records, word texts, reference
// lists) written anew after documents were removed: one forward pass over
// the words, each reference list renumbered (the removed documents dropped,
// every later number lowered by the removed ones below it), a word whose
// list becomes empty left out. The old files are only read; the new ones
// are written beside them for a change to put in place, with the offsets
// running on without gaps as compacting in place leaves them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "archive/file_set.h"
#include "archive/progress_field.h"
#include "archive/status.h"

namespace bvx {

class Dos;

struct WordCompaction {
  uint32_t wordsKept = 0;
  uint32_t wordsRemoved = 0;
  uint64_t referencesDropped = 0;
  int maxWordLength = 0;  // the longest word kept
  DbFile damagedFile = DbFile::kWordRecords;  // with a Damaged result
};

// Compacts the word index of `base`, whose catalog held `documentCount`
// documents, without the documents `removed` (ascending), into the files
// `targets` (word records, word texts, reference lists; created or
// truncated). Progress counts the words read against `wordTotal` (the
// header's count) and ends with 100. OpenFailed, ReadFailed, WriteFailed,
// or Damaged (result.damagedFile) for a word or list that breaks the
// index's rules: words out of order or outside the text file, a list
// outside the reference file, empty, unordered or naming a document beyond
// the catalog.
Status CompactWordIndex(Dos& dos, std::string_view base, const std::array<std::string, 3>& targets,
                        std::span<const uint16_t> removed, uint32_t documentCount, uint32_t wordTotal,
                        const ProgressFn& show, WordCompaction& result);

}  // namespace bvx

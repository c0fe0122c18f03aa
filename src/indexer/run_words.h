// The words of one indexing run while its documents are read: the six
// bucket files and the word extraction behind one object, fed line by
// line with the lines as the document readers yield them.
//
//   RunWords words(dos, tableMemory);
//   words.Create();                                  // WORK_1..WORK_6
//   per document: words.StartDocument(number, kind);
//                 per line: words.AddLine(reader.Line());
//                 words.EndDocument();
//   words.Close();                                   // then FinishIndexRun
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "indexer/bucket_files.h"
#include "indexer/word_extractor.h"
#include "dos/dos.h"
#include "dos/system.h"

namespace bvx {

class RunWords {
 public:
  // The document word table lives in `tableMemory`; `utf8Lines` as for
  // MakePlainText.
  RunWords(Dos& dos, WorkMemory tableMemory, bool utf8Lines = true);

  // Creates the bucket files empty; OpenFailed when one could not be created.
  Status Create();

  void StartDocument(uint32_t documentNumber, int kind);
  // Cuts a stored line (as read, before coding) into words: its plain text
  // is extracted when it is not empty. Ok, or WriteFailed from a bucket.
  Status AddLine(std::span<const uint8_t> line);
  // Ends the document (a hyphenated last word is stored). Ok or WriteFailed.
  Status EndDocument();

  // Flushes and closes the bucket files. Ok, or the first write or close
  // failure; then the bucket files are deleted.
  Status Close();
  // An aborted run: the bucket files are closed and deleted.
  void Abort();

  const RunStatistics& Statistics() const { return extractor_.Statistics(); }
  int64_t DocumentWords() const { return extractor_.DocumentWords(); }
  bool AnyTableOverflowed() const { return extractor_.AnyTableOverflowed(); }

 private:
  BucketFiles buckets_;
  WordExtractor extractor_;
  int kind_ = kKindAscii;
  bool utf8Lines_;
  std::vector<uint8_t> plain_;
};

}  // namespace bvx

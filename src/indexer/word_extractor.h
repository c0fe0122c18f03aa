// Word extraction of an indexing run: every word the tokeniser yields is
// counted, looked up in the document's word table and, when new to the
// document, written as an occurrence record to its bucket. Keeps the
// run's three statistics and whether any document's table overflowed.
#pragma once

#include <cstdint>
#include <span>

#include "archive/document_kind.h"
#include "archive/status.h"
#include "indexer/document_word_table.h"
#include "indexer/word_scanner.h"
#include "dos/system.h"

namespace bvx {

// Where occurrence records go: the six bucket files in a run, memory in tests.
class OccurrenceSink {
 public:
  virtual ~OccurrenceSink() = default;
  // WriteFailed (or the first failure of the sink) when the record could not be written.
  virtual Status Write(int bucket, std::span<const uint8_t> record) = 0;
};

struct RunStatistics {
  int64_t wordsCounted = 0;    // words that reached the bucket test with a bucket
  int64_t recordsWritten = 0;  // occurrence records written
  int longestWord = 0;         // longest word written
};

class WordExtractor : private WordConsumer {
 public:
  // The document word table takes the whole of `tableMemory`.
  WordExtractor(WorkMemory tableMemory, OccurrenceSink& sink);

  // A new document with its number (the documents in the catalog before it).
  void StartDocument(uint32_t documentNumber, int kind);

  // Extracts the words of one non-empty plain-text line. Ok, or the sink's
  // failure once a record could not be written (the document and the run
  // end there; later calls write nothing and return that failure again).
  Status ExtractLine(std::span<const uint8_t> plainText);

  // After the document's last line: a hyphenated word still waiting for
  // its continuation is stored on its own. Ok or the sink's failure.
  Status FinishDocument();

  const RunStatistics& Statistics() const { return stats_; }
  int64_t DocumentWords() const { return documentWords_; }
  bool AnyTableOverflowed() const { return overflowed_; }

 private:
  bool Word(std::span<const uint8_t> word, int bucket) override;

  DocumentWordTable table_;
  OccurrenceSink& sink_;
  WordScanner scanner_;
  RunStatistics stats_;
  uint32_t document_ = 0;
  int64_t documentWords_ = 0;
  bool overflowed_ = false;
  Status status_;  // the first failure of the sink
};

}  // namespace bvx

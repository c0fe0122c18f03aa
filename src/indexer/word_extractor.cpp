/*
 * Turns the words of a document's lines into occurrence records for the sink. ExtractLine hands a
 * line to the scanner, which calls back Word for what it finds, and Word writes a record unless
 * the table already knows the word. The first failure of the sink stays in status_, so later lines
 * are no longer scanned.
 */
#include "indexer/word_extractor.h"

#include "indexer/occurrence_record.h"

namespace bvx {

WordExtractor::WordExtractor(WorkMemory tableMemory, OccurrenceSink& sink) : table_(tableMemory), sink_(sink) {}

void WordExtractor::StartDocument(uint32_t documentNumber, int kind) {
  document_ = documentNumber;
  documentWords_ = 0;
  table_.Clear();
  scanner_.StartDocument(kind);
}

Status WordExtractor::ExtractLine(std::span<const uint8_t> plainText) {
  if (status_.ok()) scanner_.ScanLine(plainText, *this);
  return status_;
}

Status WordExtractor::FinishDocument() {
  if (status_.ok()) scanner_.FinishDocument(*this);
  return status_;
}

bool WordExtractor::Word(std::span<const uint8_t> word, int bucket) {
  ++stats_.wordsCounted;
  ++documentWords_;
  DocumentWordTable::Result found = table_.Add(word);
  if (found == DocumentWordTable::Result::kKnown) return true;
  // The word is still written, perhaps more than once for this document; the flag records that
  // repeated pairs are possible.
  if (found == DocumentWordTable::Result::kFull) overflowed_ = true;
  uint8_t record[kMaxOccurrenceSize];
  uint32_t size = EncodeOccurrence(word, document_, record);
  status_ = sink_.Write(bucket, {record, size});
  if (!status_.ok()) return false;
  ++stats_.recordsWritten;
  if (static_cast<int>(word.size()) > stats_.longestWord) stats_.longestWord = static_cast<int>(word.size());
  return true;
}

}  // namespace bvx

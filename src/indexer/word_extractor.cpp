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

int WordExtractor::ExtractLine(std::span<const uint8_t> plainText) {
  if (failed_) return kRunWriteError;
  scanner_.ScanLine(plainText, *this);
  return failed_ ? kRunWriteError : kRunOk;
}

int WordExtractor::FinishDocument() {
  if (failed_) return kRunWriteError;
  scanner_.FinishDocument(*this);
  return failed_ ? kRunWriteError : kRunOk;
}

bool WordExtractor::Word(std::span<const uint8_t> word, int bucket) {
  ++stats_.wordsCounted;
  ++documentWords_;
  DocumentWordTable::Result found = table_.Add(word);
  if (found == DocumentWordTable::Result::kKnown) return true;
  if (found == DocumentWordTable::Result::kFull) overflowed_ = true;
  uint8_t record[kMaxOccurrenceSize];
  uint32_t size = EncodeOccurrence(word, document_, record);
  if (!sink_.Write(bucket, {record, size})) {
    failed_ = true;
    return false;
  }
  ++stats_.recordsWritten;
  if (static_cast<int>(word.size()) > stats_.longestWord) stats_.longestWord = static_cast<int>(word.size());
  return true;
}

}  // namespace bvx

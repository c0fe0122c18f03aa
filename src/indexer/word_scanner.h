// The tokeniser: cuts one plain-text line into words the way the index
// expects them (dates kept whole, numbers with their points, hyphenated
// line ends joined with the next word, stray joiners trimmed, at most 50
// bytes, case folded) and tells the consumer each word that has a bucket.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "archive/document_kind.h"
#include "archive/word_record.h"

namespace bvx {

inline constexpr int kBucketCount = 6;

// 1 letter, 2 digit, 3 joiner, 0 separator. 1Ch is a joiner in TARVO
// documents only.
int CharClass(uint8_t byte, int kind);

// A-Z to a-z and the three upper-case umlauts to their lower-case forms.
uint8_t FoldCase(uint8_t byte);

// The bucket 1..6 of a folded word by its first byte, 0 for none.
int BucketOf(uint8_t firstByte);

class WordConsumer {
 public:
  virtual ~WordConsumer() = default;
  // A folded word of 1..50 bytes with its bucket. False stops the line.
  virtual bool Word(std::span<const uint8_t> word, int bucket) = 0;
};

class WordScanner {
 public:
  // A new document: the carried part of a hyphenated line end is dropped.
  void StartDocument(int kind);

  // Cuts `plainText` (ending at its size or at a NUL) into words. False
  // when the consumer stopped it.
  bool ScanLine(std::span<const uint8_t> plainText, WordConsumer& consumer);

  // The end of the document: a carried part no later word joined is taken
  // as a word of its own (without its hyphen), so a document that ends in
  // a hyphenated word still finds it. False when the consumer stopped.
  bool FinishDocument(WordConsumer& consumer);

 private:
  bool Process(std::span<const uint8_t> token, uint8_t following, bool isDate, WordConsumer& consumer);

  int kind_ = kKindAscii;
  std::string carried_;
  std::string word_;
};

}  // namespace bvx

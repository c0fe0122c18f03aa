// The occurrence record of the bucket files, run files, WORTE_S and
// WORTE_V: word length L (1..50), the 32-bit document number, the word.
#pragma once

#include <cstdint>
#include <span>

#include "indexer/byte_reader.h"
#include "indexer/word_scanner.h"

namespace bvx {

inline constexpr uint32_t kOccurrenceHeaderSize = 5;
inline constexpr uint32_t kMaxOccurrenceSize = kOccurrenceHeaderSize + kMaxWordLength;

struct Occurrence {
  uint8_t length = 0;
  uint32_t document = 0;
  uint8_t word[kMaxWordLength] = {};

  std::span<const uint8_t> Word() const { return {word, length}; }
};

// Encodes into `out` (at least 5 + word length bytes); returns the size.
uint32_t EncodeOccurrence(std::span<const uint8_t> word, uint32_t document, uint8_t* out);

enum class ReadResult { kRecord, kEnd, kDamaged };

// The next record of a work file. kDamaged for a length outside 1..50, a
// record cut off by the end of the file, or a failed read.
ReadResult ReadOccurrence(ByteReader& reader, Occurrence& record);

// Word (unsigned bytes, a word that begins the other first), then document
// number as a signed 32-bit value.
int CompareOccurrences(std::span<const uint8_t> wordA, uint32_t documentA, std::span<const uint8_t> wordB,
                       uint32_t documentB);

}  // namespace bvx

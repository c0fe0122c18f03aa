/*
 * Packs a word and its document number into the byte form of the work files, reads that form back
 * through a ByteReader, and orders two such records. Writer and reader rely on the same layout, so
 * a change to one needs the same change in the other. Reading has a quick path over buffered bytes
 * and a slow one that also sorts out ends and damage.
 */
#include "indexer/occurrence_record.h"

#include <algorithm>
#include <cstring>

namespace bvx {

uint32_t EncodeOccurrence(std::span<const uint8_t> word, uint32_t document, uint8_t* out) {
  // The length gets one byte and is not checked, so the caller must keep to 1..kMaxWordLength.
  // Document 0x01020304 follows as 04 03 02 01.
  out[0] = static_cast<uint8_t>(word.size());
  out[1] = static_cast<uint8_t>(document);
  out[2] = static_cast<uint8_t>(document >> 8);
  out[3] = static_cast<uint8_t>(document >> 16);
  out[4] = static_cast<uint8_t>(document >> 24);
  std::memcpy(out + kOccurrenceHeaderSize, word.data(), word.size());
  return kOccurrenceHeaderSize + static_cast<uint32_t>(word.size());
}

ReadResult ReadOccurrence(ByteReader& reader, Occurrence& record) {
  // Nearly every record lies whole in the reader's buffer: read in place.
  const std::span<const uint8_t> ahead = reader.Buffered();
  // Nothing has been consumed if this test fails, so the slow path starts at the same record.
  if (ahead.size() >= kOccurrenceHeaderSize && ahead[0] >= 1 && ahead[0] <= kMaxWordLength &&
      ahead.size() >= kOccurrenceHeaderSize + ahead[0]) {
    record.length = ahead[0];
    // The top byte is widened before its shift, since as an int it could reach the sign bit.
    record.document = static_cast<uint32_t>(ahead[1] | ahead[2] << 8 | ahead[3] << 16) |
                      static_cast<uint32_t>(ahead[4]) << 24;
    std::memcpy(record.word, ahead.data() + kOccurrenceHeaderSize, record.length);
    reader.Take(kOccurrenceHeaderSize + record.length);
    return ReadResult::kRecord;
  }
  int length = reader.Next();
  // Only a file that stops before a length byte ends regularly; any later shortage is damage.
  if (length < 0) return reader.Failed() ? ReadResult::kDamaged : ReadResult::kEnd;
  if (length == 0 || length > kMaxWordLength) return ReadResult::kDamaged;
  uint8_t number[4];
  if (reader.ReadBlock(number, 4) != 4) return ReadResult::kDamaged;
  record.length = static_cast<uint8_t>(length);
  record.document = static_cast<uint32_t>(number[0] | number[1] << 8 | number[2] << 16) |
                    static_cast<uint32_t>(number[3]) << 24;
  if (reader.ReadBlock(record.word, record.length) != record.length) return ReadResult::kDamaged;
  return ReadResult::kRecord;
}

namespace {

int CompareWordBytes(std::span<const uint8_t> a, std::span<const uint8_t> b) {
  size_t common = std::min(a.size(), b.size());
  int c = common > 0 ? std::memcmp(a.data(), b.data(), common) : 0;
  if (c != 0) return c < 0 ? -1 : 1;
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace

int CompareOccurrences(std::span<const uint8_t> wordA, uint32_t documentA, std::span<const uint8_t> wordB,
                       uint32_t documentB) {
  int c = CompareWordBytes(wordA, wordB);
  if (c != 0) return c;
  // Document 0xFFFFFFFF counts as -1 and sorts before 0. SortArea gets the same order by turning
  // over the sign bit, so the two must stay in step.
  int32_t a = static_cast<int32_t>(documentA);
  int32_t b = static_cast<int32_t>(documentB);
  return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace bvx

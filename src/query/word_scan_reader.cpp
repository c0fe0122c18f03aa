/*
 * Turns a record number into a file offset, decodes the record there and follows its text offset
 * into the second file. Sizes taken at construction bound both reads, so the reader expects files
 * that do not change while it is in use.
 */
#include "query/word_scan_reader.h"

#include "dos/byte_order.h"
#include "archive/word_record.h"
#include "query/query_database.h"

namespace bvx {
namespace {

// Records are read in whole records per buffer; texts follow their records
// in the same order, so both buffers advance together.
constexpr size_t kRecordBuffer = kWordRecordSize * 2900;
constexpr size_t kTextBuffer = 16384;

}  // namespace

WordScanReader::WordScanReader(Dos& dos, const QueryDatabase& database)
    : records_(dos, database.Handle(DbFile::kWordRecords), 0, kRecordBuffer),
      texts_(dos, database.Handle(DbFile::kWordTexts), 0, kTextBuffer),
      recordFileSize_(database.Size(DbFile::kWordRecords)),
      textFileSize_(database.Size(DbFile::kWordTexts)) {}

bool WordScanReader::ReadWordRecord(uint32_t number, CurrentWord& word) {
  // Formed in 64 bits so that a huge number fails the size test instead of wrapping round to a
  // valid offset.
  const int64_t at = int64_t{number} * kWordRecordSize;
  if (at + kWordRecordSize > recordFileSize_) return false;
  uint8_t bytes[kWordRecordSize];
  records_.Seek(static_cast<uint32_t>(at));
  if (records_.Read(bytes, sizeof bytes) != sizeof bytes) return false;
  const WordRecord record = DecodeWordRecord(bytes);
  // Must come before the text is read: the length limit is also the size of the stack buffer.
  if (record.length < 1 || record.length > kMaxWordLength ||
      int64_t{record.textOffset} + record.length > textFileSize_)
    return false;
  char text[kMaxWordLength];
  texts_.Seek(record.textOffset);
  if (texts_.Read(text, record.length) != record.length) return false;
  // Assigned only after both reads succeeded, which leaves the caller's word untouched on failure.
  word.referenceOffset = record.referenceOffset;
  word.textOffset = record.textOffset;
  word.referenceCount = record.referenceCount;
  word.text.assign(text, record.length);
  return true;
}

}  // namespace bvx

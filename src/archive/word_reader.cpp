/*
 * Reads word records in file order, fetches each text at the offset its record gives, and stops
 * for good at the end or at the first failure.
 */
#include "archive/word_reader.h"

namespace bvx {

WordReader::WordReader(Dos& dos, int recordHandle, int textHandle, uint32_t recordFileSize, uint32_t textFileSize)
    : records_(dos, recordHandle, 0, 11 * 2900),
      texts_(dos, textHandle, 0, 16384),
      recordCount_(recordFileSize / kWordRecordSize),
      textFileSize_(textFileSize) {}

Status WordReader::Next(Word& word) {
  // Set first, so that the end and every failure hand back kEndWordText rather than the previous
  // word.
  word.record = {};
  word.text = kEndWordText;
  if (atEnd_ || wordsRead_ >= recordCount_) {
    atEnd_ = true;
    return Status::Ok();
  }
  uint8_t bytes[kWordRecordSize];
  if (records_.Read(bytes, sizeof bytes) != sizeof bytes) {
    atEnd_ = true;
    return records_.status().ok() ? Status::ReadFailed() : records_.status();
  }
  const WordRecord record = DecodeWordRecord(bytes);
  // The offset is tested before it is subtracted, which therefore cannot wrap: with 100 text
  // bytes, offset 98 leaves 2, too few for length 5.
  if (record.length < 1 || record.length > kMaxWordLength || record.textOffset > textFileSize_ ||
      record.length > textFileSize_ - record.textOffset) {
    atEnd_ = true;
    return Status::Damaged();
  }
  std::string text(record.length, '\0');
  texts_.Seek(record.textOffset);
  if (texts_.Read(text.data(), record.length) != record.length) {
    atEnd_ = true;
    return texts_.status().ok() ? Status::ReadFailed() : texts_.status();
  }
  word.record = record;
  word.text = std::move(text);
  ++wordsRead_;
  return Status::Ok();
}

}  // namespace bvx

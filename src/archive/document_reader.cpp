/*
 * Reads a document's lines from the text store in either direction, using the lengths stored in
 * each line header. Open checks the catalog record against the file sizes and sets the limits that
 * later reads keep to. After that the line number, its offset and the previous line's length form
 * one position that SeekLine, Next and Previous move together. Reading the Word tail also moves
 * it, to the end of the lines.
 */
#include "archive/document_reader.h"

#include "archive/line_index.h"
#include "archive/run_length.h"
#include "archive/text_store.h"
#include "dos/dos.h"

namespace bvx {

DocumentReader::DocumentReader(Dos& dos, int textHandle, int indexHandle)
    : dos_(dos), indexHandle_(indexHandle), text_(dos, textHandle, 0, 16384) {
  const int64_t textSize = FileSizeOf(dos, textHandle);
  const int64_t indexSize = FileSizeOf(dos, indexHandle);
  textSize_ = textSize < 0 ? 0 : static_cast<uint32_t>(textSize);
  indexSize_ = indexSize < 0 ? 0 : static_cast<uint32_t>(indexSize);
}

Status DocumentReader::Open(const CatalogRecord& record) {
  open_ = false;
  record_ = record;
  const uint64_t end = uint64_t{record.dataOffset} + record.stretchLength;
  // Dividing by the line header size bounds the line count, as even an empty line takes a header:
  // with 24-bit headers, 30 bytes hold at most 10 lines.
  if (record.headerLength < 0 || end > textSize_ ||
      record.firstLineOffset != uint64_t{record.dataOffset} + static_cast<uint16_t>(record.headerLength) ||
      record.firstLineOffset > end || record.lineCount > (end - record.firstLineOffset) / kLineHeaderSize) {
    return Status::Damaged();
  }
  if (const Status s = ReadLineIndexEntries(dos_, indexHandle_, record, indexSize_, entries_); !s.ok()) return s;
  if (entries_.size() < IndexEntriesFor(record.lineCount)) return Status::Damaged();
  for (const uint32_t e : entries_) {
    if (e < record.firstLineOffset || e >= end) return Status::Damaged();
  }
  stretchEnd_ = static_cast<uint32_t>(end);
  open_ = true;
  line_ = 0;
  offset_ = record.firstLineOffset;
  previousLength_ = 0;
  return Status::Ok();
}

Status DocumentReader::ReadAt(uint32_t offset, void* data, size_t n) {
  // Subtracting after the first test avoids the overflow that offset + n could have.
  if (offset > stretchEnd_ || n > stretchEnd_ - offset) return Status::Damaged();
  text_.Seek(offset);
  if (text_.Read(data, n) != n) return text_.status().ok() ? Status::ReadFailed() : text_.status();
  return Status::Ok();
}

Status DocumentReader::ReadHeaderAt(uint32_t offset, LineHeader& header) {
  uint8_t bytes[kLineHeaderSize];
  if (const Status s = ReadAt(offset, bytes, sizeof bytes); !s.ok()) return s;
  header = DecodeLineHeader(bytes);
  return Status::Ok();
}

Status DocumentReader::SeekLine(uint32_t k) {
  if (!open_ || k > record_.lineCount) return Status::Damaged();
  uint32_t entry = k / kLinesPerIndexEntry;
  if (k == record_.lineCount && entry == entries_.size() && entry > 0) --entry;  // the end of a full last block
  line_ = 0;
  offset_ = record_.firstLineOffset;
  previousLength_ = 0;
  if (record_.lineCount > 0) {
    LineHeader header;
    line_ = entry * kLinesPerIndexEntry;
    offset_ = entries_[entry];
    if (const Status s = ReadHeaderAt(offset_, header); !s.ok()) return s;
    // After a jump into the middle the preceding line has not been read, so the length expected of
    // it comes from this header.
    previousLength_ = line_ == 0 ? 0 : header.previousLength;
    if (line_ == 0 && (offset_ != record_.firstLineOffset || header.previousLength != 0)) return Status::Damaged();
  }
  StoredLine skipped;
  while (line_ < k) {
    if (const Status s = Next(skipped); !s.ok()) return s;
  }
  return Status::Ok();
}

Status DocumentReader::Next(StoredLine& line) {
  if (!open_ || AtEnd()) return Status::Damaged();
  LineHeader header;
  if (const Status s = ReadHeaderAt(offset_, header); !s.ok()) return s;
  // Ties neighbouring lines together: each header must repeat the body length of the line before
  // it.
  if (header.previousLength != previousLength_) return Status::Damaged();
  line.offset = offset_;
  line.header = header;
  line.body.resize(header.length);
  if (const Status s = ReadAt(offset_ + kLineHeaderSize, line.body.data(), header.length); !s.ok()) return s;
  offset_ += kLineHeaderSize + header.length;
  previousLength_ = header.length;
  ++line_;
  return Status::Ok();
}

Status DocumentReader::Previous(StoredLine& line) {
  if (!open_ || AtStart()) return Status::Damaged();
  const uint32_t step = kLineHeaderSize + previousLength_;
  if (offset_ < record_.firstLineOffset + step) return Status::Damaged();
  const uint32_t at = offset_ - step;
  LineHeader header;
  if (const Status s = ReadHeaderAt(at, header); !s.ok()) return s;
  if (header.length != previousLength_ || (line_ == 1) != (at == record_.firstLineOffset)) return Status::Damaged();
  line.offset = at;
  line.header = header;
  line.body.resize(header.length);
  if (const Status s = ReadAt(at + kLineHeaderSize, line.body.data(), header.length); !s.ok()) return s;
  // The position changes only after both reads succeed, so a failure leaves the reader where it
  // was.
  offset_ = at;
  previousLength_ = header.previousLength;
  --line_;
  return Status::Ok();
}

Status DocumentReader::ReadHeader(std::vector<uint8_t>& header) {
  header.clear();
  if (!open_) return Status::Damaged();
  header.resize(static_cast<uint16_t>(record_.headerLength));
  return ReadAt(record_.dataOffset, header.data(), header.size());
}

Status DocumentReader::ReadWordTail(std::vector<uint8_t>& tail) {
  tail.clear();
  if (const Status s = SeekLine(record_.lineCount); !s.ok()) return s;
  uint32_t at = offset_;
  std::vector<uint8_t> chunk;
  std::vector<uint8_t> unpacked;
  for (;;) {
    uint8_t lengthBytes[2];
    if (const Status s = ReadAt(at, lengthBytes, 2); !s.ok()) return s;
    const uint16_t length = static_cast<uint16_t>(lengthBytes[0] | lengthBytes[1] << 8);
    at += 2;
    // A zero length is the end mark. Without one, the advancing offset reaches the stretch end and
    // ReadAt returns Damaged.
    if (length == 0) return Status::Ok();
    chunk.resize(length);
    if (const Status s = ReadAt(at, chunk.data(), length); !s.ok()) return s;
    at += length;
    unpacked.clear();
    if (!RunUnpack(chunk.data(), length, unpacked) || unpacked.size() > kWordTailChunk) return Status::Damaged();
    // Chunks are appended as they unpack, so a later failure leaves the earlier ones in the
    // caller's vector.
    tail.insert(tail.end(), unpacked.begin(), unpacked.end());
  }
}

}  // namespace bvx

/*
 * Streams one document after another into two append buffers and gathers the figures its catalog
 * record needs. Begin notes both start positions, the add calls move the positions on, and End
 * gets the stretch length from the difference. The buffers and the first failure outlive a
 * document: once a call has failed, later adds write nothing, whatever document they belong to.
 */
#include "archive/text_store.h"

#include "archive/document_kind.h"
#include "archive/line_index.h"
#include "archive/line_record.h"
#include "archive/run_length.h"

namespace bvx {
namespace {

// The catalog record takes the header length and the index entry count as int16_t, so both limits
// rest on 32767.
constexpr uint32_t kMaxStoredHeader = 32767;
constexpr uint32_t kMaxLineRecords = 32767 * kLinesPerIndexEntry;

}  // namespace

DocumentWriter::DocumentWriter(Dos& dos, int textHandle, int indexHandle, uint32_t textOffset, uint32_t indexOffset)
    : text_(dos, textHandle, textOffset), index_(dos, indexHandle, indexOffset, 4096) {}

void DocumentWriter::Fail(const Status& s) {
  if (status_.ok() && !s.ok()) status_ = s;
}

void DocumentWriter::Begin(uint16_t typeWord) {
  typeWord_ = typeWord;
  dataOffset_ = text_.position();
  indexStart_ = index_.position();
  headerLength_ = 0;
  lineCount_ = 0;
  previousLength_ = 0;
  exact_ = true;
  tail_.clear();
}

void DocumentWriter::AddHeader(const uint8_t* bytes, size_t n) {
  if (!status_.ok()) return;
  if (lineCount_ > 0 || headerLength_ + n > kMaxStoredHeader) return Fail(Status::TooLarge());
  text_.Write(bytes, n);
  headerLength_ += static_cast<uint32_t>(n);
  Fail(text_.status());
}

uint32_t DocumentWriter::AddLine(const uint8_t* line, size_t n) {
  if (!status_.ok()) return 0;
  if (const Status s = PackLine(line, n, typeWord_, packed_); !s.ok()) {
    Fail(s);
    return 0;
  }
  if (lineCount_ + packed_.lengths.size() > kMaxLineRecords) {
    Fail(Status::TooLarge());
    return 0;
  }
  exact_ = exact_ && packed_.exact;
  size_t at = 0;
  for (const uint16_t length : packed_.lengths) {
    // Taken before the header is written, so the entry points at the header of record 0, 64, 128
    // and so on.
    if (lineCount_ % kLinesPerIndexEntry == 0) index_.WriteLe32(text_.position());
    uint8_t header[kLineHeaderSize];
    // Bodies of 10 and 20 bytes at the start of a document get the headers {10, 0} and {20, 10}.
    EncodeLineHeader({length, previousLength_}, header);
    text_.Write(header, kLineHeaderSize);
    text_.Write(packed_.bytes.data() + at, length);
    at += length;
    previousLength_ = length;
    ++lineCount_;
  }
  Fail(text_.status());
  Fail(index_.status());
  return status_.ok() ? static_cast<uint32_t>(packed_.lengths.size()) : 0;
}

void DocumentWriter::AddTail(const uint8_t* bytes, size_t n) {
  while (n > 0 && status_.ok()) {
    // 5000 source bytes make two chunks of 2048; the remaining 904 wait for more bytes or for End.
    const size_t take = std::min<size_t>(n, kWordTailChunk - tail_.size());
    tail_.insert(tail_.end(), bytes, bytes + take);
    bytes += take;
    n -= take;
    if (tail_.size() == kWordTailChunk) FlushTailChunk();
  }
}

void DocumentWriter::FlushTailChunk() {
  // A chunk of length 0 is the end mark, so an empty tail must not write one.
  if (tail_.empty()) return;
  chunk_.clear();
  RunPack(tail_.data(), tail_.size(), chunk_);
  text_.WriteLe16(static_cast<uint16_t>(chunk_.size()));
  text_.Write(chunk_.data(), chunk_.size());
  tail_.clear();
  Fail(text_.status());
}

Status DocumentWriter::End(CatalogRecord& record) {
  if (DocumentKind(typeWord_) == kKindWord) {
    FlushTailChunk();
    text_.WriteLe16(0);
  }
  Fail(text_.status());
  if (!status_.ok()) return status_;
  record.typeWord = typeWord_;
  record.lineCount = lineCount_;
  record.dataOffset = dataOffset_;
  record.headerLength = static_cast<int16_t>(headerLength_);
  record.firstLineOffset = dataOffset_ + headerLength_;
  record.indexEntries = static_cast<int16_t>(IndexEntriesFor(lineCount_));
  record.indexOffset = indexStart_;
  record.stretchLength = text_.position() - dataOffset_;
  return status_;
}

Status DocumentWriter::Flush() {
  Fail(text_.Flush());
  Fail(index_.Flush());
  return status_;
}

// Moves both files back, so the next document overwrites what this one wrote; a failure already
// noted stays.
void DocumentWriter::Discard() {
  text_.Seek(dataOffset_);
  index_.Seek(indexStart_);
  Fail(text_.status());
  Fail(index_.status());
  Begin(typeWord_);
}

}  // namespace bvx

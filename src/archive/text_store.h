// Appends documents to the text store ("$TX") and the line index ("$DB").
// A document's stretch is its stored header, its line records (a 3-byte
// LineHeader and the body each) and, for Word documents, the Word tail:
// chunks of a 2-byte length and the run-length packing of at most 2048
// source bytes, closed by a chunk of length 0. Before line record k, when
// k is a multiple of 64, the record's offset is appended to the line index.
//
// Typical use, per document:
//   writer.Begin(typeWord); writer.AddHeader(...); writer.AddLine(...) ...;
//   writer.AddTail(...) (Word); writer.End(record);
// or writer.Discard() for a document that is skipped after Begin; then,
// after the last document, writer.Flush(). Both files are written through
// buffers that are not emptied per document, so many small documents cost
// few writes. Every write is checked; the first failure sticks and End()
// and Flush() return it.
#pragma once

#include <cstdint>
#include <vector>

#include "archive/catalog_record.h"
#include "archive/file_stream.h"
#include "archive/line_coding.h"
#include "archive/status.h"

namespace bvx {

inline constexpr uint32_t kWordTailChunk = 2048;

class DocumentWriter {
 public:
  // Both files are open for writing; the next document starts at
  // `textOffset` in the text store and `indexOffset` in the line index
  // (their sizes, or where a run has got to). The writer closes nothing.
  DocumentWriter(Dos& dos, int textHandle, int indexHandle, uint32_t textOffset, uint32_t indexOffset);

  // Starts a document whose lines are coded for `typeWord`.
  void Begin(uint16_t typeWord);
  // Appends stored header bytes (may be called several times before the
  // first line). TooLarge when the header would exceed 32767 bytes.
  void AddHeader(const uint8_t* bytes, size_t n);
  // Codes one source line and appends its record(s); a line whose coded
  // form exceeds 4095 bytes takes several records (PackLine). Returns the
  // number of records written (0 after a failure). TooLarge for a TARVO line
  // over 4095 bytes or a document beyond 32767 line index entries.
  uint32_t AddLine(const uint8_t* line, size_t n);
  // Appends Word tail source bytes; chunks of 2048 are packed as they fill.
  void AddTail(const uint8_t* bytes, size_t n);
  // Finishes the document (a Word document gets its last chunk and the
  // end mark) and fills the record's type word, line count, offsets,
  // header length, line index count and stretch length; the other fields
  // are the caller's. Returns the first failure so far.
  Status End(CatalogRecord& record);
  // Writes out what both buffers hold; returns the first failure.
  Status Flush();
  // Forgets the document begun last: the next one starts where it began.
  void Discard();

  // Where the next document starts.
  uint32_t textOffset() const { return text_.position(); }
  uint32_t indexOffset() const { return index_.position(); }
  // Line records of the current document so far.
  uint32_t lineCount() const { return lineCount_; }
  // False once a line of the current document could not be coded to give
  // back exactly its bytes (see PackedLine::exact).
  bool exact() const { return exact_; }
  const Status& status() const { return status_; }

 private:
  void Fail(const Status& s);
  void FlushTailChunk();

  FileWriter text_;
  FileWriter index_;
  Status status_;
  uint16_t typeWord_ = 0;
  uint32_t dataOffset_ = 0;
  uint32_t indexStart_ = 0;
  uint32_t headerLength_ = 0;
  uint32_t lineCount_ = 0;
  uint16_t previousLength_ = 0;
  bool exact_ = true;
  PackedLine packed_;
  std::vector<uint8_t> tail_;
  std::vector<uint8_t> chunk_;
};

}  // namespace bvx

// Reads one stored document back from the text store: its stored header,
// its line records forwards and backwards (through the 24-bit headers),
// line k through the line index, and the Word tail. Every length and offset
// is checked against the document's stretch and the files' sizes first: a
// damaged document gives Damaged, never a read outside its stretch.
#pragma once

#include <cstdint>
#include <vector>

#include "archive/catalog_record.h"
#include "archive/file_stream.h"
#include "archive/line_record.h"
#include "archive/status.h"

namespace bvx {

struct StoredLine {
  uint32_t offset = 0;  // text store offset of the record's header
  LineHeader header;
  std::vector<uint8_t> body;  // header.length stored bytes, still coded
};

class DocumentReader {
 public:
  // Both files are open for reading; the reader closes nothing.
  DocumentReader(Dos& dos, int textHandle, int indexHandle);

  // Selects a document and goes to its first line. Damaged when its
  // stretch, header, first line or line index entries lie outside the
  // files, or its line count cannot fit its stretch.
  Status Open(const CatalogRecord& record);

  // Goes to line record k (0..lineCount; lineCount is the end), starting at
  // line index entry k / 64 and walking at most 63 records.
  Status SeekLine(uint32_t k);
  // Reads the record at the position and moves past it; Damaged at the end
  // or when the record leaves the stretch or its previous length disagrees.
  Status Next(StoredLine& line);
  // Reads the record before the position and moves onto it; Damaged at the
  // start or when the walk back does not land on a record.
  Status Previous(StoredLine& line);

  uint32_t position() const { return line_; }  // number of the record Next() reads
  uint32_t lineCount() const { return record_.lineCount; }
  bool AtEnd() const { return line_ >= record_.lineCount; }
  bool AtStart() const { return line_ == 0; }
  uint16_t typeWord() const { return record_.typeWord; }

  // The stored header (empty when the document has none).
  Status ReadHeader(std::vector<uint8_t>& header);
  // The Word tail, unpacked: the source bytes after the document's text.
  // Damaged when a chunk leaves the stretch, unpacks to more than 2048
  // bytes or is damaged itself, or the end mark is missing.
  Status ReadWordTail(std::vector<uint8_t>& tail);

 private:
  Status ReadAt(uint32_t offset, void* data, size_t n);
  Status ReadHeaderAt(uint32_t offset, LineHeader& header);

  Dos& dos_;
  int indexHandle_;
  FileReader text_;
  uint32_t textSize_ = 0;
  uint32_t indexSize_ = 0;
  CatalogRecord record_;
  std::vector<uint32_t> entries_;
  uint32_t stretchEnd_ = 0;
  bool open_ = false;
  uint32_t line_ = 0;        // record number at offset_
  uint32_t offset_ = 0;      // offset of record line_ (or the end of the last record)
  uint16_t previousLength_ = 0;  // body length of record line_ - 1
};

}  // namespace bvx

// A document read from a damaged text store and line index: input is a
// 129-byte catalog record, the line index and the text store. Every walk
// (forward, backward, through the index, header, Word tail) must stop with
// an error instead of reading outside the data.
#include <cstdint>
#include <vector>

#include "archive/catalog_record.h"
#include "archive/document_reader.h"
#include "archive/line_coding.h"
#include "scratch_drive.h"

using namespace bvx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kCatalogRecordSize) return 0;
  CatalogRecord record = DecodeCatalogRecord(data);
  const fuzz::Pieces p = fuzz::Split(data + kCatalogRecordSize, size - kCatalogRecordSize, 2);
  fuzz::PutFile("F.$DB", p.data[0], p.size[0]);
  fuzz::PutFile("F.$TX", p.data[1], p.size[1]);
  Dos& dos = fuzz::ScratchDos();
  const int tx = dos.Open("C:\\F.$TX", kOpenRead);
  const int db = dos.Open("C:\\F.$DB", kOpenRead);
  {
    DocumentReader reader(dos, tx, db);
    // Keep walks short: clamp the line count the fuzzer may set high.
    if (record.lineCount > 5000) record.lineCount %= 5000;
    if (reader.Open(record).ok()) {
      StoredLine line;
      std::vector<uint8_t> decoded;
      while (!reader.AtEnd() && reader.Next(line).ok()) {
        UnpackLine(line.body.data(), line.body.size(), record.typeWord, decoded);
      }
      while (!reader.AtStart() && reader.Previous(line).ok()) {
      }
      reader.SeekLine(record.lineCount / 2);
      reader.SeekLine(record.lineCount);
      std::vector<uint8_t> bytes;
      reader.ReadHeader(bytes);
      reader.ReadWordTail(bytes);
    }
  }
  dos.Close(tx);
  dos.Close(db);
  return 0;
}

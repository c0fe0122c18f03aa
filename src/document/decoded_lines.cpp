/*
 * Reads a stored document through DocumentReader and decodes each line, keeping the first failure
 * in `damaged_` so that every later call of Next gives false.
 */
#include "document/decoded_lines.h"

#include <vector>

#include "archive/document_kind.h"
#include "document/document_line.h"

namespace bvx {

DecodedLines::DecodedLines(Dos& dos, int textHandle, int indexHandle, const CatalogRecord& record, bool utf8Lines)
    : record_(record), utf8Lines_(utf8Lines), reader_(dos, textHandle, indexHandle) {
  damaged_ = !reader_.Open(record_).ok();
  // The header must be read before the first line, because its layout gives the length at which
  // Next cuts each dBase line.
  if (!damaged_ && IsDbaseKind(DocumentKind(record_.typeWord))) {
    std::vector<uint8_t> header;
    damaged_ = !reader_.ReadHeader(header).ok();
    dbaseLength_ = ReadDbaseLayout(header).lineLength;
  }
}

bool DecodedLines::Next(std::string& text) {
  if (damaged_ || reader_.AtEnd()) return false;
  StoredLine stored;
  if (!reader_.Next(stored).ok()) {
    damaged_ = true;
    return false;
  }
  text = DecodeDisplayLine(stored.body, record_.typeWord, true, dbaseLength_, utf8Lines_);
  return true;
}

}  // namespace bvx

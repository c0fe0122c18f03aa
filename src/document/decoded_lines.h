// The lines of one stored document decoded one after the other, with their
// control characters and line ends kept (a dBase line cut to its record):
// what the printed document and the companion's "show" read.
#pragma once

#include <string>

#include "archive/catalog_record.h"
#include "archive/document_reader.h"

namespace bvx {

class Dos;

class DecodedLines {
 public:
  // The text store and line index must be open for reading; `record` must
  // outlive the reader. `utf8Lines`: a UTF-8 line is given in its code
  // page 437 form (DecodeDisplayLine).
  DecodedLines(Dos& dos, int textHandle, int indexHandle, const CatalogRecord& record, bool utf8Lines);

  // The next line; false at the end or where the text store cannot give
  // it back (Damaged() tells).
  bool Next(std::string& text);
  bool Damaged() const { return damaged_; }

 private:
  const CatalogRecord& record_;
  bool utf8Lines_;
  DocumentReader reader_;
  int dbaseLength_ = -1;
  bool damaged_ = false;
};

}  // namespace bvx

// The catalog, text store and line index of a database, open for reading:
// what show and export read documents from.
#pragma once

#include <cstdint>
#include <string>

#include "archive/catalog_record.h"
#include "archive/file_handle.h"
#include "archive/status.h"

namespace bvx::cli {

class DocumentFiles {
 public:
  DocumentFiles(Dos& dos, std::string database) : dos_(dos), database_(std::move(database)) {}

  // Opens the three files. False when one cannot be opened: `failure` is
  // then the query's message naming it ("FEHLER: Datei ... nicht gefunden!").
  bool Open(std::string& failure);

  // The catalog's whole records.
  uint32_t Count() const { return count_; }
  // Reads record `number`; ReadFailed when it is not wholly in the catalog.
  Status Read(uint32_t number, CatalogRecord& record);

  int Catalog() const { return catalog_.Get(); }
  int TextStore() const { return text_.Get(); }
  int LineIndex() const { return index_.Get(); }

 private:
  Dos& dos_;
  std::string database_;
  FileHandle catalog_{dos_};
  FileHandle text_{dos_};
  FileHandle index_{dos_};
  uint32_t count_ = 0;
};

}  // namespace bvx::cli

/*
 * Opens a database's catalog, text store and line index for reading and fetches catalog records
 * through them; Open has to succeed before Count and Read are of use.
 */
#include "cli/document_files.h"

#include <algorithm>

#include "archive/catalog.h"
#include "archive/file_set.h"
#include "dos/dos.h"

namespace bvx::cli {

bool DocumentFiles::Open(std::string& failure) {
  for (const auto& [file, handle] : {std::pair{DbFile::kCatalog, &catalog_}, std::pair{DbFile::kTextStore, &text_},
                                     std::pair{DbFile::kLineIndex, &index_}}) {
    const std::string name = DatabaseFileName(database_, file);
    if (!handle->Open(name, kOpenRead).ok()) {
      failure = "FEHLER: Datei " + name + " nicht gefunden!";
      return false;
    }
  }
  // A negative result of CountDocuments becomes 0, as the cast would otherwise turn it into a huge
  // unsigned count.
  count_ = static_cast<uint32_t>(std::max(CountDocuments(dos_, catalog_.Get()), 0));
  return true;
}

Status DocumentFiles::Read(uint32_t number, CatalogRecord& record) {
  return ReadCatalogRecord(dos_, catalog_.Get(), number, record);
}

}  // namespace bvx::cli

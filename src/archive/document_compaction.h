// The document files of a database (catalog, text store, line index)
// written anew without the documents a removal takes out. One forward pass
// over the catalog: each kept document's stretch is copied to the next free
// place of the new text store, its line index entries are lowered by the
// distance it moved and written to the next free place of the new line
// index, and its record is written with its new offsets as the next record
// of the new catalog; a removed document is not copied. The old files are
// only read, so the new ones (written beside them, for a change to put in
// place) hold exactly what compacting the old ones in place gives, and a
// failure anywhere leaves the database as it was.
//
// Use: Open() (checks every document first), Create(), then for every
// document in order Next() followed by Keep() or Drop(), then Finish().
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/catalog_record.h"
#include "archive/file_handle.h"
#include "archive/file_set.h"
#include "archive/file_stream.h"
#include "archive/status.h"

namespace bvx {

class Dos;

class DocumentCompaction {
 public:
  DocumentCompaction(Dos& dos, std::string_view base);
  DocumentCompaction(const DocumentCompaction&) = delete;
  DocumentCompaction& operator=(const DocumentCompaction&) = delete;

  // Opens the three files for reading and checks every record before
  // anything is copied: its stretch lies inside the text store and after
  // the stretch of the record before it (stretches copied blindly would
  // duplicate or lose text), its line index entries lie inside the line
  // index, after those of the record before, and inside its stretch.
  // OpenFailed, ReadFailed, or Damaged with damagedFile() naming the file
  // at fault; a catalog of more than 32000 records is a damaged catalog.
  Status Open();
  // Creates the new catalog, text store and line index (in that order).
  // OpenFailed when one cannot be created.
  Status Create(const std::array<std::string, 3>& paths);

  uint32_t DocumentCount() const { return count_; }
  // The record of the next document (0, 1, ... in turn).
  Status Next(CatalogRecord& record);
  // Copies the document Next() gave into the new files. The first failure
  // sticks: ReadFailed, WriteFailed (dosError() 0 for a full disk).
  Status Keep();
  // Leaves the document Next() gave out.
  void Drop();
  // Writes out what is buffered and closes the new files; the first
  // failure of the pass.
  Status Finish();

  // The numbers of the documents dropped, ascending.
  const std::vector<uint16_t>& Removed() const { return removed_; }
  uint32_t Kept() const { return kept_; }
  DbFile damagedFile() const { return damagedFile_; }

  // The old text store and line index, open for reading (to save a
  // document before it is dropped).
  int TextHandle() const { return text_.Get(); }
  int IndexHandle() const { return index_.Get(); }

 private:
  Status Damaged(DbFile file);
  // Reads the document's line index entries through the line index reader.
  Status ReadEntries(const CatalogRecord& record, std::vector<uint32_t>& entries);
  void Fail(const Status& status);

  Dos& dos_;
  std::string base_;
  FileHandle catalog_;
  FileHandle text_;
  FileHandle index_;
  uint32_t count_ = 0;
  uint32_t textSize_ = 0;
  uint32_t indexSize_ = 0;
  DbFile damagedFile_ = DbFile::kCatalog;

  std::optional<FileReader> catalogIn_;
  std::optional<FileReader> textIn_;
  std::optional<FileReader> indexIn_;
  FileHandle catalogNew_;
  FileHandle textNew_;
  FileHandle indexNew_;
  std::optional<FileWriter> catalogOut_;
  std::optional<FileWriter> textOut_;
  std::optional<FileWriter> indexOut_;

  uint32_t next_ = 0;      // number of the record Next() reads
  CatalogBytes current_{};  // the record Next() gave, as stored
  bool haveCurrent_ = false;
  std::vector<uint32_t> entries_;
  std::vector<uint8_t> piece_;
  std::vector<uint16_t> removed_;
  uint32_t kept_ = 0;
  Status status_;
};

}  // namespace bvx

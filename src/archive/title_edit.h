// Editing document titles as one change of the database (archive/
// database_change.h). The first title that really changes copies the
// catalog as a staged file beside the database; that copy takes every
// changed title (only the 80 bytes of a record's title field are written,
// the title and NULs after it), and Finish() builds the title order file of
// the copy and commits both together. So the catalog
// and the title order always agree: a failure or an end of the program
// before Finish() leaves both as they were, and the sorted views never see
// a title order that does not follow the titles.
#pragma once

#include <cstdint>
#include <string_view>

#include "archive/catalog_record.h"
#include "archive/file_handle.h"
#include "archive/progress_field.h"
#include "archive/database_change.h"
#include "archive/status.h"
#include "dos/system.h"

namespace bvx {

class TitleEdit {
 public:
  // `change` holds the database's change lock and no open change.
  TitleEdit(Dos& dos, WorkMemory memory, DatabaseChange& change);
  TitleEdit(const TitleEdit&) = delete;
  TitleEdit& operator=(const TitleEdit&) = delete;
  // Drops the changed titles of an edit that was not finished.
  ~TitleEdit() { Abandon(); }

  // Opens the catalog for reading: OpenFailed, or ReadFailed when it
  // cannot be measured.
  Status Open();
  uint32_t DocumentCount() const { return count_; }
  // The record of document n with the titles written so far. ReadFailed
  // when it is not wholly there.
  Status Read(uint32_t n, CatalogRecord& record);
  // Gives document n the title `title` (cut to 77 characters). `changed`
  // tells whether it differs from the title it had; an equal title writes
  // nothing. On a failure (ReadFailed, OpenFailed or WriteFailed when the
  // copy cannot be made or written) the title stays as it was; should even
  // that fail, the copy with every title changed so far is dropped and
  // editsDropped() is true.
  Status WriteTitle(uint32_t n, std::string_view title, bool& changed);
  // True once a title changed (also when it was changed back later).
  bool Changed() const { return changed_; }
  bool editsDropped() const { return editsDropped_; }

  // When a title changed: builds the title order file of the new catalog
  // (progress as the order builder shows it) and puts both in place. Ok
  // with nothing done otherwise. On a failure both files stay as they were
  // and the changed titles are dropped.
  Status Finish(const ProgressFn& show);
  // Drops the changed titles.
  void Abandon();

 private:
  Status StageCatalog();
  Status WriteField(uint32_t n, const uint8_t* field);

  Dos& dos_;
  WorkMemory memory_;
  DatabaseChange& change_;
  FileHandle catalog_;
  FileHandle staged_;
  uint32_t count_ = 0;
  bool changed_ = false;
  bool editsDropped_ = false;
};

// Sets the title of document n of the database of `change` (locked, no
// open change) and rebuilds its title order file, as one change; see
// TitleEdit.
Status SetDocumentTitle(Dos& dos, WorkMemory memory, DatabaseChange& change, uint32_t n, std::string_view title);

}  // namespace bvx

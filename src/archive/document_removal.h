// Taking documents out of a database as one change (archive/
// database_change.h). Every file the removal touches is written anew as a
// staged file beside the database (catalog, text store and line index in
// one walk over the documents, then the word index, the prefix table and
// both order files), and the staged files take the old ones' places only
// at Commit(), when all are complete; a failure, a refusal or an end of
// the program before that leaves the database exactly as it was. When no
// document is left, the change deletes every file of the set.
//
// The walk is the caller's, so it can ask about each document as it comes:
//   Start(); for each document: Next(), then Keep() or Drop() (Save() first
//   to keep a copy as a file); FinishDocuments(); then, with documents
//   left, CompactWordIndex(), BuildPrefixTable(), BuildOrderFile(title),
//   BuildOrderFile(name), Commit(); with none left, DeleteDatabase().
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/database_header.h"
#include "archive/document_compaction.h"
#include "archive/file_set.h"
#include "archive/order_builder.h"
#include "archive/progress_field.h"
#include "archive/database_change.h"
#include "archive/status.h"
#include "archive/word_index_compaction.h"
#include "dos/system.h"

namespace bvx {

class DocumentRemoval {
 public:
  // `change` holds the database's change lock and no open change.
  DocumentRemoval(Dos& dos, WorkMemory memory, DatabaseChange& change);
  DocumentRemoval(const DocumentRemoval&) = delete;
  DocumentRemoval& operator=(const DocumentRemoval&) = delete;
  // Abandons a removal that was not committed.
  ~DocumentRemoval() { Abandon(); }

  // Reads the header, checks every document (DocumentCompaction::Open),
  // checks that the drive holds the new files (as much again as the nine
  // files of the database take now), begins the change and creates the new
  // document files. OpenFailed or ReadFailed (a file of the database cannot
  // be read), Damaged (damagedFile()), NoRoom (roomNeeded() bytes are
  // needed), or the failure of beginning the change; nothing has changed.
  Status Start();

  uint32_t DocumentCount() const { return documents_.DocumentCount(); }
  // The walk, see DocumentCompaction.
  Status Next(CatalogRecord& record) { return documents_.Next(record); }
  Status Keep() { return documents_.Keep(); }
  void Drop() { documents_.Drop(); }
  // Writes the document `record` back as its source file `target`, with
  // its stored date and time (see WriteSourceFile).
  Status Save(const CatalogRecord& record, std::string_view target);

  // Ends the walk: the first failure of the new document files.
  Status FinishDocuments() { return documents_.Finish(); }
  uint32_t Kept() const { return documents_.Kept(); }
  const std::vector<uint16_t>& Removed() const { return documents_.Removed(); }

  // No document is left: deletes every file of the set, the notice file
  // included. WriteFailed when a file could not be deleted.
  Status DeleteDatabase();

  // The word index without the removed documents (see CompactWordIndex;
  // progress against the header's word count).
  Status CompactWordIndex(const ProgressFn& show, WordCompaction& result);
  // The prefix table of the new word index: the longest word kept with
  // the current-format mark, the name display mode and the export
  // protection as they were.
  Status BuildPrefixTable(const ProgressFn& show);
  // An order file of the new catalog.
  Status BuildOrderFile(OrderKind kind, const ProgressFn& show);
  // Puts every new file in place. WriteFailed when one could not take its
  // place.
  Status Commit();
  // Drops the new files; the database stays as it was (or, should a staged
  // file not go, the next start settles it).
  void Abandon();

  DbFile damagedFile() const { return damagedFile_; }
  int64_t roomNeeded() const { return roomNeeded_; }
  const DatabaseHeader& header() const { return header_; }

 private:
  Dos& dos_;
  WorkMemory memory_;
  DatabaseChange& change_;
  std::string base_;
  DocumentCompaction documents_;
  DatabaseHeader header_;
  int maxWordLength_ = 0;
  DbFile damagedFile_ = DbFile::kCatalog;
  int64_t roomNeeded_ = 0;
};

// What RemoveDocuments did.
struct RemovalSummary {
  uint32_t documentsLeft = 0;
  bool databaseDeleted = false;  // no document was left
  WordCompaction words;
  int64_t roomNeeded = 0;  // after NoRoom: the bytes the new files need
};

// The line that tells why a removal failed (code page 437); the database
// is as it was. `damaged` names the file of a Damaged result, `needed` the
// room of a NoRoom one.
std::string RemovalFailureText(const Status& status, std::string_view database, DbFile damaged, int64_t needed);

// Removes the documents `removed` (ascending numbers) from the database
// of `change` (locked, no open change) without asking anything, saving
// nothing. Ok with nothing changed when `removed` is empty; otherwise as
// the steps of DocumentRemoval, and on any failure the database is as it
// was (`damaged` names the file of a Damaged result).
Status RemoveDocuments(Dos& dos, WorkMemory memory, DatabaseChange& change, std::span<const uint16_t> removed,
                       RemovalSummary& summary, DbFile* damaged = nullptr);

}  // namespace bvx

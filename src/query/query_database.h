// The open files of one database as the query reads them: read-only
// handles of the catalog, line index, text store, word index, reference
// file and both order files, the header figures and the prefix table held
// at the start of the work memory. Every offset read from a file is checked
// against that file's size before it is used.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "archive/catalog_record.h"
#include "archive/file_set.h"
#include "query/combination.h"
#include "query/word_lookup.h"

namespace bvx {

class Dos;

class QueryDatabase final : public WordRecordReader, public ReferenceListReader {
 public:
  QueryDatabase(Dos& dos, std::string basePath);
  ~QueryDatabase() override;
  QueryDatabase(const QueryDatabase&) = delete;
  QueryDatabase& operator=(const QueryDatabase&) = delete;

  const std::string& BasePath() const { return basePath_; }
  // base + "." + extension.
  std::string FileName(DbFile file) const;

  // Opens the file read-only and keeps its handle and size. False when it
  // cannot be opened (LastError of the DOS services tells why).
  bool Open(DbFile file);
  // Closes one file (no effect when it is not open).
  void Close(DbFile file);
  // Closes every file still open.
  void CloseAll();
  int Handle(DbFile file) const { return handles_[Index(file)]; }
  // Reads of `file` stay within its first `length` bytes from now on (a
  // change beside the query has appended more, which is not yet the
  // database's); a length beyond the file's changes nothing.
  void TrustOnly(DbFile file, int64_t length) {
    if (length < sizes_[Index(file)]) sizes_[Index(file)] = length;
  }
  int64_t Size(DbFile file) const { return sizes_[Index(file)]; }

  // The catalog's whole records, from its size.
  int32_t DocumentCount() const;

  // Reads catalog record `number`; false when it is outside the catalog or
  // cannot be read. On success the record is also the "record read last".
  bool ReadCatalog(int32_t number, CatalogRecord& record);
  const CatalogRecord& LastCatalogRecord() const { return lastCatalog_; }

  // Entry `position` of an order file ("$DS" or "$DN"); false when it lies
  // outside the file or cannot be read.
  bool ReadOrderEntry(DbFile order, int32_t position, uint16_t& number);

  bool ReadWordRecord(uint32_t number, CurrentWord& word) override;
  bool ReadReferenceList(uint32_t offset, uint32_t count, uint16_t* target) override;

 private:
  static size_t Index(DbFile file) { return static_cast<size_t>(file); }
  bool ReadAt(DbFile file, int64_t offset, void* buffer, uint32_t count);

  Dos& dos_;
  std::string basePath_;
  std::array<int, 10> handles_;
  std::array<int64_t, 10> sizes_;
  CatalogRecord lastCatalog_;
};

}  // namespace bvx

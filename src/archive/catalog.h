// The document catalog ("$DC"): CatalogRecords of 129 bytes without a file
// header; record n is document number n. A size that is not a multiple of
// 129 is read as its whole records (the rest is ignored).
#pragma once

#include <cstdint>

#include "archive/catalog_record.h"
#include "archive/file_stream.h"
#include "archive/status.h"

namespace bvx {

class Dos;

// Number of whole records in the open catalog, or -1 (DOS error in
// dos.LastError()).
int32_t CountDocuments(Dos& dos, int handle);

// Reads record n: ReadFailed when it is not wholly in the file.
Status ReadCatalogRecord(Dos& dos, int handle, uint32_t n, CatalogRecord& record);
// Writes record n in place; a short write is WriteFailed.
Status WriteCatalogRecord(Dos& dos, int handle, uint32_t n, const CatalogRecord& record);

// Appends records to an open catalog through a buffer, so that a run of
// many documents costs one write per buffer, not one per record. Records go after the `count` whole records given; the first
// failure sticks, and the caller cuts the catalog back after one.
class CatalogAppender {
 public:
  CatalogAppender(Dos& dos, int handle, uint32_t count);
  // `number` gets the record's document number. TooLarge, taking nothing,
  // when the catalog already holds 32000 records.
  Status Append(const CatalogRecord& record, uint32_t& number);
  // Writes out what the buffer holds; the first failure of the appender.
  Status Flush() { return writer_.Flush(); }

 private:
  FileWriter writer_;
  uint32_t count_;
};

// Reads the records of an open catalog one after another, buffered.
class CatalogReader {
 public:
  explicit CatalogReader(Dos& dos, int handle, uint32_t first = 0);
  // Next record; false at the end of the whole records or on a read error
  // (status() tells).
  bool Next(CatalogRecord& record);
  uint32_t count() const { return count_; }
  const Status& status() const { return status_; }

 private:
  FileReader reader_;
  uint32_t count_ = 0;
  uint32_t next_;
  Status status_;
};

}  // namespace bvx

/*
 * Reads, rewrites, appends and scans the fixed-size records of an open catalog file. The two
 * single-record functions seek to n times the record size and move exactly one record.
 * CatalogAppender and CatalogReader go through a buffered stream instead and count records
 * themselves. Bytes become fields, and fields bytes, only through the catalog_record codec.
 */
#include "archive/catalog.h"

#include "dos/dos.h"

namespace bvx {

int32_t CountDocuments(Dos& dos, int handle) {
  const int32_t size = dos.Seek(handle, 0, kSeekEnd);
  // The division drops a partial record at the end: 300 bytes count as 2.
  return size < 0 ? -1 : size / static_cast<int32_t>(kCatalogRecordSize);
}

Status ReadCatalogRecord(Dos& dos, int handle, uint32_t n, CatalogRecord& record) {
  // Multiplied in 64 bits, since in 32 bits n = 33294321 would wrap to offset 113, inside record
  // 0.
  const uint64_t at = uint64_t{n} * kCatalogRecordSize;
  if (at > INT32_MAX || dos.Seek(handle, static_cast<int32_t>(at), kSeekStart) != static_cast<int32_t>(at)) {
    return Status::ReadFailed(dos.LastError());
  }
  CatalogBytes bytes;
  const int32_t got = dos.Read(handle, bytes.data(), kCatalogRecordSize);
  // A short read is no DOS error, so it is reported with code 0. `record` is assigned only after a
  // full read.
  if (got != static_cast<int32_t>(kCatalogRecordSize)) return Status::ReadFailed(got < 0 ? dos.LastError() : 0);
  record = DecodeCatalogRecord(bytes.data());
  return Status::Ok();
}

Status WriteCatalogRecord(Dos& dos, int handle, uint32_t n, const CatalogRecord& record) {
  const uint64_t at = uint64_t{n} * kCatalogRecordSize;
  if (at > INT32_MAX || dos.Seek(handle, static_cast<int32_t>(at), kSeekStart) != static_cast<int32_t>(at)) {
    return Status::WriteFailed(dos.LastError());
  }
  const CatalogBytes bytes = EncodeCatalogRecord(record);
  const int32_t written = dos.Write(handle, bytes.data(), kCatalogRecordSize);
  if (written != static_cast<int32_t>(kCatalogRecordSize)) return Status::WriteFailed(written < 0 ? dos.LastError() : 0);
  return Status::Ok();
}

// Writing starts right behind the whole records, at byte 258 for a count of 2, so a partial record
// there is overwritten.
CatalogAppender::CatalogAppender(Dos& dos, int handle, uint32_t count)
    : writer_(dos, handle, count * kCatalogRecordSize, 248 * kCatalogRecordSize), count_(count) {}

Status CatalogAppender::Append(const CatalogRecord& record, uint32_t& number) {
  if (count_ >= kMaxDocuments) return Status::TooLarge();
  const CatalogBytes bytes = EncodeCatalogRecord(record);
  writer_.Write(bytes.data(), bytes.size());
  if (!writer_.status().ok()) return writer_.status();
  // The number is the count before this record. The record may still be in the buffer, so only a
  // successful Flush shows that it was written.
  number = count_++;
  return Status::Ok();
}

CatalogReader::CatalogReader(Dos& dos, int handle, uint32_t first)
    : reader_(dos, handle, first * kCatalogRecordSize, 129 * 248), next_(first) {
  const int32_t count = CountDocuments(dos, handle);
  if (count < 0) {
    // count_ stays 0 here, and the failed status makes Next return false at once.
    status_ = Status::ReadFailed(dos.LastError());
  } else {
    count_ = static_cast<uint32_t>(count);
  }
}

bool CatalogReader::Next(CatalogRecord& record) {
  if (!status_.ok() || next_ >= count_) return false;
  CatalogBytes bytes;
  if (reader_.Read(bytes.data(), kCatalogRecordSize) != kCatalogRecordSize) {
    // A short read without a stream error still becomes a failure, so false with an ok status
    // means the end of the records.
    status_ = reader_.status().ok() ? Status::ReadFailed() : reader_.status();
    return false;
  }
  record = DecodeCatalogRecord(bytes.data());
  ++next_;
  return true;
}

}  // namespace bvx

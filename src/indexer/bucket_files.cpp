/*
 * Spreads occurrence records over six work files, each with its own handle and buffered writer at
 * index bucket - 1. Create has to come before Write, and Close is the way to keep the data, since
 * it alone flushes the writers.
 */
#include "indexer/bucket_files.h"

#include "dos/dos.h"

namespace bvx {

std::string BucketFileName(int bucket) { return "WORK_" + std::to_string(bucket); }

BucketFiles::BucketFiles(Dos& dos) : dos_(dos) { handles_.fill(-1); }

BucketFiles::~BucketFiles() {
  for (int& handle : handles_) {
    if (handle >= 0) dos_.Close(handle);
    handle = -1;
  }
}

Status BucketFiles::Create() {
  for (int b = 0; b < 6; ++b) {
    handles_[b] = dos_.Create(BucketFileName(b + 1));
    if (handles_[b] < 0) {
      const Status failed = Status::OpenFailed(dos_.LastError());
      Delete();
      return failed;
    }
    writers_[b] = std::make_unique<FileWriter>(dos_, handles_[b]);
  }
  return Status::Ok();
}

Status BucketFiles::Write(int bucket, std::span<const uint8_t> record) {
  // Refuses a bucket outside 1..6, or one without a writer (before Create, after Close), before
  // the array is used.
  if (bucket < 1 || bucket > 6 || !writers_[bucket - 1]) return Status::WriteFailed();
  FileWriter& writer = *writers_[bucket - 1];
  writer.Write(record.data(), record.size());
  return writer.status();
}

Status BucketFiles::Close() {
  Status first;
  for (int b = 0; b < 6; ++b) {
    if (writers_[b]) {
      // The flush runs even after an earlier failure; only the assignment is conditional, so the
      // first error is kept.
      if (const Status flushed = writers_[b]->Flush(); first.ok()) first = flushed;
    }
    writers_[b].reset();
    if (handles_[b] >= 0 && dos_.Close(handles_[b]) != 0 && first.ok()) first = Status::WriteFailed(dos_.LastError());
    handles_[b] = -1;
  }
  return first;
}

void BucketFiles::Delete() {
  for (int b = 0; b < 6; ++b) {
    writers_[b].reset();
    if (handles_[b] >= 0) dos_.Close(handles_[b]);
    handles_[b] = -1;
    dos_.Delete(BucketFileName(b + 1));
  }
}

}  // namespace bvx

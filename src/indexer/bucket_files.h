// The six bucket work files WORK_1..WORK_6 of a run, in the current
// directory, written through one buffer each.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>

#include "archive/file_stream.h"
#include "indexer/word_extractor.h"
#include "dos/dos.h"

namespace bvx {

// "WORK_%d" with the bucket number 1..6.
std::string BucketFileName(int bucket);

class BucketFiles : public OccurrenceSink {
 public:
  explicit BucketFiles(Dos& dos);
  ~BucketFiles() override;  // closes what is still open (without flushing)

  // Creates the six files empty. OpenFailed (and nothing left open) when
  // one could not be created.
  Status Create();

  // WriteFailed once the bucket's writer has failed (a full disk).
  Status Write(int bucket, std::span<const uint8_t> record) override;

  // Flushes and closes all six; the first failure of any write or close.
  Status Close();

  // Closes (without flushing) and deletes the six files (an aborted run).
  void Delete();

 private:
  Dos& dos_;
  std::array<int, 6> handles_;
  std::array<std::unique_ptr<FileWriter>, 6> writers_;
};

}  // namespace bvx

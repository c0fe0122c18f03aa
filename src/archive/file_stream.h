// Buffered access to an open DOS file, so that records of a few bytes cost
// no system call each. The writer remembers its first failure: once a write
// fails or stores fewer bytes than asked (a full disk), everything after it
// is dropped and Flush() reports that first Status.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "archive/status.h"

namespace bvx {

class Dos;

inline constexpr size_t kStreamBufferSize = 32768;

// Size of the open file, or -1; the file position is left at its end.
int64_t FileSizeOf(Dos& dos, int handle);

class FileWriter {
 public:
  // Writing starts at `position`. The writer seeks before every write, so a
  // reader may share the handle (compaction in place).
  FileWriter(Dos& dos, int handle, uint32_t position = 0, size_t bufferSize = kStreamBufferSize);
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  void Write(const void* data, size_t n);
  void WriteLe16(uint16_t value);
  void WriteLe32(uint32_t value);
  // Flushes what is buffered and continues at `position`.
  void Seek(uint32_t position);
  // Writes out the buffer; returns the first failure of this writer.
  Status Flush();

  // File position of the next byte written.
  uint32_t position() const { return position_ + static_cast<uint32_t>(used_); }
  const Status& status() const { return status_; }

 private:
  static constexpr size_t kHostPageSize = 4096;
  // How full the buffer gets before it is written.
  size_t FlushPoint() const;

  Dos& dos_;
  int handle_;
  uint32_t position_;  // file position of buffer_[0]
  size_t capacity_;
  std::vector<uint8_t> buffer_;  // capacity_ bytes, the first used_ of them waiting
  size_t used_ = 0;
  Status status_;
};

class FileReader {
 public:
  // Reading starts at `position`.
  FileReader(Dos& dos, int handle, uint32_t position = 0, size_t bufferSize = kStreamBufferSize);
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  // Reads up to n bytes; fewer only at the end of the file or after a read
  // error (status() is then ReadFailed).
  size_t Read(void* data, size_t n) {
    // Most reads are of a few bytes that the buffer holds.
    const size_t at = position_ - bufferStart_;
    if (status_.ok() && position_ >= bufferStart_ && at <= buffer_.size() && n <= buffer_.size() - at) {
      if (n != 0) std::memcpy(data, buffer_.data() + at, n);  // an empty vector's data() may be null
      position_ += static_cast<uint32_t>(n);
      return n;
    }
    return ReadThroughFile(data, n);
  }
  // The next n bytes in place of a copy, valid until the next call on this
  // reader, or nullptr where fewer remain, n exceeds the buffer's size, or
  // the read failed; the position then stays.
  const uint8_t* View(size_t n) {
    const size_t at = position_ - bufferStart_;
    if (status_.ok() && position_ >= bufferStart_ && at <= buffer_.size() && n <= buffer_.size() - at) {
      position_ += static_cast<uint32_t>(n);
      return buffer_.data() + at;
    }
    return ViewThroughFile(n);
  }
  // Moves to `position`; inside the buffered range this costs no system call.
  void Seek(uint32_t position);
  uint32_t position() const { return position_; }
  const Status& status() const { return status_; }

 private:
  // Reads the buffer's worth from `start`; false when the position is not
  // inside what came.
  bool Fill(uint32_t start);
  // Where a read at the position fills the buffer from.
  uint32_t FillStart() const;
  size_t ReadThroughFile(void* data, size_t n);
  const uint8_t* ViewThroughFile(size_t n);

  Dos& dos_;
  int handle_;
  uint32_t position_;
  uint32_t bufferStart_ = 0;  // file position of buffer_[0]
  size_t capacity_;
  std::vector<uint8_t> buffer_;
  Status status_;
};

}  // namespace bvx

// The buffered byte reader every document kind and work file is read
// through: 8192 bytes per refill, one byte at a time to the caller, so no
// system call is made per byte or per small record.
#pragma once

#include <cstdint>
#include <vector>

#include "archive/status.h"
#include "dos/dos.h"

namespace bvx {

class ByteReader {
 public:
  static constexpr uint32_t kBufferSize = 8192;

  // Reads `handle` from its current position (normally the start). The
  // reader starts empty: the first request fills the buffer.
  ByteReader(Dos& dos, int handle);

  // The next byte (0..255), or -1 at the end of the file. A failed read
  // also gives -1 and sets status() to ReadFailed.
  int Next() {
    if (pos_ == end_ && !Refill()) return -1;
    return buffer_[pos_++];
  }

  // Up to `count` bytes into `out`; fewer only at the end of the file (or
  // after a failed read).
  uint32_t ReadBlock(uint8_t* out, uint32_t count);

  // Skips up to `count` bytes; returns how many were skipped.
  uint32_t Skip(uint32_t count);

  // Offset in the file of the next byte Next() would give.
  uint32_t Position() const { return bufferStart_ + pos_; }

  // Moves to `offset` in the file and empties the buffer. Without a real
  // move when the offset lies inside the buffer. ReadFailed when the seek
  // fails (status() keeps it).
  Status SeekTo(uint32_t offset);

  // Ok, or the first failed read or seek.
  const Status& status() const { return status_; }
  bool Failed() const { return !status_.ok(); }

 private:
  bool Refill();

  Dos& dos_;
  int handle_;
  std::vector<uint8_t> buffer_;
  uint32_t pos_ = 0;
  uint32_t end_ = 0;
  uint32_t bufferStart_ = 0;  // file offset of buffer_[0]
  bool atEnd_ = false;
  Status status_;
};

}  // namespace bvx

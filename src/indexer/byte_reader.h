// The buffered byte reader every document kind and work file is read
// through: 8192 bytes per refill, one byte at a time to the caller, so no
// system call is made per byte or per small record.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "archive/status.h"
#include "dos/dos.h"

namespace bvx {

class ByteReader {
 public:
  static constexpr uint32_t kBufferSize = 8192;

  // Reads `handle` from `position`, where the handle stands (0 for a file
  // just opened). The reader starts empty: the first request fills the
  // buffer of `bufferSize` bytes.
  explicit ByteReader(Dos& dos, int handle, uint32_t position = 0, uint32_t bufferSize = kBufferSize);

  // The next byte (0..255), or -1 at the end of the file. A failed read
  // also gives -1 and sets status() to ReadFailed.
  int Next() {
    if (pos_ == end_ && !Refill()) return -1;
    return buffer_[pos_++];
  }

  // Reads another file (or this one anew) from `position`, keeping the
  // buffer; a failure of the file before is forgotten.
  void Reset(int handle, uint32_t position = 0);

  // Up to `count` bytes into `out`; fewer only at the end of the file (or
  // after a failed read).
  uint32_t ReadBlock(uint8_t* out, uint32_t count);

  // The bytes the buffer holds from the next one on, refilling it when it
  // is used up: empty only at the end of the file or after a failed read.
  // Take(n) then takes n of them (at most as many as there are).
  std::span<const uint8_t> Buffered() {
    if (pos_ == end_ && !Refill()) return {};
    return {buffer_.data() + pos_, end_ - pos_};
  }
  void Take(uint32_t count) { pos_ += count; }

  // Skips up to `count` bytes; returns how many were skipped.
  uint32_t Skip(uint32_t count);

  // Up to `count` of the next bytes into `out` without taking them, as far
  // as the buffer holds them (an empty buffer is filled first, so at the
  // start of a file that is all of them up to the buffer's size). The
  // number copied; 0 at the end of the file or after a failed read.
  uint32_t Peek(uint8_t* out, uint32_t count);

  // Offset in the file of the next byte Next() would give.
  uint32_t Position() const { return bufferStart_ + pos_; }

  // Moves to `offset` in the file. Without a real move when the offset
  // lies inside the buffer: a file that fits the buffer is read from the
  // disk once however often it is read from its start. ReadFailed when the
  // seek fails (status() keeps it).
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

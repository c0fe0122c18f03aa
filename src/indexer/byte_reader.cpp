/*
 * Serves the bytes of a handle out of one buffer, where pos_ and end_ bound the unread part. Reads
 * and skips call Refill only once pos_ has reached end_. A short or failed read sets atEnd_, which
 * holds back further reads until Reset or a real seek clears it.
 */
#include "indexer/byte_reader.h"

#include <algorithm>
#include <cstring>

namespace bvx {

ByteReader::ByteReader(Dos& dos, int handle, uint32_t position, uint32_t bufferSize)
    : dos_(dos), handle_(handle), buffer_(std::max<uint32_t>(bufferSize, 1)), bufferStart_(position) {}

void ByteReader::Reset(int handle, uint32_t position) {
  handle_ = handle;
  bufferStart_ = position;
  pos_ = 0;
  end_ = 0;
  atEnd_ = false;
  status_ = Status::Ok();
}

bool ByteReader::Refill() {
  if (atEnd_) return false;
  // Must come before end_ is cleared: a used-up buffer of 8192 bytes at offset 0 puts the next one
  // at 8192.
  bufferStart_ += end_;
  pos_ = 0;
  end_ = 0;
  const auto size = static_cast<uint32_t>(buffer_.size());
  int32_t got = dos_.Read(handle_, buffer_.data(), size);
  if (got < 0) {
    status_ = Status::ReadFailed(dos_.LastError());
    atEnd_ = true;
    return false;
  }
  // A read gives fewer bytes than asked only at the end of the file: no
  // further read is needed to find that out.
  atEnd_ = static_cast<uint32_t>(got) < size;
  end_ = static_cast<uint32_t>(got);
  return got > 0;
}

uint32_t ByteReader::Peek(uint8_t* out, uint32_t count) {
  if (pos_ == end_ && !Refill()) return 0;
  // With 2 bytes left and 3 asked for, this gives 2, because a refill would overwrite the unread
  // ones.
  const uint32_t take = std::min(count, end_ - pos_);
  std::memcpy(out, buffer_.data() + pos_, take);
  return take;
}

uint32_t ByteReader::ReadBlock(uint8_t* out, uint32_t count) {
  uint32_t done = 0;
  while (done < count) {
    if (pos_ == end_ && !Refill()) break;
    uint32_t take = std::min(count - done, end_ - pos_);
    std::memcpy(out + done, buffer_.data() + pos_, take);
    pos_ += take;
    done += take;
  }
  return done;
}

uint32_t ByteReader::Skip(uint32_t count) {
  uint32_t done = 0;
  while (done < count) {
    if (pos_ == end_ && !Refill()) break;
    uint32_t take = std::min(count - done, end_ - pos_);
    pos_ += take;
    done += take;
  }
  return done;
}

Status ByteReader::SeekTo(uint32_t offset) {
  // The end itself counts as inside: with bufferStart_ 8192 and end_ 100, offset 8292 sets pos_ to
  // 100 and the next read refills from there.
  if (offset >= bufferStart_ && offset <= bufferStart_ + end_) {
    pos_ = offset - bufferStart_;
    return Status::Ok();
  }
  if (offset > 0x7FFFFFFFu || dos_.Seek(handle_, static_cast<int32_t>(offset), kSeekStart) < 0) {
    status_ = Status::ReadFailed(offset > 0x7FFFFFFFu ? 0 : dos_.LastError());
    return status_;
  }
  bufferStart_ = offset;
  pos_ = 0;
  end_ = 0;
  atEnd_ = false;
  return Status::Ok();
}

}  // namespace bvx

#include "indexer/byte_reader.h"

#include <algorithm>
#include <cstring>

namespace bvx {

ByteReader::ByteReader(Dos& dos, int handle) : dos_(dos), handle_(handle), buffer_(kBufferSize) {
  int32_t position = dos_.Seek(handle_, 0, kSeekCurrent);
  bufferStart_ = position > 0 ? static_cast<uint32_t>(position) : 0;
}

bool ByteReader::Refill() {
  if (atEnd_) return false;
  bufferStart_ += end_;
  pos_ = 0;
  end_ = 0;
  int32_t got = dos_.Read(handle_, buffer_.data(), kBufferSize);
  if (got < 0) {
    status_ = Status::ReadFailed(dos_.LastError());
    atEnd_ = true;
    return false;
  }
  if (got == 0) {
    atEnd_ = true;
    return false;
  }
  end_ = static_cast<uint32_t>(got);
  return true;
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

#include "archive/file_stream.h"

#include <algorithm>
#include <cstring>

#include "dos/dos.h"

namespace bvx {

int64_t FileSizeOf(Dos& dos, int handle) { return dos.Seek(handle, 0, kSeekEnd); }

FileWriter::FileWriter(Dos& dos, int handle, uint32_t position, size_t bufferSize)
    : dos_(dos), handle_(handle), position_(position), capacity_(std::max<size_t>(bufferSize, 1)), buffer_(capacity_) {}

size_t FileWriter::FlushPoint() const {
  // A buffer that ends on a page boundary of the file: the host keeps the
  // pages of a file written in such pieces in large blocks, which later
  // reads copy at a fraction of the cost of pages written across
  // boundaries.
  if (capacity_ < kHostPageSize) return capacity_;
  return capacity_ - (position_ + capacity_) % kHostPageSize;
}

void FileWriter::Write(const void* data, size_t n) {
  if (!status_.ok()) return;
  const auto* p = static_cast<const uint8_t*>(data);
  while (n > 0) {
    const size_t full = FlushPoint();
    const size_t take = std::min(full - used_, n);
    std::memcpy(buffer_.data() + used_, p, take);
    used_ += take;
    p += take;
    n -= take;
    if (used_ == full && !Flush().ok()) return;
  }
}

void FileWriter::WriteLe16(uint16_t value) {
  const uint8_t b[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
  Write(b, 2);
}

void FileWriter::WriteLe32(uint32_t value) {
  const uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                        static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  Write(b, 4);
}

void FileWriter::Seek(uint32_t position) {
  if (!Flush().ok()) return;
  position_ = position;
}

Status FileWriter::Flush() {
  if (!status_.ok() || used_ == 0) return status_;
  // Seek every time: the handle may be shared with a reader of the same file.
  if (dos_.Seek(handle_, static_cast<int32_t>(position_), kSeekStart) != static_cast<int32_t>(position_)) {
    status_ = Status::WriteFailed(dos_.LastError());
    return status_;
  }
  const int32_t written = dos_.Write(handle_, buffer_.data(), static_cast<uint32_t>(used_));
  if (written != static_cast<int32_t>(used_)) {
    status_ = Status::WriteFailed(written < 0 ? dos_.LastError() : 0);
    return status_;
  }
  position_ += static_cast<uint32_t>(used_);
  used_ = 0;
  return status_;
}

FileReader::FileReader(Dos& dos, int handle, uint32_t position, size_t bufferSize)
    : dos_(dos), handle_(handle), position_(position), capacity_(std::max<size_t>(bufferSize, 1)) {}

uint32_t FileReader::FillStart() const {
  // Walking backwards (a viewer going up line by line), keep the buffer
  // ending just after the position so each step back is not a new read.
  if (buffer_.empty() || position_ >= bufferStart_) return position_;
  const uint32_t back = static_cast<uint32_t>(capacity_ - std::min<size_t>(capacity_, 4096));
  return position_ > back ? position_ - back : 0;
}

bool FileReader::Fill(uint32_t start) {
  buffer_.resize(capacity_);
  bufferStart_ = start;
  // A start beyond 2 GB is refused by the read as a seek would refuse it.
  const int32_t got =
      dos_.ReadAt(handle_, static_cast<int32_t>(start), buffer_.data(), static_cast<uint32_t>(capacity_));
  if (got < 0) {
    buffer_.clear();
    status_ = Status::ReadFailed(dos_.LastError());
    return false;
  }
  buffer_.resize(static_cast<size_t>(got));
  return position_ - bufferStart_ < buffer_.size();
}

size_t FileReader::ReadThroughFile(void* data, size_t n) {
  auto* out = static_cast<uint8_t*>(data);
  size_t done = 0;
  while (done < n && status_.ok()) {
    const bool inside = position_ >= bufferStart_ && position_ < bufferStart_ + buffer_.size();
    if (!inside && n - done >= capacity_) {
      // A read of a buffer's worth or more goes straight to its target, in
      // one call rather than a buffer at a time with a copy each.
      const int32_t got =
          dos_.ReadAt(handle_, static_cast<int32_t>(position_), out + done, static_cast<uint32_t>(n - done));
      if (got < 0) {
        status_ = Status::ReadFailed(dos_.LastError());
        break;
      }
      if (got == 0) break;  // the end of the file
      done += static_cast<size_t>(got);
      position_ += static_cast<uint32_t>(got);
      continue;
    }
    if (!inside && !Fill(FillStart())) break;
    const size_t at = position_ - bufferStart_;
    const size_t take = std::min(n - done, buffer_.size() - at);
    std::memcpy(out + done, buffer_.data() + at, take);
    done += take;
    position_ += static_cast<uint32_t>(take);
  }
  return done;
}

const uint8_t* FileReader::ViewThroughFile(size_t n) {
  if (n > capacity_ || !status_.ok()) return nullptr;
  if (!Fill(position_) || buffer_.size() < n) return nullptr;
  position_ += static_cast<uint32_t>(n);
  return buffer_.data();
}

void FileReader::Seek(uint32_t position) { position_ = position; }

}  // namespace bvx

#include "archive/order_builder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "dos/byte_order.h"
#include "archive/catalog.h"
#include "archive/comb_insert_sort.h"
#include "archive/file_set.h"
#include "archive/sort_key.h"
#include "dos/dos.h"

namespace bvx {
namespace {

// The key slots: in work memory, or in "$$ZW" read back slot by slot. In
// file mode the first bytes of every key are also kept in the memory that
// is there, so that most comparisons are settled without reading the file;
// only keys whose kept beginnings are equal are read back. The comparisons
// give the same answers either way, so the order is the same.
class KeySlots {
 public:
  KeySlots(Dos& dos, uint8_t* memory, int64_t memorySize, uint32_t width)
      : dos_(dos), memory_(memory), memorySize_(memorySize), width_(width) {}
  ~KeySlots() { Drop(); }

  Status CreateFile(uint32_t n) {
    prefix_ = n == 0 ? 0 : static_cast<uint32_t>(std::min<int64_t>(width_ - 1, memorySize_ / n));
    path_ = dos_.WorkPath(kOrderWorkFile);
    handle_ = path_.empty() ? -1 : dos_.CreateExact(path_);
    if (handle_ < 0) return Status::OpenFailed(dos_.LastError());
    writer_ = std::make_unique<FileWriter>(dos_, handle_);
    return Status::Ok();
  }

  void Put(uint32_t i, const std::string& key) {
    if (!writer_) {
      uint8_t* slot = memory_ + uint64_t{width_} * i;
      std::memset(slot, 0, width_);
      std::memcpy(slot, key.data(), key.size());
      return;
    }
    std::string slot = key;
    slot.resize(width_, '\0');
    writer_->Write(slot.data(), slot.size());
    std::memcpy(memory_ + uint64_t{prefix_} * i, slot.data(), prefix_);
  }

  // Closes the written file and opens it again for reading.
  Status FinishWriting() {
    if (!writer_) return Status::Ok();
    Status s = writer_->Flush();
    writer_.reset();
    if (dos_.Close(handle_) < 0 && s.ok()) s = Status::WriteFailed(dos_.LastError());
    handle_ = s.ok() ? dos_.OpenExact(path_, kOpenRead) : -1;
    if (s.ok() && handle_ < 0) s = Status::OpenFailed(dos_.LastError());
    inFile_ = true;
    return s;
  }

  // Whether the key of slot a sorts after the key of slot b.
  bool Greater(uint32_t a, uint32_t b) {
    if (!inFile_) return Compare(memory_ + uint64_t{width_} * a, memory_ + uint64_t{width_} * b) > 0;
    if (prefix_ > 0) {
      const uint8_t* pa = memory_ + uint64_t{prefix_} * a;
      const uint8_t* pb = memory_ + uint64_t{prefix_} * b;
      if (const int c = std::memcmp(pa, pb, prefix_); c != 0) return c > 0;
      if (std::memchr(pa, 0, prefix_) != nullptr) return false;  // both keys end inside the kept bytes
    }
    return Compare(Read(a, scratchA_), Read(b, scratchB_)) > 0;
  }

  const Status& status() const { return status_; }

  void Drop() {
    writer_.reset();
    if (handle_ >= 0) dos_.Close(handle_);
    handle_ = -1;
    if (!path_.empty()) dos_.DeleteExact(path_);
    path_.clear();
  }

 private:
  static int Compare(const uint8_t* a, const uint8_t* b) {
    return std::strcmp(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b));
  }

  // One read of slot i; a failed read gives an empty key and is remembered.
  const uint8_t* Read(uint32_t i, uint8_t* scratch) {
    const int32_t at = static_cast<int32_t>(uint64_t{width_} * i);
    if (dos_.Seek(handle_, at, kSeekStart) != at || dos_.Read(handle_, scratch, width_) != static_cast<int32_t>(width_)) {
      if (status_.ok()) status_ = Status::ReadFailed(dos_.LastError());
      std::memset(scratch, 0, width_);
    }
    scratch[width_ - 1] = 0;
    return scratch;
  }

  Dos& dos_;
  uint8_t* memory_;
  int64_t memorySize_;
  uint32_t width_;
  uint32_t prefix_ = 0;
  std::string path_;
  int handle_ = -1;
  std::unique_ptr<FileWriter> writer_;
  bool inFile_ = false;
  Status status_;
  uint8_t scratchA_[kTitleFieldSize] = {};
  uint8_t scratchB_[kTitleFieldSize] = {};
};

Status WriteOrderFile(Dos& dos, std::string_view output, const uint8_t* entries, uint32_t n) {
  const int h = dos.Create(output);
  if (h < 0) return Status::OpenFailed(dos.LastError());
  FileWriter writer(dos, h);
  writer.Write(entries, uint64_t{n} * 2);
  Status s = writer.Flush();
  if (dos.Close(h) < 0 && s.ok()) s = Status::WriteFailed(dos.LastError());
  if (!s.ok()) dos.Delete(output);
  return s;
}

}  // namespace

Status BuildOrderFile(Dos& dos, WorkMemory memory, std::string_view catalogPath, std::string_view output,
                      OrderKind kind, const ProgressFn& show) {
  const int catalog = dos.Open(catalogPath, kOpenRead);
  if (catalog < 0) return Status::OpenFailed(dos.LastError());
  CatalogReader reader(dos, catalog);
  const uint32_t n = reader.count();
  const uint32_t width = kind == OrderKind::kTitle ? kTitleFieldSize : kFileNameFieldSize;
  const int64_t keyArea = int64_t{2} * n + 100;
  if (!reader.status().ok() || n > kMaxDocuments || memory.size < keyArea || memory.base == nullptr) {
    const Status s = !reader.status().ok() ? reader.status() : n > kMaxDocuments ? Status::TooLarge() : Status::NoMemory();
    dos.Close(catalog);
    return s;
  }
  uint8_t* entries = memory.base;
  KeySlots slots(dos, memory.base + keyArea, memory.size - keyArea, width);
  const bool inMemory = int64_t{n} * width < memory.size - keyArea;
  Status s = inMemory ? Status::Ok() : slots.CreateFile(n);

  CatalogRecord record;
  for (uint32_t i = 0; s.ok() && i < n; ++i) {
    if (!reader.Next(record)) {
      s = reader.status();
      break;
    }
    PutLe16(entries + 2 * i, static_cast<uint16_t>(i));
    slots.Put(i, kind == OrderKind::kTitle ? SortKey(record.title, kTitleKeyLength)
                                           : SortKey(record.fileName, kNameKeyLength));
  }
  dos.Close(catalog);
  if (s.ok()) s = slots.FinishWriting();
  if (!s.ok()) return s;

  CombInsertSort(
      n, [&](uint32_t i, uint32_t j) { return slots.Greater(GetLe16(entries + 2 * i), GetLe16(entries + 2 * j)); },
      [&](uint32_t i, uint32_t j) {
        std::swap(entries[2 * i], entries[2 * j]);
        std::swap(entries[2 * i + 1], entries[2 * j + 1]);
      },
      show);
  s = slots.status();
  slots.Drop();
  if (s.ok()) s = WriteOrderFile(dos, output, entries, n);
  if (s.ok() && show) show(100);
  return s;
}

}  // namespace bvx

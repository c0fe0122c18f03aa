/*
 * Copies a database's catalog, text store and line index into new files, leaving out the documents
 * the caller drops. Open proves that text stretches and index entries ascend in catalog order,
 * which lets Keep append each document and shift its offsets down without overlap. The catalog
 * record held between Next and Keep or Drop links the steps, and one sticky status carries the
 * first copying failure through to Finish.
 */
#include "archive/document_compaction.h"

#include <algorithm>

#include "archive/line_index.h"
#include "dos/byte_order.h"
#include "dos/dos.h"

namespace bvx {
namespace {

constexpr size_t kCopyPiece = 8192;
constexpr size_t kFirstLineField = 6;
constexpr size_t kDataField = 10;
constexpr size_t kIndexField = 18;

// The size of an open file as a 32-bit length; false when it cannot be measured.
bool SizeOf(Dos& dos, int handle, uint32_t& size) {
  const int64_t measured = FileSizeOf(dos, handle);
  if (measured < 0) return false;
  size = static_cast<uint32_t>(measured);
  return true;
}

}  // namespace

DocumentCompaction::DocumentCompaction(Dos& dos, std::string_view base)
    : dos_(dos),
      base_(base),
      catalog_(dos),
      text_(dos),
      index_(dos),
      catalogNew_(dos),
      textNew_(dos),
      indexNew_(dos) {}

Status DocumentCompaction::Damaged(DbFile file) {
  damagedFile_ = file;
  return Status::Damaged();
}

// Later failures are ignored, so the status reports the cause and not what followed from it.
void DocumentCompaction::Fail(const Status& status) {
  if (status_.ok() && !status.ok()) status_ = status;
}

Status DocumentCompaction::ReadEntries(const CatalogRecord& record, std::vector<uint32_t>& entries) {
  entries.resize(static_cast<size_t>(record.indexEntries));
  // Returns before the seek, so the index offset of a record without entries is never used.
  if (entries.empty()) return Status::Ok();
  std::vector<uint8_t> raw(entries.size() * kLineIndexEntrySize);
  indexIn_->Seek(record.indexOffset);
  if (indexIn_->Read(raw.data(), raw.size()) != raw.size())
    return indexIn_->status().ok() ? Status::ReadFailed() : indexIn_->status();
  for (size_t k = 0; k < entries.size(); ++k) entries[k] = GetLe32(&raw[k * kLineIndexEntrySize]);
  return Status::Ok();
}

Status DocumentCompaction::Open() {
  for (const auto& [handle, file] : {std::pair{&catalog_, DbFile::kCatalog}, std::pair{&text_, DbFile::kTextStore},
                                     std::pair{&index_, DbFile::kLineIndex}}) {
    if (const Status s = handle->Open(DatabaseFileName(base_, file), kOpenRead); !s.ok()) return s;
  }
  uint32_t catalogSize = 0;
  if (!SizeOf(dos_, catalog_.Get(), catalogSize) || !SizeOf(dos_, text_.Get(), textSize_) ||
      !SizeOf(dos_, index_.Get(), indexSize_))
    return Status::ReadFailed(dos_.LastError());
  count_ = catalogSize / kCatalogRecordSize;
  if (count_ > kMaxDocuments) return Damaged(DbFile::kCatalog);
  catalogIn_.emplace(dos_, catalog_.Get());
  textIn_.emplace(dos_, text_.Get());
  indexIn_.emplace(dos_, index_.Get(), 0, 4096);

  // The copy below moves stretches and entries only downwards, in catalog
  // order; a record that breaks this order is damage, not something to copy.
  uint64_t textEnd = 0;
  uint64_t indexEnd = 0;
  CatalogBytes bytes;
  for (uint32_t i = 0; i < count_; ++i) {
    if (catalogIn_->Read(bytes.data(), bytes.size()) != bytes.size())
      return catalogIn_->status().ok() ? Status::ReadFailed() : catalogIn_->status();
    const CatalogRecord record = DecodeCatalogRecord(bytes.data());
    if (record.headerLength < 0 || record.indexEntries < 0) return Damaged(DbFile::kCatalog);
    // Summed in 64 bits because a damaged offset could wrap: 0xFFFFFFF0 plus 0x20 is 0x100000010
    // here, beyond the text size, but would be 0x10 in 32 bits.
    const uint64_t end = uint64_t{record.dataOffset} + record.stretchLength;
    // Gaps are allowed and overlaps are not: after a stretch ending at 500, one starting at 520
    // passes and one at 480 is damage.
    if (record.dataOffset < textEnd || end > textSize_) return Damaged(DbFile::kTextStore);
    textEnd = end;
    if (record.indexEntries == 0) continue;
    const uint64_t entriesEnd = uint64_t{record.indexOffset} + kLineIndexEntrySize * uint64_t(record.indexEntries);
    if (record.indexOffset < indexEnd || entriesEnd > indexSize_) return Damaged(DbFile::kLineIndex);
    indexEnd = entriesEnd;
    if (const Status s = ReadEntries(record, entries_); !s.ok()) return s;
    // Keep subtracts the stretch's move from these entries, so each must point into its own
    // document's stretch.
    for (const uint32_t entry : entries_)
      if (entry < record.dataOffset || entry >= end) return Damaged(DbFile::kLineIndex);
  }
  catalogIn_->Seek(0);
  return Status::Ok();
}

Status DocumentCompaction::Create(const std::array<std::string, 3>& paths) {
  if (const Status s = catalogNew_.Create(paths[0]); !s.ok()) return s;
  if (const Status s = textNew_.Create(paths[1]); !s.ok()) return s;
  if (const Status s = indexNew_.Create(paths[2]); !s.ok()) return s;
  catalogOut_.emplace(dos_, catalogNew_.Get());
  textOut_.emplace(dos_, textNew_.Get());
  indexOut_.emplace(dos_, indexNew_.Get(), 0, 4096);
  return Status::Ok();
}

Status DocumentCompaction::Next(CatalogRecord& record) {
  // Cleared first, so a failed read leaves no record for Keep or Drop to act on. The record number
  // advances only on success.
  haveCurrent_ = false;
  if (next_ >= count_) return Status::ReadFailed();
  catalogIn_->Seek(next_ * kCatalogRecordSize);
  if (catalogIn_->Read(current_.data(), current_.size()) != current_.size())
    return catalogIn_->status().ok() ? Status::ReadFailed() : catalogIn_->status();
  record = DecodeCatalogRecord(current_.data());
  haveCurrent_ = true;
  ++next_;
  return Status::Ok();
}

Status DocumentCompaction::Keep() {
  if (!haveCurrent_ || !catalogOut_) Fail(Status::ReadFailed());
  if (!status_.ok()) return status_;
  haveCurrent_ = false;
  const CatalogRecord record = DecodeCatalogRecord(current_.data());

  // The writer's position is the end of what was kept so far, and so the document's new offset.
  const uint32_t moved = textOut_->position();
  piece_.resize(kCopyPiece);
  textIn_->Seek(record.dataOffset);
  for (uint32_t left = record.stretchLength; left > 0 && status_.ok();) {
    const size_t take = std::min<size_t>(left, kCopyPiece);
    if (textIn_->Read(piece_.data(), take) != take) {
      Fail(textIn_->status().ok() ? Status::ReadFailed() : textIn_->status());
      break;
    }
    textOut_->Write(piece_.data(), take);
    Fail(textOut_->status());
    left -= static_cast<uint32_t>(take);
  }
  if (!status_.ok()) return status_;

  // Every stored offset of the document moves down by the same distance.
  const uint32_t distance = record.dataOffset - moved;
  Fail(ReadEntries(record, entries_));
  if (!status_.ok()) return status_;
  const uint32_t entriesAt = indexOut_->position();
  for (const uint32_t entry : entries_) indexOut_->WriteLe32(entry - distance);
  Fail(indexOut_->status());

  // The record is patched, not encoded again: every other byte stays as stored.
  PutLe32(&current_[kFirstLineField], moved + static_cast<uint16_t>(record.headerLength));
  PutLe32(&current_[kDataField], moved);
  // For a document without entries this is simply the current end of the new line index.
  PutLe32(&current_[kIndexField], entriesAt);
  catalogOut_->Write(current_.data(), current_.size());
  Fail(catalogOut_->status());
  if (status_.ok()) ++kept_;
  return status_;
}

void DocumentCompaction::Drop() {
  if (!haveCurrent_) return;
  haveCurrent_ = false;
  // Next has already moved on, so the document's own number is one less.
  removed_.push_back(static_cast<uint16_t>(next_ - 1));
}

Status DocumentCompaction::Finish() {
  if (!catalogOut_) Fail(Status::OpenFailed(0));
  // A writer is missing when Create did not get that far. Flushing must come before the handles
  // close below, or buffered bytes would have nowhere to go.
  for (std::optional<FileWriter>* writer : {&catalogOut_, &textOut_, &indexOut_})
    if (*writer) Fail((*writer)->Flush());
  // Every handle is closed even after a failure, and a failed close makes the pass fail.
  for (FileHandle* handle : {&catalogNew_, &textNew_, &indexNew_}) Fail(handle->Close());
  return status_;
}

}  // namespace bvx

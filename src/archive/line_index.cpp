/*
 * Moves one document's run of line index entries between the index file and a vector of offsets,
 * as little-endian 32-bit numbers. Count and place come from the catalog record when reading and
 * from the caller when writing.
 */
#include "archive/line_index.h"

#include "dos/byte_order.h"
#include "archive/file_stream.h"
#include "dos/dos.h"

namespace bvx {

Status ReadLineIndexEntries(Dos& dos, int handle, const CatalogRecord& record, uint32_t indexFileSize,
                            std::vector<uint32_t>& entries) {
  entries.clear();
  if (record.indexEntries < 0) return Status::Damaged();
  const uint64_t bytes = uint64_t{static_cast<uint16_t>(record.indexEntries)} * kLineIndexEntrySize;
  // The first test keeps the subtraction from wrapping below zero. In a file of 100 bytes, offset
  // 96 leaves room for one entry; two are damaged.
  if (record.indexOffset > indexFileSize || bytes > indexFileSize - record.indexOffset) return Status::Damaged();
  std::vector<uint8_t> raw(bytes);
  FileReader reader(dos, handle, record.indexOffset, raw.empty() ? 1 : raw.size());
  if (reader.Read(raw.data(), raw.size()) != raw.size()) {
    return reader.status().ok() ? Status::ReadFailed() : reader.status();
  }
  entries.resize(static_cast<size_t>(record.indexEntries));
  for (size_t k = 0; k < entries.size(); ++k) entries[k] = GetLe32(&raw[k * kLineIndexEntrySize]);
  return Status::Ok();
}

Status WriteLineIndexEntries(Dos& dos, int handle, uint32_t offset, std::span<const uint32_t> entries) {
  FileWriter writer(dos, handle, offset, entries.empty() ? 1 : entries.size() * kLineIndexEntrySize);
  for (const uint32_t e : entries) writer.WriteLe32(e);
  return writer.Flush();
}

}  // namespace bvx

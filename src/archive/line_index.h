// The line index ("$DB"): 4-byte text store offsets of every 64th line
// record of each document, the entries of one document contiguous. Entry
// k of a document is the offset of its line record 64 * k; a document of m
// line records has (m + 63) / 64 entries.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "archive/catalog_record.h"
#include "archive/status.h"

namespace bvx {

class Dos;

inline constexpr uint32_t kLineIndexEntrySize = 4;
inline constexpr uint32_t kLinesPerIndexEntry = 64;

inline constexpr uint32_t IndexEntriesFor(uint32_t lineRecords) {
  return (lineRecords + kLinesPerIndexEntry - 1) / kLinesPerIndexEntry;
}

// Reads the document's entries (count +16 at offset +18). Damaged when the
// count is negative or the entries reach past `indexFileSize`.
Status ReadLineIndexEntries(Dos& dos, int handle, const CatalogRecord& record, uint32_t indexFileSize,
                            std::vector<uint32_t>& entries);

// Writes entries at byte `offset`; a short write is WriteFailed.
Status WriteLineIndexEntries(Dos& dos, int handle, uint32_t offset, std::span<const uint32_t> entries);

}  // namespace bvx

// Reference lists: per word, the ascending 16-bit numbers of the documents
// it occurs in, stored in the reference file ("$WB") one list after
// another without a header. Lists are read and written in pieces of at
// most 32000 bytes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "archive/status.h"

namespace bvx {

class Dos;

inline constexpr uint32_t kReferencePieceBytes = 32000;
// Beyond every document number (the query's end marker of in-memory lists).
inline constexpr uint16_t kListEndMarker = 64000;

// Merges two ascending lists: each number once, in ascending order.
std::vector<uint16_t> MergeReferenceLists(std::span<const uint16_t> a, std::span<const uint16_t> b);

// Drops the numbers listed in `removed` (ascending) and lowers every other
// number by the count of removed numbers below it. The result may be empty.
std::vector<uint16_t> RenumberReferenceList(std::span<const uint16_t> list, std::span<const uint16_t> removed);

// True when the list is non-empty, strictly ascending and every number is
// below `documentCount`.
bool IsValidReferenceList(std::span<const uint16_t> list, uint32_t documentCount);

// Reads `count` numbers at byte `offset` of the open reference file whose
// size is `fileSize`. Damaged when the list reaches past the end of the
// file; ReadFailed on a read error.
Status ReadReferenceList(Dos& dos, int handle, uint32_t offset, uint32_t count, uint32_t fileSize,
                         std::vector<uint16_t>& list);

// Writes the list at byte `offset`; a short write is WriteFailed.
Status WriteReferenceList(Dos& dos, int handle, uint32_t offset, std::span<const uint16_t> list);

}  // namespace bvx

// The three work areas of a query, carved out of WorkMemory behind the
// prefix table: the operand area, the merge area and the hit area, and the
// limits A' and B' that the combination and the word scan check.
#pragma once

#include <cstdint>

#include "dos/system.h"

namespace bvx {

struct QueryWorkAreas {
  // Area sizes in bytes as computed from the memory; 0 when the memory is
  // too small for any area.
  int32_t sizeA = 0;  // merge area and hit area
  int32_t sizeB = 0;  // operand area
  // The limits: sizes minus 100 (negative when nothing fits).
  int32_t limitA = 0;
  int32_t limitB = 0;
  // Starts, each on an even address (the 100 bytes kept back from every
  // area absorb the rounding); null when the area has no room.
  uint16_t* operand = nullptr;
  uint16_t* merge = nullptr;
  uint16_t* hits = nullptr;
};

// With S = memory.size and M = the prefix table file's size in bytes:
// T = (S - M - 20) / 3; A = 70000 and B = S - M - 20 - 140000 when T exceeds
// 70000, otherwise A = B = T. The operand area starts M + 20 bytes into the
// memory, the merge area follows it and the hit area follows that.
QueryWorkAreas ComputeWorkAreas(const WorkMemory& memory, int32_t prefixTableBytes);

// The figures of the status screen: free work memory 2 A' + B', the most
// documents a result can hold A' / 2 (at most 32000) and the most words a
// word list can hold B' / 7.
int32_t FreeWorkBytes(const QueryWorkAreas& areas);
int32_t MaxFoundDocuments(const QueryWorkAreas& areas);
int32_t MaxFoundWords(const QueryWorkAreas& areas);

}  // namespace bvx

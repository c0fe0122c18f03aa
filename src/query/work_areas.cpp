/*
 * Divides one memory block into the prefix table, a gap, and the operand, merge and hit areas in
 * that order. The limits derived here are what the capacity functions below compute from.
 */
#include "query/work_areas.h"

#include <algorithm>

namespace bvx {
namespace {

constexpr int32_t kAreaCap = 70000;
constexpr int32_t kAreaReserve = 100;
constexpr int32_t kPrefixTableGap = 20;

uint16_t* EvenStart(uint8_t* base, int64_t offset, int32_t size) {
  // Moving an odd address up by one byte costs a byte of the area, which the reserve held back
  // from the limits covers.
  if (size <= kAreaReserve) return nullptr;
  const auto address = reinterpret_cast<uintptr_t>(base + offset);
  return reinterpret_cast<uint16_t*>(base + offset + (address & 1));
}

}  // namespace

QueryWorkAreas ComputeWorkAreas(const WorkMemory& memory, int32_t prefixTableBytes) {
  QueryWorkAreas areas;
  const int64_t room = static_cast<int64_t>(memory.size) - prefixTableBytes - kPrefixTableGap;
  const int64_t third = room / 3;
  int64_t a = third;
  int64_t b = third;
  // Above the cap the operand area takes the surplus: a room of 300000 gives 70000 for merge and
  // hits each and 160000 for the operand.
  if (third > kAreaCap) {
    a = kAreaCap;
    b = room - 2 * kAreaCap;
  }
  areas.sizeA = static_cast<int32_t>(std::max<int64_t>(a, 0));
  areas.sizeB = static_cast<int32_t>(std::max<int64_t>(b, 0));
  // Unlike the sizes, the limits are not clamped and go negative when an area is smaller than the
  // reserve.
  areas.limitA = static_cast<int32_t>(a - kAreaReserve);
  areas.limitB = static_cast<int32_t>(b - kAreaReserve);
  if (memory.base == nullptr || room <= 0) return areas;
  const int64_t operandStart = static_cast<int64_t>(prefixTableBytes) + kPrefixTableGap;
  areas.operand = EvenStart(memory.base, operandStart, areas.sizeB);
  areas.merge = EvenStart(memory.base, operandStart + areas.sizeB, areas.sizeA);
  areas.hits = EvenStart(memory.base, operandStart + areas.sizeB + areas.sizeA, areas.sizeA);
  return areas;
}

int32_t FreeWorkBytes(const QueryWorkAreas& areas) { return 2 * areas.limitA + areas.limitB; }

int32_t MaxFoundDocuments(const QueryWorkAreas& areas) {
  return std::min<int32_t>(areas.limitA / 2, 32000);
}

// Seven bytes per found word: a limit of 159900 holds 22842 entries.
int32_t MaxFoundWords(const QueryWorkAreas& areas) { return areas.limitB / 7; }

}  // namespace bvx

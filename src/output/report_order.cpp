#include "output/report_order.h"

#include <algorithm>

#include "archive/file_stream.h"
#include "dos/dos.h"

namespace bvx {
namespace {

// Numbers already placed carry this bit in the copy; no document number
// has it (a catalog holds at most 32000 documents).
constexpr uint16_t kPlaced = 0x8000;

uint16_t Unmarked(uint16_t value) { return static_cast<uint16_t>(value & ~kPlaced); }

// The index of an entry of `copy` equal to `number` and not yet placed, or
// -1. An ascending copy (every hit list the query makes) is bisected.
int32_t FindUnplaced(const uint16_t* copy, int32_t count, bool ascending, uint16_t number) {
  if (!ascending) {
    const uint16_t* found = std::find(copy, copy + count, number);
    return found == copy + count ? -1 : static_cast<int32_t>(found - copy);
  }
  const uint16_t* at = std::lower_bound(copy, copy + count, number,
                                        [](uint16_t entry, uint16_t wanted) { return Unmarked(entry) < wanted; });
  for (; at != copy + count && Unmarked(*at) == number; ++at)
    if (*at == number) return static_cast<int32_t>(at - copy);
  return -1;
}

}  // namespace

void OrderDocuments(Dos& dos, int orderHandle, uint16_t* list, int32_t count, uint16_t* previous) {
  if (count <= 0) return;
  std::copy_n(list, count, previous);
  if (count < 2) return;
  if (std::any_of(previous, previous + count, [](uint16_t n) { return (n & kPlaced) != 0; })) return;
  const bool ascending = std::is_sorted(previous, previous + count);
  FileReader reader(dos, orderHandle, 0);
  int32_t placed = 0;
  uint8_t bytes[2];
  while (placed < count && reader.Read(bytes, 2) == 2) {
    const auto number = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    if ((number & kPlaced) != 0) continue;
    const int32_t at = FindUnplaced(previous, count, ascending, number);
    if (at < 0) continue;
    list[placed++] = number;
    previous[at] |= kPlaced;
  }
  for (int32_t i = 0; i < count; ++i) {
    if ((previous[i] & kPlaced) == 0)
      list[placed++] = previous[i];
    else
      previous[i] = Unmarked(previous[i]);
  }
}

bool ReadHitOrder(Dos& dos, const std::string& fileName, uint16_t* target, int32_t count) {
  const int handle = dos.Open(fileName, kOpenRead);
  if (handle < 0) return false;
  const bool ok = count >= 0 && dos.Seek(handle, 0, kSeekEnd) == int64_t{count} * 2 &&
                  dos.Seek(handle, 0, kSeekStart) == 0 &&
                  dos.ReadWords(handle, target, static_cast<uint32_t>(count)) == count;
  dos.Close(handle);
  return ok;
}

}  // namespace bvx

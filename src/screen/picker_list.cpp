/*
 * Packs directory entries as fixed 15-byte records into borrowed work memory and sorts them there
 * by swapping whole records, marks included. The list holds just a view of that block plus its
 * counts, so entries last only until something else writes the memory. Sort takes the first
 * nonFileCount_ records to be the non-files, so these must be added before the files.
 */
#include "screen/picker_list.h"

#include <algorithm>
#include <cstring>

namespace bvx {

void EncodePickEntry(const PickEntry& entry, uint8_t* out) {
  out[0] = entry.kind;
  out[1] = entry.marked;
  // All 13 name bytes are cleared because Less compares them all; leftovers after the NUL would
  // otherwise upset the order.
  std::memset(out + 2, 0, kPickNameSize);
  const size_t length = std::min(entry.name.size(), static_cast<size_t>(kPickNameSize - 1));
  std::memcpy(out + 2, entry.name.data(), length);
}

PickEntry DecodePickEntry(const uint8_t* in) {
  PickEntry entry;
  entry.kind = in[0];
  entry.marked = in[1];
  const auto* name = reinterpret_cast<const char*>(in + 2);
  entry.name.assign(name, strnlen(name, kPickNameSize));
  return entry;
}

PickList::PickList(WorkMemory memory) : memory_(memory) {
  // A null or empty block leaves the capacity at 0, so Add returns false; 100 bytes hold 6
  // entries.
  if (memory_.base != nullptr && memory_.size > 0) capacity_ = memory_.size / kPickEntrySize;
}

void PickList::Clear() {
  count_ = 0;
  nonFileCount_ = 0;
}

bool PickList::Add(uint8_t kind, std::string_view name) {
  if (count_ >= capacity_) return false;
  EncodePickEntry(PickEntry{kind, 0, std::string(name)}, At(count_));
  ++count_;
  if (kind != kPickFile) ++nonFileCount_;
  return true;
}

std::string PickList::Name(int index) const { return DecodePickEntry(At(index)).name; }

bool PickList::ContainsName(std::string_view name) const {
  for (int i = 0; i < count_; ++i)
    if (Name(i) == name) return true;
  return false;
}

bool PickList::Less(int a, int b) const {
  // Names are NUL-padded, so comparing all 13 bytes orders a prefix first.
  return std::memcmp(At(a) + 2, At(b) + 2, kPickNameSize) < 0;
}

void PickList::Swap(int a, int b) {
  uint8_t temp[kPickEntrySize];
  std::memcpy(temp, At(a), kPickEntrySize);
  std::memcpy(At(a), At(b), kPickEntrySize);
  std::memcpy(At(b), temp, kPickEntrySize);
}

// Comb passes with a shrinking gap, then one insertion pass.
void PickList::SortRange(int first, int n) {
  if (n < 2) return;
  // Ten entries start at 7 and are compared at gaps 5, 3, 2 and 1.
  int gap = (3 * n) / 4;
  while (gap > 1) {
    gap = (3 * gap) / 4;
    if (gap < 1) gap = 1;
    for (int i = 0; i + gap < n; ++i)
      if (Less(first + i + gap, first + i)) Swap(first + i, first + i + gap);
  }
  for (int i = 1; i < n; ++i)
    for (int j = i; j > 0 && Less(first + j, first + j - 1); --j) Swap(first + j, first + j - 1);
}

void PickList::Sort() {
  if (nonFileCount_ > 1) SortRange(1, nonFileCount_ - 1);
  SortRange(nonFileCount_, count_ - nonFileCount_);
}

}  // namespace bvx

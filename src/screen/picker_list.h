// The picker's list of one directory listing: 15-byte PickEntry records laid
// out one after another from the start of WorkMemory (kind, marked, name of
// 13 bytes with its NUL). Parent and directories come first, then files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dos/system.h"

namespace bvx {

inline constexpr int kPickEntrySize = 15;
inline constexpr int kPickNameSize = 13;  // 12 characters and the NUL

inline constexpr uint8_t kPickFile = 0;
inline constexpr uint8_t kPickDirectory = 1;  // also a drive at the drive level
inline constexpr uint8_t kPickParent = 2;     // "ZURÜCK"

struct PickEntry {
  uint8_t kind = kPickFile;
  uint8_t marked = 0;
  std::string name;  // at most 12 characters
};

// Writes the 15 bytes of `entry` (a longer name is cut to 12 characters).
void EncodePickEntry(const PickEntry& entry, uint8_t* out);
// Reads 15 bytes; the name ends at its NUL or after 13 bytes.
PickEntry DecodePickEntry(const uint8_t* in);

class PickList {
 public:
  explicit PickList(WorkMemory memory);

  void Clear();
  // Appends an unmarked entry; false when the work memory is full.
  bool Add(uint8_t kind, std::string_view name);

  int Count() const { return count_; }
  int NonFileCount() const { return nonFileCount_; }  // parent and directories (or drives)
  bool HasFiles() const { return count_ > nonFileCount_; }

  uint8_t Kind(int index) const { return At(index)[0]; }
  bool Marked(int index) const { return At(index)[1] != 0; }
  void SetMarked(int index, bool marked) { At(index)[1] = marked ? 1 : 0; }
  std::string Name(int index) const;
  bool ContainsName(std::string_view name) const;

  // Sorts the non-file entries after the first one among themselves and
  // the files among themselves, by name in unsigned byte order.
  void Sort();

 private:
  uint8_t* At(int index) const { return memory_.base + static_cast<ptrdiff_t>(index) * kPickEntrySize; }
  void SortRange(int first, int count);
  bool Less(int a, int b) const;
  void Swap(int a, int b);

  WorkMemory memory_;
  int capacity_ = 0;
  int count_ = 0;
  int nonFileCount_ = 0;
};

}  // namespace bvx

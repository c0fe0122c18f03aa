/*
 * Combines, renumbers and checks sorted lists of document numbers, and moves them to and from a
 * file as little-endian words. Merging and renumbering rely on ascending input. Reading checks
 * only the byte range and the transfer, leaving order and number limits to IsValidReferenceList.
 */
#include "archive/reference_list.h"

#include <algorithm>

#include "dos/byte_order.h"
#include "dos/dos.h"

namespace bvx {

std::vector<uint16_t> MergeReferenceLists(std::span<const uint16_t> a, std::span<const uint16_t> b) {
  std::vector<uint16_t> out;
  out.reserve(a.size() + b.size());
  size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    // An exhausted list yields 10000h, above every 16-bit number, so the other list wins each
    // comparison and the equal branch is reached only while both still have entries.
    const uint32_t x = i < a.size() ? a[i] : 0x10000u;
    const uint32_t y = j < b.size() ? b[j] : 0x10000u;
    if (x < y) {
      out.push_back(a[i++]);
    } else if (y < x) {
      out.push_back(b[j++]);
    } else {
      out.push_back(a[i++]);
      ++j;
    }
  }
  return out;
}

std::vector<uint16_t> RenumberReferenceList(std::span<const uint16_t> list, std::span<const uint16_t> removed) {
  std::vector<uint16_t> out;
  out.reserve(list.size());
  for (const uint16_t d : list) {
    // The position found serves both as the test for removal and as the count of removed numbers
    // below d: with removed {2, 5}, 3 becomes 2, 7 becomes 5, and 5 itself is dropped.
    const auto below = std::lower_bound(removed.begin(), removed.end(), d);
    if (below != removed.end() && *below == d) continue;
    out.push_back(static_cast<uint16_t>(d - (below - removed.begin())));
  }
  return out;
}

bool IsValidReferenceList(std::span<const uint16_t> list, uint32_t documentCount) {
  if (list.empty()) return false;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] >= documentCount) return false;
    if (i > 0 && list[i] <= list[i - 1]) return false;
  }
  return true;
}

Status ReadReferenceList(Dos& dos, int handle, uint32_t offset, uint32_t count, uint32_t fileSize,
                         std::vector<uint16_t>& list) {
  list.clear();
  const uint64_t bytes = uint64_t{count} * 2;
  // Testing offset first keeps the subtraction from wrapping, and the 64-bit byte count cannot
  // overflow, so the resize below is bounded by the file size.
  if (offset > fileSize || bytes > fileSize - offset) return Status::Damaged();
  if (dos.Seek(handle, static_cast<int32_t>(offset), kSeekStart) != static_cast<int32_t>(offset)) {
    return Status::ReadFailed(dos.LastError());
  }
  list.resize(count);
  std::vector<uint8_t> piece;
  uint32_t done = 0;
  while (done < count) {
    const uint32_t words = std::min<uint32_t>(count - done, kReferencePieceBytes / 2);
    piece.resize(words * 2);
    const int32_t got = dos.Read(handle, piece.data(), words * 2);
    if (got != static_cast<int32_t>(words * 2)) {
      // A failure in a later piece also discards the earlier ones.
      list.clear();
      return Status::ReadFailed(got < 0 ? dos.LastError() : 0);
    }
    for (uint32_t k = 0; k < words; ++k) list[done + k] = GetLe16(&piece[2 * k]);
    done += words;
  }
  return Status::Ok();
}

Status WriteReferenceList(Dos& dos, int handle, uint32_t offset, std::span<const uint16_t> list) {
  if (dos.Seek(handle, static_cast<int32_t>(offset), kSeekStart) != static_cast<int32_t>(offset)) {
    return Status::WriteFailed(dos.LastError());
  }
  std::vector<uint8_t> piece;
  size_t done = 0;
  while (done < list.size()) {
    const size_t words = std::min<size_t>(list.size() - done, kReferencePieceBytes / 2);
    piece.resize(words * 2);
    for (size_t k = 0; k < words; ++k) PutLe16(&piece[2 * k], list[done + k]);
    const int32_t written = dos.Write(handle, piece.data(), static_cast<uint32_t>(piece.size()));
    // Pieces already written stay in the file; a short but non-negative count carries code 0.
    if (written != static_cast<int32_t>(piece.size())) return Status::WriteFailed(written < 0 ? dos.LastError() : 0);
    done += words;
  }
  return Status::Ok();
}

}  // namespace bvx

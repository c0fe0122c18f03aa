#include "archive/run_length.h"

#include <algorithm>

namespace bvx {
namespace {

// Calls emit(unitBytes, unitLength) for each indivisible unit of the packed
// form, a triple or a single plain byte, until it returns false.
template <typename Emit>
void ForEachUnit(const uint8_t* block, size_t n, Emit emit) {
  size_t i = 0;
  while (i < n) {
    const uint8_t v = block[i];
    size_t k = 1;
    while (i + k < n && block[i + k] == v) ++k;
    i += k;
    if (k >= 3 || v == kRunMark) {
      while (k > 0) {
        const size_t part = k > 255 ? 255 : k;
        const uint8_t triple[3] = {kRunMark, v, static_cast<uint8_t>(part)};
        if (!emit(triple, 3)) return;
        k -= part;
      }
    } else {
      for (; k > 0; --k)
        if (!emit(&v, 1)) return;
    }
  }
}

// The end of a piece that cannot take the rest of the block. After a
// blank in the last quarter of the piece, so that a long line of text is
// cut between words; without one, not before a byte that continues a UTF-8
// character, so that each piece of a UTF-8 line is UTF-8 itself.
template <typename Boundaries>
size_t CutOf(const uint8_t* block, size_t n, size_t limit, const Boundaries& boundaries) {
  const size_t lastQuarter = limit - limit / 4;
  for (auto b = boundaries.rbegin(); b != boundaries.rend() && b->packed >= lastQuarter; ++b)
    if (block[b->source - 1] == ' ' && (b->source == n || block[b->source] != ' ')) return b->source;
  constexpr size_t kLongestContinuation = 3;
  for (size_t back = 0; back <= kLongestContinuation && back + 1 < boundaries.size(); ++back) {
    const size_t at = boundaries[boundaries.size() - 1 - back].source;
    if ((block[at] & 0xC0) != 0x80) return at;
  }
  return boundaries.back().source;
}

}  // namespace

void RunPack(const uint8_t* block, size_t n, std::vector<uint8_t>& out) {
  ForEachUnit(block, n, [&](const uint8_t* unit, size_t len) {
    out.insert(out.end(), unit, unit + len);
    return true;
  });
}

bool RunUnpack(const uint8_t* packed, size_t n, std::vector<uint8_t>& out) {
  size_t i = 0;
  while (i < n) {
    if (packed[i] != kRunMark) {
      out.push_back(packed[i++]);
      continue;
    }
    if (n - i < 3) return false;
    out.insert(out.end(), packed[i + 2], packed[i + 1]);
    i += 3;
  }
  return true;
}

void RunPackPieces(const uint8_t* block, size_t n, size_t limit, std::vector<uint8_t>& out,
                   std::vector<uint16_t>& lengths) {
  // Where a piece may end: after a unit, at this source offset, with this
  // much packed so far.
  struct Boundary {
    size_t source;
    size_t packed;
  };
  std::vector<Boundary> boundaries;
  size_t pos = 0;
  do {
    boundaries.clear();
    size_t packed = 0;
    size_t source = pos;
    bool full = false;
    // A piece stands for at most 85 source bytes per packed byte (255 in a
    // triple), so a long run is looked at only as far as a piece can reach.
    const size_t reach = std::min(n - pos, 85 * limit + 255);
    ForEachUnit(block + pos, reach, [&](const uint8_t* unit, size_t len) {
      if (packed + len > limit) {
        full = true;
        return false;
      }
      packed += len;
      source += len == 3 && unit[0] == kRunMark ? unit[2] : len;
      boundaries.push_back({source, packed});
      return true;
    });
    const size_t cut = full ? CutOf(block, n, limit, boundaries) : n;
    const size_t start = out.size();
    RunPack(block + pos, cut - pos, out);
    lengths.push_back(static_cast<uint16_t>(out.size() - start));
    pos = cut;
  } while (pos < n);
}

}  // namespace bvx

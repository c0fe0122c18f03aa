/*
 * Packs bytes by run length and unpacks them again. ForEachUnit decides how the input splits into
 * units that must not be cut, and both packers only collect what it emits, so the pieces joined
 * together equal the output of RunPack.
 */
#include "archive/run_length.h"

namespace bvx {
namespace {

// Calls emit(unitBytes, unitLength) for each indivisible unit of the packed
// form: a triple or a single plain byte.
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
        // A run of 600 gives counts 255, 255 and 90; a remainder of 1 or 2 still becomes a triple.
        const size_t part = k > 255 ? 255 : k;
        const uint8_t triple[3] = {kRunMark, v, static_cast<uint8_t>(part)};
        emit(triple, 3);
        k -= part;
      }
    } else {
      for (; k > 0; --k) emit(&v, 1);
    }
  }
}

}  // namespace

void RunPack(const uint8_t* block, size_t n, std::vector<uint8_t>& out) {
  ForEachUnit(block, n, [&](const uint8_t* unit, size_t len) { out.insert(out.end(), unit, unit + len); });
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
  size_t pieceStart = out.size();
  ForEachUnit(block, n, [&](const uint8_t* unit, size_t len) {
    // With limit 10 and 8 bytes in the piece, a triple would make 11, so the piece closes at 8.
    if (out.size() - pieceStart + len > limit) {
      lengths.push_back(static_cast<uint16_t>(out.size() - pieceStart));
      pieceStart = out.size();
    }
    out.insert(out.end(), unit, unit + len);
  });
  // Empty input still records one piece, of length 0.
  if (out.size() > pieceStart || lengths.empty()) lengths.push_back(static_cast<uint16_t>(out.size() - pieceStart));
}

}  // namespace bvx

// Run-length packing of Word tails and of run-packed lines: a run of k >= 3
// equal bytes v becomes triples A8h v k (255 at most each); shorter runs
// stand as they are, except that the byte A8h itself is always written as
// the triple A8h A8h k.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bvx {

inline constexpr uint8_t kRunMark = 0xA8;

// Appends the packed form of `n` bytes.
void RunPack(const uint8_t* block, size_t n, std::vector<uint8_t>& out);

// Appends the unpacked bytes. Returns false when the input ends inside a
// triple (the incomplete triple is dropped).
bool RunUnpack(const uint8_t* packed, size_t n, std::vector<uint8_t>& out);

// Packs `n` bytes into pieces of at most `limit` packed bytes (limit >= 3),
// cutting only between triples and plain bytes, so that unpacking the
// pieces one after another gives the input back. Appends the pieces to
// `out` and their lengths to `lengths`.
void RunPackPieces(const uint8_t* block, size_t n, size_t limit, std::vector<uint8_t>& out,
                   std::vector<uint16_t>& lengths);

}  // namespace bvx

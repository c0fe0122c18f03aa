// How a line longer than one line record holds is stored: in pieces, each
// a line record of its own, that a viewer row (2048-byte slot) shows and
// searches whole and that join, one after another, to the line's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace bvx {

inline constexpr size_t kLongLinePiece = 2047;

// The lengths of the pieces of `line`, in order; they add up to its size
// (one piece for a line of at most kLongLinePiece bytes). A piece that
// cannot take the rest ends after a blank in its last quarter where one
// lies (after a run of blanks, so a word is never cut), otherwise not
// before a byte that continues a UTF-8 character. Cannot fail.
std::vector<size_t> LongLinePieces(std::span<const uint8_t> line);

}  // namespace bvx

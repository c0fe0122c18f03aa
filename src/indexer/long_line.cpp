#include "indexer/long_line.h"

namespace bvx {
namespace {

constexpr size_t kLastQuarter = kLongLinePiece - kLongLinePiece / 4;
constexpr size_t kLongestContinuation = 3;  // of a UTF-8 character

bool ContinuesUtf8(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// Where the piece that starts at `from` ends, when the rest is longer than
// one piece.
size_t PieceEnd(std::span<const uint8_t> line, size_t from) {
  const size_t limit = from + kLongLinePiece;
  for (size_t end = limit; end >= from + kLastQuarter; --end)
    if (line[end - 1] == ' ' && line[end] != ' ') return end;
  size_t end = limit;
  while (end > limit - kLongestContinuation && ContinuesUtf8(line[end])) --end;
  return end;
}

}  // namespace

std::vector<size_t> LongLinePieces(std::span<const uint8_t> line) {
  std::vector<size_t> pieces;
  size_t from = 0;
  while (line.size() - from > kLongLinePiece) {
    const size_t end = PieceEnd(line, from);
    pieces.push_back(end - from);
    from = end;
  }
  pieces.push_back(line.size() - from);
  return pieces;
}

}  // namespace bvx

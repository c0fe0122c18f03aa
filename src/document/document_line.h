// A stored line as the screen and the printer read it: the body decoded by
// the document's type word, and the dBase layout (line length and field
// name ruler) from a stored dBase header. Nothing here fails: damaged input
// gives what could be decoded.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace bvx {

inline constexpr size_t kRulerLength = 4000;

struct DbaseLayout {
  int lineLength = -1;  // fields + record length - 1; -1 when the header gives none
  std::string ruler;    // "*", then each field's name padded with "#" to its length and a blank
};

// From a stored dBase header: header length (bytes 8-9), record length
// (bytes 10-11) and the field descriptors (32 bytes each after the first
// 32, field length at byte 16, name in the first 10 bytes up to a NUL).
// Only descriptors that lie inside `header` count. A header too short for
// its first 12 bytes gives lineLength -1 and a blank ruler.
DbaseLayout ReadDbaseLayout(std::span<const uint8_t> header);

// A stored line body as text: type word exactly 1 (TARVO) through the
// TARVO display conversion; otherwise unpacked when the type word is
// six-bit or run-length packed, a UTF-8 line of an ASCII document taken in
// its code page 437 form when `utf8Lines` (platform/utf8_line.h), cut to
// `dbaseLength` when that is not negative, and without its characters
// below 32 unless `keepControl`.
std::string DecodeDisplayLine(std::span<const uint8_t> body, uint16_t typeWord, bool keepControl,
                              int dbaseLength, bool utf8Lines = true);

}  // namespace bvx

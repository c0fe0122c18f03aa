// The body of a stored line by the document's type word, both ways:
//  - neither flag (TARVO): the source line as read, stored as it is;
//  - six-bit flag: six-bit packing (six_bit_code.h); kind 3 (Word) puts the
//    line length modulo 256 in front, kind 2 one byte that readers skip;
//  - packed flag only: run-length packing (run_length.h).
// A body is at most 4095 bytes. A line whose coded form is longer is spread
// over several records whose bodies decode, one after another, to exactly
// the line's bytes: every record but the last holds a multiple of four
// six-bit codes (no fill codes, so no CR LF is added) or whole run-length
// units.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "archive/status.h"

namespace bvx {

struct PackedLine {
  std::vector<uint8_t> bytes;     // the bodies of all records, one after another
  std::vector<uint16_t> lengths;  // body length of each record (at least one record)
  // True when decoding the records gives back exactly the line. Six-bit
  // packing of a line that does not end in CR LF adds CR LF through the
  // fill codes of its last group, except where the codes fill it exactly
  // or (Word) the length byte cuts them off again. Bytes after a CR LF
  // inside the line are not coded at all (line readers end lines there).
  bool exact = true;
};

// Codes `n` bytes of a line for `typeWord`. A line of length 0 gives one
// empty body. Six-bit and run-length lines never fail; a TARVO line (stored
// as it is) longer than 4095 bytes gives TooLarge.
Status PackLine(const uint8_t* line, size_t n, uint16_t typeWord, PackedLine& out);

// Whether PackLine gives back exactly these bytes for `typeWord` (see
// PackedLine::exact). A line that fits one record is only measured, not
// coded. An adding run chooses run-length coding (kTypeAsciiRunPacked) for
// an ASCII document with a line for which this is false.
bool PacksExactly(const uint8_t* line, size_t n, uint16_t typeWord);

// Decodes one body into `line` (replacing its content). Returns false when
// the body is damaged; `line` then holds what could be decoded. For Word
// bodies the length byte selects, of the decoded bytes with or without a
// trailing CR LF from fill codes, the one whose length it gives, so lines
// of 256 bytes and more decode exactly too; a length byte that fits
// neither cuts the line to its value, as other readers of the format do.
bool UnpackLine(const uint8_t* body, size_t n, uint16_t typeWord, std::vector<uint8_t>& line);

}  // namespace bvx

// What the tokeniser sees of a stored line, and how a TARVO line is shown
// on screen and paper. Both work on one line's bytes and cannot fail.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "archive/document_kind.h"

namespace bvx {

// The plain text of `line` into `out` (cleared first). TARVO: the line
// after its first 5 bytes with runs (FFh n c) expanded, 00h x dropped and
// 03h 03h giving one blank; 1Ch stays. Other kinds: the line with every
// byte below 20h removed; a UTF-8 line of an ASCII document (with
// `utf8Lines`, platform/utf8_line.h) is taken in its code page 437 form
// first. The tokeniser gets the plain text only when it is not empty.
void MakePlainText(int kind, std::span<const uint8_t> line, std::vector<uint8_t>& out, bool utf8Lines = true);

// A TARVO line for display and printing: as above, except that 1Ch shows
// as "-" and a 03h gives a blank only after another handled 03h. The
// returned bytes are the converted line (its length is their size).
std::string ConvertTarvoLine(std::span<const uint8_t> line);

}  // namespace bvx

// The one rule for UTF-8 in documents. A line of an ASCII document that is
// valid UTF-8 and holds at least one multi-byte sequence is a UTF-8 line:
// it is stored as it is, and everything that reads text from it (the
// tokeniser, titles, viewer, hit marking, in-document search, printed
// output) sees its code page 437 form instead. Any other line is code page
// 437 already. Pure functions over one line's bytes; they cannot fail.
//
// The code page 437 form, character by character:
//  - ASCII, control characters included, stays as it is;
//  - a character of code page 437's upper half (ä, ß, é, ¿, ╔, α, ...)
//    becomes its byte; so do a few look-alikes: typographic quotes become
//    " and ', dashes and the minus sign "-", the bullet "∙" (F9h), the
//    ellipsis "...", the special spaces a blank;
//  - a letter followed by a combining accent (ü written as u and U+0308)
//    becomes the precomposed letter where code page 437 has it; other
//    combining accents are dropped, the letter stays;
//  - invisible characters (soft hyphen, zero-width characters, byte order
//    mark, variation selectors) are dropped;
//  - every other character (€, emoji, ł, Greek and Cyrillic letters
//    outside the table, and the characters whose only form would be a
//    control byte such as ☺) becomes kNoCp437Form, "■". The tokeniser
//    treats that byte as a separator, so one form serves both the screen
//    (a visible substitute) and the words (a break between them).
// The form is never longer than the line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace bvx::platform {

// The substitute for a character without a code page 437 form: "■".
inline constexpr uint8_t kNoCp437Form = 0xFE;

// True when `line` is valid UTF-8 (shortest forms only, no surrogates,
// nothing above U+10FFFF) with at least one multi-byte sequence and no C1
// control character (U+0080-U+009F: no text holds them, while a code page
// 437 line such as "┬é" would otherwise pass for UTF-8).
bool IsUtf8Line(std::span<const uint8_t> line);

// Rewrites the `n` bytes at `line` into their code page 437 form and
// returns its length (at most n). Meant for a UTF-8 line; a byte that
// starts no valid sequence is kept as it is.
size_t Utf8LineToCp437InPlace(uint8_t* line, size_t n);

// When `line` is a UTF-8 line, replaces it by its code page 437 form and
// returns true; otherwise leaves it as it is and returns false.
bool SeeUtf8LineAsCp437(std::vector<uint8_t>& line);
bool SeeUtf8LineAsCp437(std::string& line);

}  // namespace bvx::platform

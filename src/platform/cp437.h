// Code page 437, the character set of every text inside the program, and its
// conversion to and from UTF-8 at the edges (terminal, key scripts, dumps,
// host file names, console messages).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bvx::platform {

// The Unicode code point that shows `byte` on screen. 01h-1Fh and 7Fh map to
// their PC glyphs (a document byte never reaches a terminal as a control
// character); 00h maps to U+0000, which consoles draw as a blank.
char32_t Cp437ToUnicode(uint8_t byte);

// The code page 437 byte for a code point (the inverse of the table above,
// plus U+0000-U+001F as themselves), or -1 when the character has none.
int UnicodeToCp437(char32_t codePoint);

// UTF-8 text to code page 437 bytes; characters without a code page 437
// form are dropped, invalid UTF-8 bytes too.
std::string Utf8ToCp437(std::string_view utf8);

// The same for text from outside (arguments, search terms), where a dropped
// character would change what the text asks for: false when a character has
// no code page 437 form or a byte is no valid UTF-8 (`cp437` then holds
// what could be converted).
bool Utf8ToCp437Exactly(std::string_view utf8, std::string& cp437);

// Shorthand for program texts written as UTF-8 literals in the source.
inline std::string Cp437(std::string_view utf8) { return Utf8ToCp437(utf8); }

// Code page 437 bytes to UTF-8. With keepControls, 00h-1Fh stay themselves
// (for console messages with line breaks); otherwise they become glyphs.
std::string Cp437ToUtf8(std::string_view text, bool keepControls = false);

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace bvx::platform

// The character classes and case folding shared by the query and the hit
// marking of the viewer. All text is code page 437 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bvx {

// Letters, digits, the code page 437 letters 129..165, apostrophe, hyphen,
// underscore and sharp s. 128 (capital C cedilla) is deliberately not one.
bool IsWordCharacter(uint8_t c);

// A-Z to a-z and the three capital umlauts to their small forms; every
// other character (other accented capitals included) stays as it is.
uint8_t FoldCharacter(uint8_t c);
void FoldText(std::string& text);
std::string Folded(std::string_view text);

}  // namespace bvx

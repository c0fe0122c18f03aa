/*
 * Classifies and folds text byte by byte through fixed code page 437 values, so the result does
 * not depend on the locale and folding keeps a text's length. FoldText works in place, Folded on a
 * copy.
 */
#include "query/word_characters.h"

namespace bvx {

bool IsWordCharacter(uint8_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         (c >= 129 && c <= 165) || c == '\'' || c == '-' || c == '_' || c == 225;
}

uint8_t FoldCharacter(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c - 'A' + 'a');
  switch (c) {
    case 142: return 132;  // Ä -> ä
    case 153: return 148;  // Ö -> ö
    case 154: return 129;  // Ü -> ü
    default: return c;
  }
}

void FoldText(std::string& text) {
  for (char& c : text) c = static_cast<char>(FoldCharacter(static_cast<uint8_t>(c)));
}

std::string Folded(std::string_view text) {
  std::string result(text);
  FoldText(result);
  return result;
}

}  // namespace bvx

/*
 * Turns a word into a sound code in two stages: a tail function codes the characters from the
 * second on, then PhoneticCode drops repeats and puts the first character in front. As that
 * character stays uncoded, words whose converted and folded texts begin differently never share a
 * code. SoundsLike codes the candidate in the same way, so the term code must come from the same
 * method.
 */
#include "query/phonetic.h"

#include <cstdint>

#include "query/numerals.h"
#include "query/word_characters.h"

namespace bvx {
namespace {

struct LetterGroup {
  std::string_view letters;
  char code;
};

// Tried in this order at every position; the first match wins.
constexpr LetterGroup kGroups[] = {
    {"ph", 'f'}, {"sch", 's'}, {"ch", 's'}, {"sh", 's'}, {"ae", 'e'}, {"oe", 'e'},
    {"ue", 'i'}, {"th", 'd'},  {"ai", 'x'}, {"ei", 'x'}, {"ie", 'i'}, {"sz", 's'},
    {"ay", 'x'}, {"ey", 'x'}};

// The three tables are indexed by letter, 'a' being 0, and need 26 entries each.
constexpr std::string_view kGroupLetterCodes = "abcdefchicclmmobcrsduffcic";
constexpr std::string_view kVowelFlags = "10001000100000100000100010";
constexpr std::string_view kClassLetterCodes = "abcdabcaacclmmabcrcdabacac";

constexpr uint8_t kSmallUe = 129, kSmallAe = 132, kSmallEUmlaut = 137, kSmallIUmlaut = 139,
                  kSmallOe = 148, kSharpS = 225;

bool IsSmallLetter(uint8_t c) { return c >= 'a' && c <= 'z'; }

bool IsVowel(uint8_t c) { return IsSmallLetter(c) && kVowelFlags[c - 'a'] == '1'; }

// Unreduced code of a folded text from its second character on.
std::string GroupCodeTail(std::string_view text) {
  std::string raw;
  // Starting at 1 means a group that begins with the first character is not seen whole: "schule"
  // is matched from "chule", where "ch" gives 's'.
  size_t i = 1;
  while (i < text.size()) {
    bool matched = false;
    for (const LetterGroup& group : kGroups) {
      if (text.substr(i).starts_with(group.letters)) {
        raw.push_back(group.code);
        i += group.letters.size();
        matched = true;
        break;
      }
    }
    if (matched) continue;
    const auto c = static_cast<uint8_t>(text[i++]);
    if (c == 'h') {
      // An h counts only before a vowel letter: it is dropped in "mehl" but kept in "sehen".
      // Umlauts do not pass this test, as IsVowel accepts only a to z.
      if (i < text.size() && IsVowel(static_cast<uint8_t>(text[i]))) raw.push_back('h');
    } else if (IsSmallLetter(c)) {
      raw.push_back(kGroupLetterCodes[c - 'a']);
    } else if (c == kSmallUe || c == kSmallIUmlaut) {
      raw.push_back('i');
    } else if (c == kSmallAe || c == kSmallEUmlaut || c == kSmallOe) {
      raw.push_back('e');
    } else if (c == kSharpS) {
      raw.push_back('s');
    }
  }
  return raw;
}

std::string ClassCodeTail(std::string_view text) {
  std::string raw;
  for (size_t i = 1; i < text.size(); ++i) {
    const auto c = static_cast<uint8_t>(text[i]);
    if (IsSmallLetter(c)) {
      raw.push_back(kClassLetterCodes[c - 'a']);
    } else if (c == kSmallUe || c == kSmallAe || c == kSmallEUmlaut || c == kSmallIUmlaut ||
               c == kSmallOe) {
      raw.push_back('a');
    } else if (c == kSharpS) {
      raw.push_back('c');
    }
  }
  return raw;
}

}  // namespace

std::string PhoneticCode(std::string_view word, PhoneticMethod method, bool* hadDigits) {
  std::string text(word);
  const bool digits = ConvertDigits(text);
  if (hadDigits != nullptr) *hadDigits = digits;
  FoldText(text);
  if (text.empty()) return text;

  const char first = text[0];
  const std::string tail =
      method == PhoneticMethod::kLetterGroups ? GroupCodeTail(text) : ClassCodeTail(text);
  std::string code(1, first);
  char previous = first;
  for (char c : tail) {
    // Repeats are judged against the unreduced tail, so previous also moves on over a dropped 'a'.
    // With consonant classes "bebe" therefore gives "bb", while "bbe" gives just "b".
    const bool keep = c != previous && (method == PhoneticMethod::kLetterGroups || c != 'a');
    if (keep) code.push_back(c);
    previous = c;
  }
  return code;
}

bool SoundsLike(std::string_view termCode, std::string_view candidate, PhoneticMethod method,
                bool prefix) {
  const std::string code = PhoneticCode(candidate, method);
  // An empty term code matches every candidate when prefix is set, and otherwise only candidates
  // whose own code is empty.
  return prefix ? std::string_view(code).starts_with(termCode) : code == termCode;
}

}  // namespace bvx

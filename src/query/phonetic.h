// The two phonetic codings of the search signs "!" and "$": a word is
// reduced to a code so that words that sound alike get the same code.
#pragma once

#include <string>
#include <string_view>

namespace bvx {

enum class PhoneticMethod {
  kLetterGroups,     // "!": keeps vowels, folds groups such as "sch", "ei", "ph"
  kConsonantClasses  // "$": consonant classes, vowels dropped
};

// The code of `word`: digit runs become number words (cut to 100
// characters), the text is folded, then coded with `method`. The first
// character enters the code unchanged. Sets *hadDigits (when given) to
// whether the word held a digit. Cannot fail; a word of only zeros gives
// an empty code.
std::string PhoneticCode(std::string_view word, PhoneticMethod method, bool* hadDigits = nullptr);

// True when `candidate` (a word of the index) sounds like the term whose
// code is `termCode`: the candidate's code equals the term code, or with
// `prefix` begins with it.
bool SoundsLike(std::string_view termCode, std::string_view candidate, PhoneticMethod method,
                bool prefix);

}  // namespace bvx

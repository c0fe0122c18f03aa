// What the query input field accepts: the classification of an input, the
// splitting of a word combination into at most 14 search words with their
// operators, and the preparation of word masks and phonetic terms. The
// refusals are returned as the program's message text (code page 437); the
// caller shows it on the message line with the beep.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "query/phonetic.h"
#include "query/word_lookup.h"

namespace bvx {

// The query input field's width: the longest input.
inline constexpr int kQueryInputWidth = 66;

enum class InputKind { kPhoneticTerm, kWordMask, kWordCombination };

// Phonetic when the input begins with "!" or "$"; otherwise a mask when it
// holds "*" or "?" anywhere; otherwise a word combination.
InputKind ClassifyInput(std::string_view input);

// The combination mode chosen with F2.
enum class CombineMode : uint8_t { kUnd = 0, kOder = 1, kFrei = 2 };

// The operator a word carries in a free combination.
enum class WordOperator : uint8_t { kAnd = 0, kOr = 1, kNot = 2 };

struct SearchWord {
  std::string text;  // folded, at most the maximum word length
  uint32_t referenceOffset = 0;
  int32_t referenceCount = -1;  // -1: not in the index
  WordOperator op = WordOperator::kAnd;

  bool Found() const { return referenceCount >= 0; }
};

inline constexpr int kMaxSearchWords = 14;
inline constexpr int kSplitNoWord = -88;
inline constexpr int kSplitTooManyWords = -99;
inline constexpr int kLookupIndexDamaged = -77;

// Splits a word combination into `words` (replacing its contents), each cut
// to `maxWordLength` characters (0, an empty index, cuts nothing) and
// folded. The full stop counts as a word character here; the character
// that ends a word gives the next word its operator ("^" NOT, "|" OR,
// anything else AND); a leading "^" makes the first word NOT in mode FREI
// only. Returns the number of words, kSplitNoWord or kSplitTooManyWords
// (the 15th word is not stored).
int SplitSearchWords(std::string_view input, CombineMode mode, int maxWordLength,
                     std::vector<SearchWord>& words);

// Looks every word up and sets its reference offset and count (-1 when it
// is not in the index). Returns the number of words not found, always 0 in
// mode FREI, or kLookupIndexDamaged when the index could not be read.
int LookUpSearchWords(std::vector<SearchWord>& words, CombineMode mode, const PrefixTable& table,
                      WordRecordReader& reader);

// Split and look up in one: the split's negative results, kLookupIndexDamaged,
// or the number of words not found.
int SplitAndLookUp(std::string_view input, CombineMode mode, int maxWordLength,
                   const PrefixTable& table, WordRecordReader& reader,
                   std::vector<SearchWord>& words);

// The text of the refusal of more than 14 words.
std::string TooManyWordsMessage();
// Our own message for kLookupIndexDamaged.
std::string IndexDamagedMessage();

// Our own message for a word index that could not be read
// (kLookupIndexDamaged, a scan's kIndexDamaged).
std::string IndexDamagedMessage();

enum class MaskKind {
  kPrefix,          // «ab*»
  kSuffix,          // «*ab»
  kContains,        // «*ab*»
  kAnyOfLength,     // «???»: every word of this length
  kPatternOfLength  // «m??er»: words of this length matching the pattern
};

struct WordMask {
  MaskKind kind = MaskKind::kPatternOfLength;
  std::string text;   // folded, stars removed, each «?» as a blank
  int wildcards = 0;  // number of «?»
  std::string shown;  // the mask as typed after cutting, for the screen
};

// Prepares a mask. Returns an empty text when accepted, else the refusal.
// A blank before the first "*" (the first character included) is refused;
// the text is cut behind the first "*" after the first character, and the
// characters between the stars are cut to `maxWordLength` (0 cuts
// nothing).
std::string PrepareMask(std::string_view input, int maxWordLength, WordMask& mask);

struct PhoneticTerm {
  PhoneticMethod method = PhoneticMethod::kLetterGroups;
  bool prefix = false;     // trailing "*": compare codes over the term code's length
  bool hadDigits = false;  // the scan then also reads the words beginning with digits
  std::string code;
};

// Prepares "!word" or "$word" (a trailing "*" asks for prefix comparison;
// blanks in front of the word are skipped). Returns an empty text when
// accepted, else "Phonetischer Suchbegriff falsch" for a term without a
// word.
std::string PreparePhoneticTerm(std::string_view input, PhoneticTerm& term);

}  // namespace bvx

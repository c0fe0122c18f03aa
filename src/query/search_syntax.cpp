/*
 * Turns the query input into a form that a search can use. ClassifyInput names one of three paths:
 * a word combination is split and its words are looked up through the prefix table, while masks
 * and phonetic terms are only checked and converted here. Words and masks are cut to the maximum
 * word length first and folded afterwards. Splitting and lookup report failures as special return
 * codes, the two Prepare functions as a message, where an empty string means success.
 */
#include "query/search_syntax.h"

#include "platform/cp437.h"
#include "query/word_characters.h"

namespace bvx {
namespace {

bool IsCombinationCharacter(uint8_t c) { return IsWordCharacter(c) || c == '.'; }

WordOperator OperatorAfter(uint8_t separator) {
  if (separator == '^') return WordOperator::kNot;
  if (separator == '|') return WordOperator::kOr;
  return WordOperator::kAnd;
}

// The cut applied to words and masks: a maximum of 0 (an index without
// words) leaves the text whole, so the lookup can say that it is missing.
size_t CutLength(int maxWordLength) {
  return maxWordLength > 0 ? static_cast<size_t>(maxWordLength) : std::string::npos;
}

}  // namespace

InputKind ClassifyInput(std::string_view input) {
  // The first character wins over wildcards: "$MA*" is a phonetic term, and its star then asks for
  // a prefix match.
  if (!input.empty() && (input[0] == '!' || input[0] == '$')) return InputKind::kPhoneticTerm;
  if (input.find_first_of("*?") != std::string_view::npos) return InputKind::kWordMask;
  return InputKind::kWordCombination;
}

// A word takes the operator of the character that ended the word before it; further separators
// change nothing. So "HAUS^BOOT" gives BOOT kNot, while in "HAUS ^BOOT" the blank has already
// decided on kAnd. The first word gets kAnd, except in kFrei mode, where a leading "^" makes it
// kNot.
int SplitSearchWords(std::string_view input, CombineMode mode, int maxWordLength,
                     std::vector<SearchWord>& words) {
  words.clear();
  const size_t limit = CutLength(maxWordLength);
  WordOperator next = WordOperator::kAnd;
  size_t i = 0;
  if (mode == CombineMode::kFrei && !input.empty() && input[0] == '^') {
    next = WordOperator::kNot;
    i = 1;
  }
  bool building = false;
  std::string current;
  auto close = [&] {
    FoldText(current);
    words.push_back(SearchWord{current, 0, -1, next});
    building = false;
  };
  for (; i < input.size(); ++i) {
    const auto c = static_cast<uint8_t>(input[i]);
    if (IsCombinationCharacter(c)) {
      if (!building) {
        if (words.size() == kMaxSearchWords) return kSplitTooManyWords;
        building = true;
        current.clear();
      }
      // Characters beyond the limit are dropped but still belong to the word, so a long word is
      // shortened, not split in two.
      if (current.size() < limit) current.push_back(static_cast<char>(c));
    } else if (building) {
      close();
      next = OperatorAfter(c);
    }
  }
  if (building) close();
  if (words.empty()) return kSplitNoWord;
  return static_cast<int>(words.size());
}

// A missing word does not stop the loop, so the words behind it are still looked up; it is marked
// by a count of -1. A damaged index ends the loop at once and leaves the later words without a
// result.
int LookUpSearchWords(std::vector<SearchWord>& words, CombineMode mode, const PrefixTable& table,
                      WordRecordReader& reader) {
  int missing = 0;
  CurrentWord record;
  for (SearchWord& word : words) {
    switch (LookUpWord(table, reader, word.text, record)) {
      case LookupResult::kFound:
        word.referenceOffset = record.referenceOffset;
        word.referenceCount = record.referenceCount;
        break;
      case LookupResult::kNotFound:
        word.referenceOffset = 0;
        word.referenceCount = -1;
        ++missing;
        break;
      case LookupResult::kIndexDamaged:
        return kLookupIndexDamaged;
    }
  }
  // In kFrei mode missing words show only in their count of -1, not in the result.
  return mode == CombineMode::kFrei ? 0 : missing;
}

int SplitAndLookUp(std::string_view input, CombineMode mode, int maxWordLength,
                   const PrefixTable& table, WordRecordReader& reader,
                   std::vector<SearchWord>& words) {
  const int split = SplitSearchWords(input, mode, maxWordLength, words);
  if (split < 0) return split;
  return LookUpSearchWords(words, mode, table, reader);
}

std::string TooManyWordsMessage() {
  return platform::Cp437("Maximal können 14 Worte eingegeben werden");
}

std::string IndexDamagedMessage() { return platform::Cp437("Der Wortindex der Textdatenbank ist beschädigt"); }

std::string PrepareMask(std::string_view input, int maxWordLength, WordMask& mask) {
  // Up to the first "*" after the first character: no blank, and the text
  // ends behind that "*" (a star in the middle acts as a trailing one).
  const size_t star = input.empty() ? std::string_view::npos : input.find('*', 1);
  const std::string_view head = input.substr(0, star);
  if (head.find(' ') != std::string_view::npos) {
    return platform::Cp437("Suchbegriff darf keine Leerzeichen enthalten");
  }
  std::string text(input.substr(0, star == std::string_view::npos ? star : star + 1));

  // Only the characters between the stars are cut, so that «*wort*» with a
  // word of the maximum length keeps both of its stars.
  const bool trailing = !text.empty() && text.back() == '*';
  // The trailing star goes first, so a lone "*" counts as trailing, leaves an empty body and is
  // refused below.
  if (trailing) text.pop_back();
  const bool leading = !text.empty() && text.front() == '*';
  std::string body = leading ? text.substr(1) : text;
  const size_t limit = CutLength(maxWordLength);
  if (body.size() > limit) body.resize(limit);
  mask.shown = (leading ? "*" : "") + body + (trailing ? "*" : "");

  mask.wildcards = 0;
  for (char& c : body) {
    // Blanks were refused above, so a blank in the body can only stand for a "?". `shown` was
    // built before this and keeps the "?" as typed.
    if (c == '?') {
      c = ' ';
      ++mask.wildcards;
    }
  }
  FoldText(body);
  mask.text = body;
  if (body.empty() || (body[0] != ' ' && !IsWordCharacter(static_cast<uint8_t>(body[0])))) {
    return platform::Cp437("Der Suchbegriff muß mit einem Buchstaben beginnen");
  }
  if (trailing && leading) {
    mask.kind = MaskKind::kContains;
  } else if (trailing) {
    mask.kind = MaskKind::kPrefix;
  } else if (leading) {
    mask.kind = MaskKind::kSuffix;
  } else {
    mask.kind = mask.wildcards == static_cast<int>(body.size()) ? MaskKind::kAnyOfLength
                                                                 : MaskKind::kPatternOfLength;
  }
  return {};
}

std::string PreparePhoneticTerm(std::string_view input, PhoneticTerm& term) {
  const std::string refusal = platform::Cp437("Phonetischer Suchbegriff falsch");
  if (input.size() < 2) return refusal;
  std::string_view text = input.substr(1);
  term.prefix = text.ends_with('*');
  if (term.prefix) text.remove_suffix(1);
  // A blank typed behind the sign would become the code's first character
  // and so match no word at all.
  const size_t start = text.find_first_not_of(' ');
  // Taken when only blanks or a star follow the sign, as in "!*".
  if (start == std::string_view::npos) return refusal;
  text.remove_prefix(start);
  term.method = input[0] == '$' ? PhoneticMethod::kConsonantClasses : PhoneticMethod::kLetterGroups;
  term.code = PhoneticCode(text, term.method, &term.hadDigits);
  return {};
}

}  // namespace bvx

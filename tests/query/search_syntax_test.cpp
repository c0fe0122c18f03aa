/*
 * Checks the path of a search input from the typed text to something the index can be asked for.
 * ClassifyInput picks one of three forms; word combinations are then split and looked up, masks
 * are reduced to a kind and a folded text, and phonetic terms become a code with a method. Inputs
 * and expected texts with special characters are written in UTF-8 and converted to code page 437,
 * where one character is one byte, so word lengths can be counted in bytes.
 */
#include "query/search_syntax.h"

#include <gtest/gtest.h>

#include "case_names.h"
#include "platform/cp437.h"
#include "query/fake_index.h"
#include "query/word_characters.h"

namespace bvx {
namespace {

using platform::Cp437;

constexpr WordOperator kAnd = WordOperator::kAnd;
constexpr WordOperator kOr = WordOperator::kOr;
constexpr WordOperator kNot = WordOperator::kNot;

// The tested bytes sit at the edges of the accepted range: 129 and 165 belong to it, 128 and 166
// do not, and 225, the ß, is accepted between two refused neighbours. Folding covers A to Z and
// the three umlauts; other capitals such as É or Ñ stay as they are.
TEST(WordCharactersTest, ClassAndFolding) {
  for (int c : std::initializer_list<int>{'a', 'z', 'A', 'Z', '0', '9', 129, 142, 165, '\'', '-', '_', 225}) {
    EXPECT_TRUE(IsWordCharacter(static_cast<uint8_t>(c))) << c;
  }
  for (int c : std::initializer_list<int>{' ', '.', '&', '|', '^', '*', '?', 128, 166, 224, 226, 0}) {
    EXPECT_FALSE(IsWordCharacter(static_cast<uint8_t>(c))) << c;
  }
  EXPECT_EQ(Folded(Cp437("HAUS Ärger ÖL ÜBER É Å Æ Ç Ñ")), Cp437("haus ärger öl über É Å Æ Ç Ñ"));
}

// The order of the checks decides mixed inputs. A leading ! or $ wins over a star, as in "!ab*",
// but the same sign further back has no such effect: "haus $*" is a mask because of its star, and
// "a!b" is a combination.
TEST(ClassifyInputTest, SignsThenWildcardsThenWords) {
  struct Case {
    const char* input;
    InputKind kind;
  } cases[] = {{"!Meier", InputKind::kPhoneticTerm},  {"$a", InputKind::kPhoneticTerm},
               {"!ab*", InputKind::kPhoneticTerm},    {"ab*", InputKind::kWordMask},
               {"m??er", InputKind::kWordMask},       {"haus $*", InputKind::kWordMask},
               {"Haus&Garten", InputKind::kWordCombination},
               {"a!b", InputKind::kWordCombination}, {"", InputKind::kWordCombination}};
  for (const Case& c : cases) EXPECT_EQ(ClassifyInput(c.input), c.kind) << c.input;
}

struct ExpectedWord {
  const char* text;  // UTF-8
  WordOperator op;
};

// The result is the number of words or one of the kSplit codes. The words are compared in either
// case, so a failed split also fixes what the list holds afterwards.
struct SplitCase {
  const char* input;  // UTF-8
  CombineMode mode;
  int maxWordLength;
  int result;
  std::vector<ExpectedWord> words;
};

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

// Splitting does not touch the index, so the count of each word must still be -1, the state of a
// word not found.
TEST_P(SplitTest, SplitsIntoWordsAndOperators) {
  const SplitCase& c = GetParam();
  std::vector<SearchWord> words;
  EXPECT_EQ(SplitSearchWords(Cp437(c.input), c.mode, c.maxWordLength, words), c.result);
  ASSERT_EQ(words.size(), c.words.size());
  for (size_t i = 0; i < words.size(); ++i) {
    EXPECT_EQ(words[i].text, Cp437(c.words[i].text)) << i;
    EXPECT_EQ(words[i].op, c.words[i].op) << i;
    EXPECT_EQ(words[i].referenceCount, -1) << i;
  }
}

constexpr CombineMode kUnd = CombineMode::kUnd;
constexpr CombineMode kFrei = CombineMode::kFrei;

// The first separator after a word sets the operator of the next one: "a|^b&&c" gives OR for b,
// and the blank in "Heute ^Morgen" hides the ^. At the start, ^ negates only as the very first
// character and only in the free mode. A dot stays inside a word while a comma separates. A
// maximum length of 0 means no cut. Fourteen words are accepted; a fifteenth changes the result to
// an error, and the first fourteen remain in the list.
INSTANTIATE_TEST_SUITE_P(
    Inputs, SplitTest,
    ::testing::Values(
        SplitCase{"Haus", kUnd, 50, 1, {{"haus", kAnd}}},
        SplitCase{"HAUS", kUnd, 50, 1, {{"haus", kAnd}}},
        SplitCase{"Ärger", kUnd, 50, 1, {{"ärger", kAnd}}},
        SplitCase{"z.B.", kUnd, 50, 1, {{"z.b.", kAnd}}},
        SplitCase{"1.000", kUnd, 50, 1, {{"1.000", kAnd}}},
        SplitCase{"Meier-Schulz", kUnd, 50, 1, {{"meier-schulz", kAnd}}},
        SplitCase{"O'Neil_2", kUnd, 50, 1, {{"o'neil_2", kAnd}}},
        SplitCase{"a,b", kFrei, 50, 2, {{"a", kAnd}, {"b", kAnd}}},
        SplitCase{"a b", kFrei, 50, 2, {{"a", kAnd}, {"b", kAnd}}},
        SplitCase{"a&b", kFrei, 50, 2, {{"a", kAnd}, {"b", kAnd}}},
        SplitCase{"a|b", kFrei, 50, 2, {{"a", kAnd}, {"b", kOr}}},
        SplitCase{"a^b", kFrei, 50, 2, {{"a", kAnd}, {"b", kNot}}},
        SplitCase{"^a", kFrei, 50, 1, {{"a", kNot}}},
        SplitCase{"^a", kUnd, 50, 1, {{"a", kAnd}}},
        SplitCase{"^a", CombineMode::kOder, 50, 1, {{"a", kAnd}}},
        SplitCase{" ^a", kFrei, 50, 1, {{"a", kAnd}}},
        SplitCase{"Heute ^Morgen", kFrei, 50, 2, {{"heute", kAnd}, {"morgen", kAnd}}},
        SplitCase{"Heute&Gestern^Morgen",
                  kFrei,
                  50,
                  3,
                  {{"heute", kAnd}, {"gestern", kAnd}, {"morgen", kNot}}},
        SplitCase{"a|^b&&c", kFrei, 50, 3, {{"a", kAnd}, {"b", kOr}, {"c", kAnd}}},
        SplitCase{"aÇb", kUnd, 50, 2, {{"a", kAnd}, {"b", kAnd}}},
        SplitCase{"aαb°c", kFrei, 50, 3, {{"a", kAnd}, {"b", kAnd}, {"c", kAnd}}},
        SplitCase{"Donaudampfschiff", kUnd, 5, 1, {{"donau", kAnd}}},
        SplitCase{"Haus", kUnd, 0, 1, {{"haus", kAnd}}},
        SplitCase{"", kUnd, 50, kSplitNoWord, {}},
        SplitCase{"   ", kUnd, 50, kSplitNoWord, {}},
        SplitCase{"&&", kFrei, 50, kSplitNoWord, {}},
        SplitCase{"^", kFrei, 50, kSplitNoWord, {}},
        SplitCase{"a b c d e f g h i j k l m n",
                  kUnd,
                  50,
                  14,
                  {{"a", kAnd}, {"b", kAnd}, {"c", kAnd}, {"d", kAnd}, {"e", kAnd}, {"f", kAnd},
                   {"g", kAnd}, {"h", kAnd}, {"i", kAnd}, {"j", kAnd}, {"k", kAnd}, {"l", kAnd},
                   {"m", kAnd}, {"n", kAnd}}},
        SplitCase{"a b c d e f g h i j k l m n o",
                  kUnd,
                  50,
                  kSplitTooManyWords,
                  {{"a", kAnd}, {"b", kAnd}, {"c", kAnd}, {"d", kAnd}, {"e", kAnd}, {"f", kAnd},
                   {"g", kAnd}, {"h", kAnd}, {"i", kAnd}, {"j", kAnd}, {"k", kAnd}, {"l", kAnd},
                   {"m", kAnd}, {"n", kAnd}}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) {
      const SplitCase& c = info.param;
      std::string name = testing::CaseName(c.input);
      // "^a" is tested in all three modes and "Haus" with two maximum lengths, so mode and length
      // have to be part of the name to keep it unique.
      name += c.mode == kUnd ? "_Und" : c.mode == kFrei ? "_Frei" : "_Oder";
      if (c.maxWordLength != 50) name += "_Max" + std::to_string(c.maxWordLength);
      return name;
    });

TEST(SplitTest, TooManyWordsMessage) {
  // \x94 is the ö of code page 437. The escape ends there because the n behind it is not a
  // hexadecimal digit.
  EXPECT_EQ(TooManyWordsMessage(), "Maximal k\x94nnen 14 Worte eingegeben werden");
}

// The fake index sorts its words and derives offset and count from the position n as 1000 * n and
// n + 1, so "haus" at 2 has offset 2000 and count 3. The return value is the number of words not
// found, which is 1 for "Zaun". In the free mode a missing word is a valid operand and the result
// stays 0.
TEST(SplitAndLookUpTest, FillsCountsAndCountsMissingWordsOutsideFrei) {
  testing::FakeWordIndex index({"garten", "haus", "meier", "donau"});
  const PrefixTable table = index.Table();
  std::vector<SearchWord> words;

  EXPECT_EQ(SplitAndLookUp("Haus Garten Zaun", kUnd, 6, table, index, words), 1);
  ASSERT_EQ(words.size(), 3u);
  // Sorted: donau 0, garten 1, haus 2, meier 3.
  EXPECT_EQ(words[0].referenceCount, 3);
  EXPECT_EQ(words[0].referenceOffset, 2000u);
  EXPECT_EQ(words[1].referenceCount, 2);
  EXPECT_FALSE(words[2].Found());

  EXPECT_EQ(SplitAndLookUp("Haus|Zaun", kFrei, 6, table, index, words), 0);
  EXPECT_FALSE(words[1].Found());

  // Cut to the maximum length, the long word finds the stored one.
  EXPECT_EQ(SplitAndLookUp("Donaudampfschiff", kUnd, 5, table, index, words), 0);
  EXPECT_EQ(words[0].referenceCount, 1);

  EXPECT_EQ(SplitAndLookUp("&&", kUnd, 6, table, index, words), kSplitNoWord);

  // Record 2 is "haus", so the lookup runs into the failing read. The result must be the code for
  // a damaged index and not a count of missing words.
  index.failAt = 2;
  EXPECT_EQ(SplitAndLookUp("Haus", kUnd, 6, table, index, words), kLookupIndexDamaged);
}

// In rows with a refusal the fields behind it are mere fillers, as the test ends before it reads
// them.
struct MaskCase {
  const char* input;
  int maxWordLength;
  const char* refusal;  // UTF-8, "" when accepted
  MaskKind kind;
  const char* text;  // wildcards as blanks
  int wildcards;
  const char* shown;
};

class PrepareMaskTest : public ::testing::TestWithParam<MaskCase> {};

// PrepareMask returns an empty string on success and the message to show otherwise. The mask holds
// two texts: one folded, with wildcards as blanks, for comparing, and one as typed, cut to the
// part that is used.
TEST_P(PrepareMaskTest, KindTextAndRefusals) {
  const MaskCase& c = GetParam();
  WordMask mask;
  const std::string refusal = PrepareMask(Cp437(c.input), c.maxWordLength, mask);
  EXPECT_EQ(refusal, Cp437(c.refusal)) << c.input;
  if (!refusal.empty()) return;
  EXPECT_EQ(mask.kind, c.kind) << c.input;
  EXPECT_EQ(mask.text, Cp437(c.text)) << c.input;
  EXPECT_EQ(mask.wildcards, c.wildcards) << c.input;
  EXPECT_EQ(mask.shown, Cp437(c.shown)) << c.input;
}

constexpr const char* kBlanks = "Suchbegriff darf keine Leerzeichen enthalten";
constexpr const char* kLetter = "Der Suchbegriff muß mit einem Buchstaben beginnen";
constexpr MaskKind kAny = MaskKind::kAnyOfLength;
constexpr MaskKind kPattern = MaskKind::kPatternOfLength;

// The first star behind the text ends the mask, so "a*b" becomes "a*" and blanks after that star
// do no harm. Blanks before it are refused, and this is checked ahead of the first letter: " ab*"
// gets the message about blanks. Only the first character after an optional star must be a letter
// or digit, which is why "bα*" passes and "αb*" does not. With a maximum of 4, "abc?ef" keeps
// "abc?", and the question mark counts as a character.
INSTANTIATE_TEST_SUITE_P(
    Masks, PrepareMaskTest,
    ::testing::Values(
        MaskCase{"ab*", 50, "", MaskKind::kPrefix, "ab", 0, "ab*"},
        MaskCase{"*ung", 50, "", MaskKind::kSuffix, "ung", 0, "*ung"},
        MaskCase{"*ei*", 50, "", MaskKind::kContains, "ei", 0, "*ei*"},
        MaskCase{"???", 50, "", kAny, "   ", 3, "???"},
        MaskCase{"?", 50, "", kAny, " ", 1, "?"},
        MaskCase{"m??er", 50, "", kPattern, "m  er", 2, "m??er"},
        MaskCase{"a*b", 50, "", MaskKind::kPrefix, "a", 0, "a*"},
        MaskCase{"ab*cd ef", 50, "", MaskKind::kPrefix, "ab", 0, "ab*"},
        MaskCase{"*Ärger?*x", 50, "", MaskKind::kContains, "ärger ", 1, "*Ärger?*"},
        MaskCase{"??*", 50, "", MaskKind::kPrefix, "  ", 2, "??*"},
        MaskCase{"1?", 50, "", kPattern, "1 ", 1, "1?"},
        MaskCase{"*", 50, kLetter, kAny, "", 0, ""},
        MaskCase{"**", 50, kLetter, kAny, "", 0, ""},
        MaskCase{"#ab*", 50, kLetter, kAny, "", 0, ""},
        MaskCase{"*.ab", 50, kLetter, kAny, "", 0, ""},
        MaskCase{"αb*", 50, kLetter, kAny, "", 0, ""},
        MaskCase{"bα*", 50, "", MaskKind::kPrefix, "bα", 0, "bα*"},
        MaskCase{"ab cd*", 50, kBlanks, kAny, "", 0, ""},
        MaskCase{"*a b", 50, kBlanks, kAny, "", 0, ""},
        MaskCase{" ab*", 50, kBlanks, kAny, "", 0, ""},
        // Only the characters between the stars are cut to the maximum length.
        MaskCase{"*abcd*", 4, "", MaskKind::kContains, "abcd", 0, "*abcd*"},
        MaskCase{"*abcdef", 4, "", MaskKind::kSuffix, "abcd", 0, "*abcd"},
        MaskCase{"abcdef*", 4, "", MaskKind::kPrefix, "abcd", 0, "abcd*"},
        MaskCase{"abc?ef", 4, "", kPattern, "abc ", 1, "abc?"},
        MaskCase{"abc?ef", 0, "", kPattern, "abc ef", 1, "abc?ef"}),
    [](const ::testing::TestParamInfo<MaskCase>& info) {
      const MaskCase& c = info.param;
      // "abc?ef" appears with the limits 4 and 0, and only the added limit tells the two names
      // apart.
      return testing::CaseName(c.input) + (c.maxWordLength != 50 ? "_Max" + std::to_string(c.maxWordLength) : "");
    });

struct PhoneticCase {
  const char* input;  // UTF-8
  bool accepted;
  PhoneticMethod method;
  bool prefix;
  bool hadDigits;
  const char* code;
};

class PreparePhoneticTermTest : public ::testing::TestWithParam<PhoneticCase> {};

// One message covers all refusals, so the remaining fields are checked for accepted terms only.
// The assertion on an empty refusal stops the test before it compares a term that was not filled.
TEST_P(PreparePhoneticTermTest, MethodPrefixAndCode) {
  const PhoneticCase& c = GetParam();
  PhoneticTerm term;
  const std::string refusal = PreparePhoneticTerm(Cp437(c.input), term);
  if (!c.accepted) {
    EXPECT_EQ(refusal, "Phonetischer Suchbegriff falsch") << c.input;
    return;
  }
  ASSERT_EQ(refusal, "") << c.input;
  EXPECT_EQ(term.method, c.method) << c.input;
  EXPECT_EQ(term.prefix, c.prefix) << c.input;
  EXPECT_EQ(term.hadDigits, c.hadDigits) << c.input;
  EXPECT_EQ(term.code, c.code) << c.input;
}

constexpr PhoneticMethod kGroups = PhoneticMethod::kLetterGroups;
constexpr PhoneticMethod kClasses = PhoneticMethod::kConsonantClasses;

// The leading sign selects the method, ! for letter groups and $ for consonant classes, and a star
// at the end sets the prefix flag without entering the code. Blanks have no code: "!Meier Schulz"
// runs together as "mxer" and "sulc", and blanks after the sign are skipped, so the m still counts
// as the first character. If nothing but blanks or a star follows the sign, the term is refused.
INSTANTIATE_TEST_SUITE_P(
    Terms, PreparePhoneticTermTest,
    ::testing::Values(PhoneticCase{"!Meier", true, kGroups, false, false, "mxer"},
                      PhoneticCase{"!Meier*", true, kGroups, true, false, "mxer"},
                      PhoneticCase{"$Müller", true, kClasses, false, false, "mlr"},
                      PhoneticCase{"$Schmidt", true, kClasses, false, false, "scmd"},
                      PhoneticCase{"$a", true, kClasses, false, false, "a"},
                      PhoneticCase{"!h", true, kGroups, false, false, "h"},
                      PhoneticCase{"!21", true, kGroups, false, true, "eimsumdcfamcic"},
                      PhoneticCase{"!Meier Schulz", true, kGroups, false, false, "mxersulc"},
                      PhoneticCase{"!  Meier", true, kGroups, false, false, "mxer"},
                      PhoneticCase{"!", false, kGroups, false, false, ""},
                      PhoneticCase{"$", false, kGroups, false, false, ""},
                      PhoneticCase{"!*", false, kGroups, false, false, ""},
                      PhoneticCase{"$  *", false, kGroups, false, false, ""}),
    [](const ::testing::TestParamInfo<PhoneticCase>& info) { return testing::CaseName(info.param.input); });

}  // namespace
}  // namespace bvx

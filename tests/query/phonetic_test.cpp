/*
 * Checks the sound codes of words under two methods and the comparison of a coded term with
 * candidate words. PhoneticCode keeps the first character, in lower case, and codes what follows;
 * letters without a code vanish and repeated code characters shrink to one. SoundsLike takes the
 * finished code of the term and the plain candidate, so both have to use the same method. Words
 * are given in UTF-8 and converted to code page 437 first.
 */
#include "query/phonetic.h"

#include <gtest/gtest.h>

#include "case_names.h"
#include "platform/cp437.h"

namespace bvx {
namespace {

constexpr PhoneticMethod kGroups = PhoneticMethod::kLetterGroups;
constexpr PhoneticMethod kClasses = PhoneticMethod::kConsonantClasses;

struct CodeCase {
  const char* word;  // UTF-8
  PhoneticMethod method;
  const char* code;
};

class PhoneticCodeTest : public ::testing::TestWithParam<CodeCase> {};

// Shared by both suites below. "Meier" occurs in each of them, and the suite prefix keeps the full
// test names apart.
std::string CodeCaseName(const ::testing::TestParamInfo<CodeCase>& info) {
  return testing::CaseName(info.param.word);
}

TEST_P(PhoneticCodeTest, CodesTheWord) {
  const CodeCase& c = GetParam();
  EXPECT_EQ(PhoneticCode(platform::Cp437(c.word), c.method), c.code) << c.word;
}

// Groups count only behind the first character: in "Schmidt" the s stays, "ch" gives another s
// that is dropped as a repeat, then m, i and d follow, and t repeats the d. For the same reason
// "Photo" starts with "ph" and not with "f". "21" is coded as "einsundzwanzig", whose leading "ei"
// is not a group either.
INSTANTIATE_TEST_SUITE_P(
    LetterGroups, PhoneticCodeTest,
    ::testing::Values(CodeCase{"Meier", kGroups, "mxer"}, CodeCase{"Mayer", kGroups, "mxer"},
                      CodeCase{"Maier", kGroups, "mxer"}, CodeCase{"Schmidt", kGroups, "smid"},
                      CodeCase{"Schmitt", kGroups, "smid"}, CodeCase{"Müller", kGroups, "miler"},
                      CodeCase{"Miller", kGroups, "miler"}, CodeCase{"Mueller", kGroups, "miler"},
                      CodeCase{"Photo", kGroups, "phodo"}, CodeCase{"Foto", kGroups, "fodo"},
                      CodeCase{"h", kGroups, "h"}, CodeCase{"Ahorn", kGroups, "ahorm"},
                      CodeCase{"Rehm", kGroups, "rem"}, CodeCase{"Strauß", kGroups, "sdraus"},
                      CodeCase{"Bäcker", kGroups, "becer"}, CodeCase{"Aaron", kGroups, "arom"},
                      CodeCase{"O'Neil", kGroups, "omxl"},
                      CodeCase{"21", kGroups, "eimsumdcfamcic"}, CodeCase{"000", kGroups, ""}),
    CodeCaseName);

// Vowels drop out behind the first character, so "Meier" keeps only m and r. The first letter
// stays itself even if its class has another code: "Strauß" starts with s, while its ß becomes c.
// In the last code \x84 is the ä of code page 437.
INSTANTIATE_TEST_SUITE_P(
    ConsonantClasses, PhoneticCodeTest,
    ::testing::Values(CodeCase{"Meier", kClasses, "mr"}, CodeCase{"Müller", kClasses, "mlr"},
                      CodeCase{"Miller", kClasses, "mlr"}, CodeCase{"Schmidt", kClasses, "scmd"},
                      CodeCase{"h", kClasses, "h"}, CodeCase{"Anna", kClasses, "am"},
                      CodeCase{"Bob", kClasses, "bb"}, CodeCase{"Strauß", kClasses, "sdrc"},
                      CodeCase{"Ärger", kClasses, "\x84rcr"}),
    CodeCaseName);

// Every letter, group and special character behind a first character that
// no code produces ("q"), so that the reduction keeps the code character.
TEST(PhoneticCodeTest, TablesLetterByLetter) {
  const std::string letters = "abcdefghijklmnopqrstuvwxyz";
  // Both strings run parallel to the alphabet, so position i holds the code of letter i: g, at
  // index 6, gives c in either method. In the class string an a marks a letter that leaves no
  // trace behind the first character.
  const std::string groupCodes = "abcdefchicclmmobcrsduffcic";
  const std::string classCodes = "abcdabcaacclmmabcrcdabacac";
  for (size_t i = 0; i < letters.size(); ++i) {
    SCOPED_TRACE(letters.substr(i, 1));
    const std::string word = "q" + letters.substr(i, 1);
    // "h" counts only before a vowel.
    EXPECT_EQ(PhoneticCode(word, kGroups), letters[i] == 'h' ? "q" : "q" + groupCodes.substr(i, 1));
    EXPECT_EQ(PhoneticCode(word, kClasses), classCodes[i] == 'a' ? "q" : "q" + classCodes.substr(i, 1));
  }
  // Only the first two characters are compared, because the code of the vowel differs from case to
  // case.
  for (const char* vowel : {"a", "e", "i", "o", "u", "y"}) {
    const std::string code = PhoneticCode(std::string("qh") + vowel, kGroups);
    EXPECT_EQ(code.substr(0, 2), "qh") << vowel;
  }
  EXPECT_EQ(PhoneticCode("qhb", kGroups), "qb");
  const struct {
    const char* group;
    const char* code;
  } groups[] = {{"ph", "qf"}, {"sch", "qs"}, {"ch", "qs"}, {"sh", "qs"}, {"ae", "qe"}, {"oe", "qe"}, {"ue", "qi"},
                {"th", "qd"}, {"ai", "qx"},  {"ei", "qx"}, {"ie", "qi"}, {"sz", "qs"}, {"ay", "qx"}, {"ey", "qx"}};
  for (const auto& g : groups) EXPECT_EQ(PhoneticCode(std::string("q") + g.group, kGroups), g.code) << g.group;
  // A group is taken whole: "sch" + "a" is not "s" + "ch" + "a".
  EXPECT_EQ(PhoneticCode("qscha", kGroups), "qsa");
  // "th" is used up as a group, so its h is not seen again as an h before a vowel, which would
  // give "qdhe".
  EXPECT_EQ(PhoneticCode("qthe", kGroups), "qde");
  const struct {
    const char* letter;  // UTF-8
    const char* groupCode;
    const char* classCode;
  } special[] = {{"ü", "qi", "q"}, {"ï", "qi", "q"}, {"ä", "qe", "q"}, {"ë", "qe", "q"}, {"ö", "qe", "q"},
                 {"Ü", "qi", "q"}, {"Ä", "qe", "q"}, {"Ö", "qe", "q"}, {"ß", "qs", "qc"}, {"é", "q", "q"},
                 {"-", "q", "q"},  {"'", "q", "q"},  {" ", "q", "q"}};
  // The umlauts follow the groups "ae", "oe" and "ue" in the first method and vanish as vowels in
  // the second. The é has no code in either and is skipped like a hyphen.
  for (const auto& s : special) {
    const std::string word = "q" + platform::Cp437(s.letter);
    EXPECT_EQ(PhoneticCode(word, kGroups), s.groupCode) << s.letter;
    EXPECT_EQ(PhoneticCode(word, kClasses), s.classCode) << s.letter;
  }
}

// Repeats are judged against the unreduced code: in the second method a
// vowel between two equal consonants keeps both, and the first character
// counts as the code character before the second.
TEST(PhoneticCodeTest, Reduction) {
  // "tdt" keeps its first t, then d, and the last t, also coded d, is the repeat. With classes,
  // "bobob" has a vowel between its consonants and keeps three, while in "bpf" all three letters
  // are b and one remains. In "kks" the second k is coded c, which differs from the literal k
  // before it.
  EXPECT_EQ(PhoneticCode("mmmeer", kGroups), "mer");
  EXPECT_EQ(PhoneticCode("otto", kGroups), "odo");
  EXPECT_EQ(PhoneticCode("tdt", kGroups), "td");
  EXPECT_EQ(PhoneticCode("bobob", kClasses), "bbb");
  EXPECT_EQ(PhoneticCode("bpf", kClasses), "b");
  EXPECT_EQ(PhoneticCode("kks", kClasses), "kc");
  EXPECT_EQ(PhoneticCode("aaa", kClasses), "a");
  EXPECT_EQ(PhoneticCode("abab", kClasses), "abb");
}

// The flag is already true when "Meier" is coded, so the last check shows that it is reset and not
// merely set.
TEST(PhoneticCodeTest, DigitsSoundLikeTheirNumberWords) {
  bool digits = false;
  EXPECT_EQ(PhoneticCode("21", kGroups, &digits), PhoneticCode("einsundzwanzig", kGroups));
  EXPECT_TRUE(digits);
  PhoneticCode("Meier", kGroups, &digits);
  EXPECT_FALSE(digits);
}

struct LikeCase {
  const char* term;  // UTF-8
  const char* candidate;
  PhoneticMethod method;
  bool prefix;
  bool alike;
};

class SoundsLikeTest : public ::testing::TestWithParam<LikeCase> {};

// The term is coded once and handed over as a code; the candidate goes in as a word and is coded
// inside SoundsLike.
TEST_P(SoundsLikeTest, ComparesCodes) {
  const LikeCase& c = GetParam();
  const std::string code = PhoneticCode(platform::Cp437(c.term), c.method);
  EXPECT_EQ(SoundsLike(code, platform::Cp437(c.candidate), c.method, c.prefix), c.alike)
      << c.term << " / " << c.candidate;
}

// "meiers" has the code "mxers", which only starts with "mxer" and so matches as a prefix alone.
// "mei" gives "mx", shorter than the term, and fails even then. "Photo" and "foto" differ in the
// first character that is kept. "000" and "0" both have an empty code and therefore agree.
INSTANTIATE_TEST_SUITE_P(
    Terms, SoundsLikeTest,
    ::testing::Values(LikeCase{"Meier", "mayer", kGroups, false, true},
                      LikeCase{"Meier", "maier", kGroups, false, true},
                      LikeCase{"Meier", "meier", kGroups, false, true},
                      LikeCase{"Meier", "neier", kGroups, false, false},
                      LikeCase{"Meier", "meiers", kGroups, false, false},
                      LikeCase{"Meier", "meiers", kGroups, true, true},
                      LikeCase{"Meier", "mei", kGroups, true, false},
                      LikeCase{"Müller", "miller", kClasses, false, true},
                      LikeCase{"Photo", "foto", kGroups, false, false},
                      LikeCase{"21", "einsundzwanzig", kGroups, false, true},
                      LikeCase{"21", "21", kGroups, false, true},
                      LikeCase{"000", "0", kGroups, false, true}),
    [](const ::testing::TestParamInfo<LikeCase>& info) {
      const LikeCase& c = info.param;
      // The suffix separates the two cases of "Meier" with "meiers", which would otherwise share
      // one name, and gtest demands unique names.
      return testing::CaseName(c.term) + "_Like_" + testing::CaseName(c.candidate) + (c.prefix ? "_AsPrefix" : "");
    });

TEST(SoundsLikeTest, LongCandidatesAreCutLikeTheTerm) {
  // Both exceed 100 characters after conversion; they agree on the first 100.
  const std::string term = std::string(40, '9') + "a";
  const std::string candidate = std::string(40, '9') + "b";
  const std::string code = PhoneticCode(term, kGroups);
  EXPECT_LE(code.size(), 100u);
  EXPECT_TRUE(SoundsLike(code, candidate, kGroups, false));
  EXPECT_TRUE(SoundsLike(code, term, kGroups, false));
}

}  // namespace
}  // namespace bvx

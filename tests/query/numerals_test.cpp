/*
 * Checks that runs of digits inside a text are replaced by German number words, and that the
 * result is cut at a fixed length. ConvertDigits works in place and returns whether it met a
 * digit. Expected words are written in UTF-8 and converted to code page 437 before the comparison,
 * since that is the encoding of the result.
 */
#include "query/numerals.h"

#include <gtest/gtest.h>

#include "case_names.h"
#include "platform/cp437.h"

namespace bvx {
namespace {

struct NumeralCase {
  const char* input;
  const char* words;  // UTF-8
  bool digits;
};

class NumeralsTest : public ::testing::TestWithParam<NumeralCase> {};

TEST_P(NumeralsTest, ConvertsDigitRunsToNumberWords) {
  const NumeralCase& c = GetParam();
  std::string text = c.input;
  EXPECT_EQ(ConvertDigits(text), c.digits);
  EXPECT_EQ(text, platform::Cp437(c.words));
}

// Zero has no word, so "0" and "000" become empty yet still report digits. A number is split at
// the thousands, and the part above them at its hundreds: 10000000 is 10000 thousands, and 10000
// is a hundred hundreds, which gives "hunderthunderttausend".
INSTANTIATE_TEST_SUITE_P(
    Examples, NumeralsTest,
    ::testing::Values(
        NumeralCase{"0", "", true}, NumeralCase{"7", "sieben", true},
        NumeralCase{"19", "neunzehn", true}, NumeralCase{"30", "dreißig", true},
        NumeralCase{"45", "fünfundvierzig", true}, NumeralCase{"100", "hundert", true},
        NumeralCase{"250", "zweihundertfünfzig", true},
        NumeralCase{"1985", "tausendneunhundertfünfundachtzig", true},
        NumeralCase{"2000", "zweitausend", true}, NumeralCase{"3a", "dreia", true},
        NumeralCase{"21", "einsundzwanzig", true}, NumeralCase{"101", "hunderteins", true},
        NumeralCase{"1000", "tausend", true}, NumeralCase{"100000", "hunderttausend", true},
        NumeralCase{"12", "zwölf", true}, NumeralCase{"1001", "tausendeins", true},
        NumeralCase{"007", "sieben", true}, NumeralCase{"000", "", true},
        NumeralCase{"2x3", "zweixdrei", true}, NumeralCase{"haus", "haus", false},
        NumeralCase{"", "", false},
        NumeralCase{"9999999",
                    "neunundneunzighundertneunundneunzigtausendneunhundertneunundneunzig", true},
        // Beyond the plain German forms: hundreds above 99 in the full form.
        NumeralCase{"10000000", "hunderthunderttausend", true},
        NumeralCase{"100000000", "tausendhunderttausend", true},
        NumeralCase{"2147483648",
                    "einsundzwanzigtausendvierhundertvierundsiebzighundertdreiundachtzigtausend"
                    "sechshundertachtundvierzig",
                    true}),
    [](const ::testing::TestParamInfo<NumeralCase>& info) { return testing::CaseName(info.param.input); });

TEST(NumeralsLimitTest, CutsTheConvertedTextAtOneHundredCharacters) {
  const std::string inputs[] = {
      std::string(120, 'a'),
      "9999999" + std::string(60, 'x'),
      std::string(50, '9'),                   // overflows 64 bits: converted in pieces
      "1" + std::string(24, '0') + "3",       // a piece of zeros vanishes
      std::string(30, '7') + "-" + std::string(30, '8'),
  };
  // Converting a second copy must give the same text, also where the cut falls inside the number
  // words.
  for (const std::string& input : inputs) {
    std::string text = input;
    ConvertDigits(text);
    EXPECT_LE(text.size(), kNumeralTextLimit) << input;
    std::string again = input;
    ConvertDigits(again);
    EXPECT_EQ(again, text) << "the same text must convert the same way: " << input;
  }
  std::string letters(120, 'a');
  ConvertDigits(letters);
  EXPECT_EQ(letters, std::string(100, 'a'));
  // The seven digits become 67 characters, so 33 of the 60 x fit below the limit of 100.
  std::string nines = "9999999" + std::string(60, 'x');
  ConvertDigits(nines);
  const std::string words = "neunundneunzighundertneunundneunzigtausendneunhundertneunundneunzig";
  EXPECT_EQ(nines.substr(0, words.size()), words);
  EXPECT_EQ(nines.substr(words.size()), std::string(100 - words.size(), 'x'));
}

// Nineteen digits split into the first eighteen and a lone 7. The words of the first piece must
// leave room for "sieben" below the length limit, or the sum would not match.
TEST(NumeralsLimitTest, ALongRunIsConvertedInPiecesOfEighteenDigits) {
  std::string piecewise = "1" + std::string(17, '0') + "7";
  ConvertDigits(piecewise);
  std::string first = "1" + std::string(17, '0');
  ConvertDigits(first);
  EXPECT_EQ(piecewise, first + "sieben");
}

}  // namespace
}  // namespace bvx

/*
 * Tests how lines of text are cut into words: the scanner folds case, drops separators, joins
 * words hyphenated across lines and passes each word with its bucket to a consumer. Test texts are
 * mostly UTF-8, turned into code page 437 bytes for scanning and back again when collected. Scan
 * runs a list of lines as one document through a fresh scanner, and a table of cases checks the
 * words it returns. The last two tests drive the scanner by hand.
 */
#include "indexer/word_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"

namespace bvx {
namespace {

using platform::Cp437;

struct Collected {
  std::string word;  // UTF-8 for readable failures
  int bucket;
  bool operator==(const Collected&) const = default;
};

class Collector : public WordConsumer {
 public:
  bool Word(std::span<const uint8_t> word, int bucket) override {
    words.push_back({platform::Cp437ToUtf8(std::string(word.begin(), word.end())), bucket});
    return true;
  }
  std::vector<Collected> words;
};

// FinishDocument is not called, so a piece held back at the end of the last line would be absent
// from the result; a case needs a following line to show the joined word.
std::vector<Collected> Scan(int kind, const std::vector<std::string>& utf8Lines) {
  WordScanner scanner;
  Collector collector;
  scanner.StartDocument(kind);
  for (const std::string& line : utf8Lines) {
    std::string bytes = Cp437(line);
    scanner.ScanLine({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, collector);
  }
  return collector.words;
}

std::vector<std::string> Words(const std::vector<Collected>& collected) {
  std::vector<std::string> words;
  for (const Collected& c : collected) words.push_back(c.word);
  return words;
}

struct ScanCase {
  const char* name;
  int kind;
  std::vector<std::string> lines;
  std::vector<std::string> words;
};

class WordScannerCases : public testing::TestWithParam<ScanCase> {};

TEST_P(WordScannerCases, YieldsTheWords) {
  const ScanCase& c = GetParam();
  EXPECT_EQ(Words(Scan(c.kind, c.lines)), c.words);
}

// The two lengths on either side of the limit: 50 bytes come through whole, 51 are dropped
// entirely, not cut.
const std::string k50(50, 'a');
const std::string k51(51, 'b');

// A word loses one hyphen or apostrophe at its end: abc-- gives abc-. A point stays between
// digits, not after letters. A hyphen at the line end holds a piece back only from three bytes on,
// hyphen included: ab- joins cd, a- does not; in dBase nothing is held back. Words whose first
// byte has no bucket vanish. One literal is split before cd because the hex escape would otherwise
// swallow the c and d.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, WordScannerCases,
    testing::Values(
        ScanCase{"DateLine", kKindAscii, {"Der 12.03.1990 war ein Montag."},
                 {"der", "12.03.1990", "war", "ein", "montag"}},
        ScanCase{"ShortDate", kKindAscii, {"am 12.03.90."}, {"am", "12.03.90"}},
        ScanCase{"Numbers", kKindAscii, {"1.000.000 und 3,5"}, {"1.000.000", "und", "3", "5"}},
        ScanCase{"NumberWithFinalPoint", kKindAscii, {"Summe 1.000.000."}, {"summe", "1.000.000"}},
        ScanCase{"PointAfterLetters", kKindAscii, {"Dr.Meier"}, {"dr", "meier"}},
        ScanCase{"Compound", kKindAscii, {"Meier-Müller"}, {"meier-müller"}},
        ScanCase{"JoinersBothSides", kKindAscii, {"vor -abc- nach"}, {"vor", "abc", "nach"}},
        ScanCase{"DoubleHyphen", kKindAscii, {"vor abc-- nach"}, {"vor", "abc-", "nach"}},
        ScanCase{"HyphenInsideLine", kKindAscii, {"abc- def"}, {"abc", "def"}},
        ScanCase{"LoneJoiners", kKindAscii, {"a - b ' c"}, {"a", "b", "c"}},
        ScanCase{"Apostrophe", kKindAscii, {"'s Haus's"}, {"s", "haus's"}},
        ScanCase{"HyphenatedLineEnd", kKindAscii, {"die Zusammen-", "arbeit klappt"},
                 {"die", "zusammenarbeit", "klappt"}},
        ScanCase{"HyphenatedLineEndWithPunctuation", kKindAscii, {"Zusammen- .", "arbeit"},
                 {"zusammenarbeit"}},
        ScanCase{"HyphenAtDbaseRecordEnd", kKindDbase, {"die Zusammen-", "arbeit"},
                 {"die", "zusammen", "arbeit"}},
        ScanCase{"TwoByteWordNotCarried", kKindAscii, {"a-", "cd"}, {"a", "cd"}},
        ScanCase{"ThreeByteWordCarried", kKindAscii, {"ab-", "cd"}, {"abcd"}},
        ScanCase{"TarvoSoftHyphen", kKindTarvo, {"Zusammen\x1C", "arbeit"}, {"zusammenarbeit"}},
        ScanCase{"SoftHyphenIsSeparatorOutsideTarvo", kKindAscii, {"ab\x1C" "cd"}, {"ab", "cd"}},
        ScanCase{"FiftyLetters", kKindAscii, {k50}, {k50}},
        ScanCase{"FiftyOneLetters", kKindAscii, {k51 + " x"}, {"x"}},
        ScanCase{"NoBucket", kKindAscii, {"Élan _name éclair Ärger"}, {"ärger"}},
        ScanCase{"CaseFolding", kKindAscii, {"ÄPFEL ÖL ÜBER Straße"}, {"äpfel", "öl", "über", "straße"}},
        ScanCase{"ControlBytesSeparate", kKindAscii, {"eins¿zwei»drei"},
                 {"eins", "zwei", "drei"}}),
    [](const testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

TEST(WordScanner, BucketsFollowTheFirstByte) {
  // The words sit on the borders between buckets: cent and dach part 2 from 3, gut and haus 3 from
  // 4, mut and nase 4 from 5, tor and uhr 5 from 6. Umlauts and sharp s share bucket 6.
  std::vector<Collected> got = Scan(kKindAscii, {"7 auto cent dach gut haus mut nase tor uhr zoo über ärger öl ß"});
  std::vector<int> buckets;
  for (const Collected& c : got) buckets.push_back(c.bucket);
  EXPECT_EQ(buckets, (std::vector<int>{1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 6, 6, 6, 6}));
}

// Within one document the two pieces would be joined; FinishDocument has to come before the next
// StartDocument to deliver the first one separately.
TEST(WordScanner, CarriedPartEndsWithTheDocument) {
  WordScanner scanner;
  Collector collector;
  scanner.StartDocument(kKindAscii);
  std::string first = "Ende Zusammen-";
  scanner.ScanLine({reinterpret_cast<const uint8_t*>(first.data()), first.size()}, collector);
  scanner.FinishDocument(collector);  // the waiting piece is a word of its own
  scanner.StartDocument(kKindAscii);
  std::string second = "arbeit";
  scanner.ScanLine({reinterpret_cast<const uint8_t*>(second.data()), second.size()}, collector);
  EXPECT_EQ(Words(collector.words), (std::vector<std::string>{"ende", "zusammen", "arbeit"}));
}

TEST(WordScanner, NulEndsTheLine) {
  // The array is passed with its full nine bytes, so the scanner is given the text behind the NUL
  // and has to ignore it.
  const uint8_t line[] = {'e', 'i', 'n', 's', 0, 'z', 'w', 'e', 'i'};
  WordScanner scanner;
  Collector collector;
  scanner.StartDocument(kKindTarvo);
  scanner.ScanLine(line, collector);
  EXPECT_EQ(Words(collector.words), (std::vector<std::string>{"eins"}));
}

}  // namespace
}  // namespace bvx

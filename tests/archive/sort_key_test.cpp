#include "archive/sort_key.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/cp437.h"

namespace bvx {
namespace {

struct KeyCase {
  const char* text;  // UTF-8, converted to code page 437
  size_t limit;
  const char* key;
};

TEST(SortKey, MapsUmlautsCapitalsAndDropsTheRest) {
  const KeyCase cases[] = {
      {"Äpfel und Öl", kTitleKeyLength, "aepfelundoel"},
      {"MAIER-MÜ.TXT", kNameKeyLength, "maiermue.txt"},
      {"Straße 12, Köln!", kTitleKeyLength, "strasse12koeln"},
      {"Élan (é) ä", kTitleKeyLength, "lanae"},
      {"\t\x01 ", kTitleKeyLength, ""},
      {"LONGFILENAME.TXT", kNameKeyLength, "longfilename.t"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SortKey(platform::Cp437(c.text), c.limit), c.key) << c.text;
  }
}

TEST(SortKey, SeventySevenUmlautsAreCutToSeventyNineCharacters) {
  const std::string title(77, '\x84');
  const std::string key = SortKey(title, kTitleKeyLength);
  ASSERT_EQ(key.size(), kTitleKeyLength);
  EXPECT_EQ(key.substr(0, 4), "aeae");
  EXPECT_EQ(key.back(), 'a');
}

TEST(SortKey, EndsAtNul) {
  EXPECT_EQ(SortKey(std::string("ab\0cd", 5), kTitleKeyLength), "ab");
}

// Neighbours in an order file share a beginning byte for byte; what follows
// it decides, with the shared part counted against the length limit.
TEST(SortKey, TextsWithASharedBeginningCompareByWhatFollows) {
  const std::string umlauts(39, '\x84');  // 78 characters of key
  struct Case {
    std::string a, b;
    size_t limit;
    int sign;
  };
  const Case cases[] = {
      {"T00001.TXT", "T00002.TXT", kNameKeyLength, -1},
      {std::string("ab\0x", 4), std::string("ab\0y", 4), kTitleKeyLength, 0},  // both end at the NUL
      {umlauts + "\x84", umlauts + "a", kTitleKeyLength, 0},                   // "ae" crosses the limit
      {umlauts + "b", umlauts + "a", kTitleKeyLength, 1},
      {umlauts + "ab", umlauts, kTitleKeyLength, 1},
      {umlauts + umlauts + "x", umlauts + umlauts + "y", kTitleKeyLength, 0},  // beyond the limit
      {"Haus-Bau", "HausBau", kTitleKeyLength, 0},
      {platform::Cp437("Müller 2"), "Mueller 1", kTitleKeyLength, 1},
      {"Mai", "Maier", kTitleKeyLength, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    const int got = CompareSortKeys(c.a, c.b, c.limit);
    EXPECT_EQ((got > 0) - (got < 0), c.sign);
    const int reverse = CompareSortKeys(c.b, c.a, c.limit);
    EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign);
    const int made = SortKey(c.a, c.limit).compare(SortKey(c.b, c.limit));
    EXPECT_EQ((made > 0) - (made < 0), c.sign);
  }
}

// The comparison made on the fly gives the order of the keys themselves,
// also where a pair of characters crosses the length limit, at a NUL, and
// between a key and its own beginning.
TEST(SortKey, KeysCompareOnTheFlyAsTheyCompareMade) {
  std::mt19937 rng(79);
  const std::string alphabet = std::string("aAbZ09.\x84\x8E\x94\xE1 -\x01", 14) + std::string(1, '\0');
  auto text = [&] {
    std::string t(rng() % 90, ' ');
    for (char& c : t) c = alphabet[rng() % alphabet.size()];
    return t;
  };
  for (int round = 0; round < 3000; ++round) {
    std::string a = text();
    std::string b = round % 3 == 0 ? a.substr(0, a.size() / 2) + text() : text();  // a shared beginning
    for (const size_t limit : {kTitleKeyLength, kNameKeyLength, size_t{3}}) {
      const int made = SortKey(a, limit).compare(SortKey(b, limit));
      const int onTheFly = CompareSortKeys(a, b, limit);
      ASSERT_EQ(made < 0, onTheFly < 0) << round;
      ASSERT_EQ(made == 0, onTheFly == 0) << round;
    }
  }
}

}  // namespace
}  // namespace bvx

#include "archive/sort_key.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace bvx

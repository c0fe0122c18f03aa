/*
 * Pins the rules by which host file names and DOS names meet: wildcard matching, the 8.3 check,
 * upper-casing, conversion between UTF-8 and code page 437, and short aliases for names that do
 * not fit 8.3. An alias takes two steps: MakeAliasStem cuts down the upper-cased name, and
 * AliasName joins that stem with a 16-bit code. AliasCode derives the code separately, from the
 * bytes of the host name.
 */
#include "platform/dos_names.h"

#include <gtest/gtest.h>

namespace bvx::platform {
namespace {

TEST(DosNamesTest, PatternsMatchAsDosMatchesThem) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const std::vector<Case> cases = {
      {"*.*", "A.TXT", true},        {"*.*", "README", true},      {"*", "README", true},
      {"*", "A.TXT", false},         {"*.TXT", "A.TXT", true},     {"*.txt", "A.TXT", true},
      {"*.TXT", "A.TX", false},      {"BV.*", "BV.12", true},      {"BV.*", "BVX.1", false},
      {"BV.*", "BV", true},          {"*.$DN", "BRIEFE.$DN", true}, {"*.$DN", "BRIEFE.$DC", false},
      {"A?C", "ABC", true},          {"A?C", "AB", false},         {"A??", "AB", true},
      {"B*X.TXT", "BRIEF.TXT", true}, {"*.*", ".", true},          {"*.*", "..", true},
      {"BV.*", ".", false},          {"*.TXT", "..", false},       {"LONGNAMEX.TXT", "LONGNAME.TXT", true},
      {"\x81*.*", "\x9A" "BER.TXT", true}, {"*.TXT", "brief.txt", true}, {"BRIEFKAS.TX?", "BRIEFKASTEN.TXTX", true},
      {"??.?", "AB.", true},         {"A?.B", "A.B.C", false},     {"A.B?", "A.B.C", false},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchesDosPattern(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST(DosNamesTest, ShortNamesAreUpperCaseEightDotThree) {
  const std::vector<std::pair<const char*, bool>> cases = {
      {"README", true},    {"README.TXT", true},   {"$$WORK$$.3", true},  {"BRIEFE.$TX", true},
      {"A~1.B", true},     {"\x9A" "BER", true},   {"readme.txt", false}, {"README.TEXT", false},
      {"TOOLONGNAME", false}, {"A.B.C", false},    {"A B", false},        {"FOO.", false},
      {".PROFILE", false}, {".", false},           {"", false},           {"A+B", false},
      {"\x81" "BER", false},
  };
  for (auto [name, valid] : cases) EXPECT_EQ(IsValidShortName(name), valid) << name;
  EXPECT_EQ(DosUpper("abc\x84\x94\x81\xE1z"), "ABC\x8E\x99\x9A\xE1Z");  // ß has no capital
}

TEST(DosNamesTest, HostNamesConvertToCodePage437AndBack) {
  // Starts as false so that the first conversion has to set it.
  bool exact = false;
  EXPECT_EQ(HostNameToCp437("\xC3\xBC" "ber.txt", exact), "\x81" "ber.txt");
  EXPECT_TRUE(exact);
  // The three UTF-8 bytes of one character become a single underscore, not three.
  EXPECT_EQ(HostNameToCp437("a\xE2\x82\xAC" "b", exact), "a_b");  // € has no code page 437 form
  EXPECT_FALSE(exact);
  EXPECT_EQ(HostNameToCp437("a\xFF" "b\x01", exact), "a_b_");      // invalid UTF-8, a control character
  EXPECT_FALSE(exact);
  EXPECT_EQ(Cp437NameToHost("\x9A" "BER.TXT"), "\xC3\x9C" "BER.TXT");
}

TEST(DosNamesTest, AliasesKeepEightCharactersAndTheExtension) {
  struct Case {
    const char* upper;
    uint16_t code;
    const char* alias;
  };
  // Three stem characters, '~' and four hex digits fill the eight places. The extension follows
  // the last dot and is cut to three; earlier dots are dropped, so A.B.C.LANGE gives ABC and LAN.
  // A leading dot starts no extension, and a stem left empty becomes an underscore.
  const std::vector<Case> cases = {
      {"PROTOKOLL JANUAR.TXT", 0xAC7C, "PRO~AC7C.TXT"},
      {".PROFILE", 0x0001, "PRO~0001"},
      {"A.B.C.LANGE", 0xABCD, "ABC~ABCD.LAN"},
      {"AB.LONGEXT", 0x0005, "AB~0005.LON"},
      {"MEINE BRIEFE", 0x0243, "MEI~0243"},
      {"...", 0, "_~0000"},
      {"X+Y=Z.H+", 0xFFFF, "X_Y~FFFF.H_"},
  };
  for (const Case& c : cases) {
    const std::string alias = AliasName(MakeAliasStem(c.upper), c.code);
    EXPECT_EQ(alias, c.alias) << c.upper;
    EXPECT_TRUE(IsValidShortName(alias)) << alias;
  }
}

// The code is part of every alias a user has seen (and of paths kept in
// databases): it must come from the host name alone and never change.
TEST(DosNamesTest, AliasCodesComeFromTheWholeHostName) {
  const std::vector<std::pair<const char*, uint16_t>> cases = {
      {"", 0x1CD9},
      {"a", 0xCD20},
      {"Protokoll Januar.txt", 0xAC7C},
      {"Protokoll Februar.txt", 0x4A7A},
      {"Meine Briefe", 0x0243},
      {"Zeichen\xE2\x82\xAC.txt", 0xDB94},  // the host bytes (UTF-8), not the code page 437 form
  };
  for (auto [host, code] : cases) EXPECT_EQ(AliasCode(host), code) << host;
  // Both names have the same upper-case form and so the same stem; only a code that heeds case
  // keeps their aliases apart.
  EXPECT_NE(AliasCode("readme.txt"), AliasCode("README.txt"));
}

}  // namespace
}  // namespace bvx::platform

/*
 * Checks how terminal input turns into 16-bit BIOS key codes, starting from terminfo names, escape
 * sequences, typed characters or characters typed with Alt. Most tests run a table of inputs
 * through one function and compare the code, where 0 means that the input gives no key. Two
 * further parts are tested for where input ends: a classifier that tells whether an escape
 * sequence is finished, and a decoder that assembles bytes into characters. The decoder keeps
 * state between calls, so it needs a Flush after the last byte.
 */
#include "platform/key_translation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bios_keys.h"

namespace bvx::platform {
namespace {

struct NameCase {
  std::string capability;
  FunctionKeyLayout layout;
  // High byte scan code, low byte character: kent gives 0x1C0D, scan code 1Ch with character 0Dh.
  // 0 means that the name gives no key under this layout.
  uint16_t expected;
};

TEST(KeyTranslationTest, TerminfoNamesGiveBiosKeys) {
  const auto twelve = FunctionKeyLayout::kTwelvePerLevel;
  const auto ten = FunctionKeyLayout::kTenPerLevel;
  // The layout decides where the shifted function keys begin. With twelve per level they start at
  // kf13, so kf22 is Shift+F10 (22 - 12 = 10); with ten per level they start at kf11, so kf20 is
  // (20 - 10 = 10). The keypad corners ka1, ka3, kc1 and kc3 must give the same codes as khome,
  // kpp, kend and knp.
  const std::vector<NameCase> cases = {
      {"kf1", twelve, 0x3B00},   {"kf2", twelve, 0x3C00},  {"kf3", twelve, 0x3D00},
      {"kf4", twelve, 0x3E00},   {"kf5", twelve, 0x3F00},  {"kf6", twelve, 0x4000},
      {"kf7", twelve, 0x4100},   {"kf8", twelve, 0x4200},  {"kf9", twelve, 0x4300},
      {"kf10", twelve, 0x4400},  {"kf10", ten, 0x4400},
      // Shift+F10: kf22 on xterm-like terminals, kf20 on the Linux console;
      // the other one is a different key there (kf20 is Shift+F8 on xterm).
      {"kf22", twelve, 0x5D00},  {"kf20", ten, 0x5D00},    {"kf20", twelve, 0},
      {"kf22", ten, 0},
      {"kLFT5", twelve, 0x7300}, {"kRIT5", twelve, 0x7400}, {"khome", twelve, 0x4700},
      {"kend", twelve, 0x4F00},  {"kpp", twelve, 0x4900},  {"knp", twelve, 0x5100},
      {"kich1", twelve, 0x5200}, {"kdch1", twelve, 0x5300}, {"kcuu1", twelve, 0x4800},
      {"kcud1", twelve, 0x5000}, {"kcub1", twelve, 0x4B00}, {"kcuf1", twelve, 0x4D00},
      {"kbs", twelve, 0x0E08},   {"kent", twelve, 0x1C0D}, {"ka1", twelve, 0x4700},
      {"ka3", twelve, 0x4900},   {"kc1", twelve, 0x4F00},  {"kc3", twelve, 0x5100},
      {"kf11", twelve, 0},       {"kmous", twelve, 0},
  };
  for (const NameCase& c : cases)
    EXPECT_EQ(BiosKeyForTerminfoName(c.capability, c.layout), c.expected) << c.capability;
}

TEST(KeyTranslationTest, EveryTableEntryIsReachable) {
  // A name such as kf20 gives 0 under twelve per level, so there the result under ten decides. A
  // name that gives a wrong non-zero code under twelve fails, even if ten would match.
  for (const NamedKey& named : TerminfoKeys()) {
    const uint16_t twelve = BiosKeyForTerminfoName(named.capability, FunctionKeyLayout::kTwelvePerLevel);
    const uint16_t ten = BiosKeyForTerminfoName(named.capability, FunctionKeyLayout::kTenPerLevel);
    EXPECT_EQ(twelve != 0 ? twelve : ten, named.bios) << named.capability;
  }
  // Looking up each bound sequence by its own text also fails when a duplicate entry or another
  // rule answers first with a different code.
  for (const SequenceKey& bound : BoundSequences())
    EXPECT_EQ(BiosKeyForSequence(bound.sequence), bound.bios) << bound.sequence + 1;
}

// The flag settles which name is Shift+F10: true makes it kf22, false kf20.
TEST(KeyTranslationTest, LayoutFollowsKf21) {
  EXPECT_EQ(LayoutOf(true), FunctionKeyLayout::kTwelvePerLevel);
  EXPECT_EQ(LayoutOf(false), FunctionKeyLayout::kTenPerLevel);
}

struct SequenceCase {
  std::string sequence;
  uint16_t expected;
};

TEST(KeyTranslationTest, EscapeSequencesGiveBiosKeys) {
  // A modified key arrives as ESC [ code ; modifier u or as ESC [ 27 ; modifier ; code ~. The
  // modifier is 1 plus 1 for Shift, 2 for Alt and 4 for Ctrl, so 5 is Ctrl, 3 is Alt and 7 is
  // Ctrl+Alt; 0 cannot occur and is refused. In "[27;3;101~" code 101 is 'e', which gives Alt+E.
  // Ctrl+Space shares the code of Shift+Space.
  const std::vector<SequenceCase> cases = {
      // The modified-key reports the console asks for, both forms.
      {"\x1b[13;5u", key::kCtrlEnter},
      {"\x1b[27;5;13~", key::kCtrlEnter},
      {"\x1b[32;2u", key::kShiftSpace},
      {"\x1b[27;2;32~", key::kShiftSpace},
      {"\x1b[32;5u", key::kShiftSpace},
      {"\x1b[27;5;32~", key::kShiftSpace},
      // xterm forms for descriptions that lack the key.
      {"\x1b[21;2~", key::kShiftF10},
      {"\x1b[1;5D", key::kCtrlLeft},
      {"\x1b[1;5C", key::kCtrlRight},
      {"\x1bOP", key::kF1},
      {"\x1b[11~", key::kF1},
      {"\x1b[21~", key::kF10},
      {"\x1b[H", key::kHome},
      {"\x1b[4~", key::kEnd},
      {"\x1b[3~", key::kDelete},
      {"\x1bOD", key::kLeft},
      // Other reports of the same two families.
      {"\x1b[27;1;13~", key::kEnter},
      {"\x1b[13u", key::kEnter},
      {"\x1b[27;3;101~", key::kAltE},
      {"\x1b[105;3u", key::kAltI},
      {"\x1b[27;5;97~", 0x1E01},  // Ctrl+A
      {"\x1b[228;1u", 0x0084},    // ä
      {"\x1b[27;2;65~", 0x1E41},  // Shift+A gives plain "A"
      // Unknown or malformed: dropped.
      {"\x1b[27;7;13~", 0},  // Ctrl+Alt+Enter
      {"\x1b[99~", 0},
      {"\x1b[27;5~", 0},
      {"\x1b[;5u", 0},
      {"\x1b[13;5:1u", 0},
      {"\x1b[99999999999;5u", 0},
      {"\x1b[27;0;13~", 0},
      {"", 0},
      {"\x1b", 0},
  };
  // The message leaves out the leading ESC. An empty sequence needs its own branch, because
  // substr(1) throws on an empty string.
  for (const SequenceCase& c : cases)
    EXPECT_EQ(BiosKeyForSequence(c.sequence), c.expected) << (c.sequence.empty() ? "" : c.sequence.substr(1));
}

struct StateCase {
  std::string sequence;
  SequenceState expected;
};

TEST(KeyTranslationTest, SequenceStateTellsWhenToStopReading) {
  // After ESC [ come parameter bytes, then intermediate bytes such as a space, then one final
  // byte, and that order may not be reversed. A lone ESC is incomplete, since more may follow, but
  // empty input is no sequence at all. A byte after the final one, as in "[A~", spoils the whole
  // string.
  const std::vector<StateCase> cases = {
      {"\x1b", SequenceState::kIncomplete},
      {"\x1b[", SequenceState::kIncomplete},
      {"\x1b[27;5;1", SequenceState::kIncomplete},
      {"\x1b[27;5;13~", SequenceState::kComplete},
      {"\x1b[13;5u", SequenceState::kComplete},
      {"\x1b[A", SequenceState::kComplete},
      {"\x1bO", SequenceState::kIncomplete},
      {"\x1bOP", SequenceState::kComplete},
      {"\x1bO5D", SequenceState::kComplete},
      {"\x1b[ q", SequenceState::kComplete},  // intermediate byte, then final
      {"\x1b[ 1q", SequenceState::kNotASequence},  // parameter after intermediate
      {"\x1b[1\x01", SequenceState::kNotASequence},
      {"\x1b[A~", SequenceState::kNotASequence},
      {"\x1bx", SequenceState::kNotASequence},
      {"x", SequenceState::kNotASequence},
      {"", SequenceState::kNotASequence},
  };
  for (const StateCase& c : cases)
    EXPECT_EQ(StateOfSequence(c.sequence), c.expected) << (c.sequence.empty() ? "" : c.sequence.substr(1));
}

struct CharacterCase {
  char32_t character;
  uint16_t expected;
};

TEST(KeyTranslationTest, TypedCharactersGiveBiosKeys) {
  // ASCII characters carry their scan code in the high byte: 'a' is 0x1E61 and Ctrl+A, character
  // 1, is 0x1E01. The German letters have a high byte of 0. Line feed means Ctrl+Enter, not Enter,
  // and character 0 is a real key, Shift+Space.
  const std::vector<CharacterCase> cases = {
      {U'a', 0x1E61},  {U'A', 0x1E41},  {U'1', 0x0231},  {U' ', key::kSpace},
      {U'~', 0x297E},
      // German letters typed in UTF-8 arrive as their code page 437 codes.
      {U'ä', 0x0084},  {U'ö', 0x0094},  {U'ü', 0x0081},  {U'Ä', 0x008E},
      {U'Ö', 0x0099},  {U'Ü', 0x009A},  {U'ß', 0x00E1},
      // No code page 437 form, or only a control code's glyph: dropped.
      {U'€', 0},       {U'\u263A', 0},  {U'§', 0},       {U'\u2302', 0},
      {U'\U0001F600', 0},
      // Control keys.
      {0x0D, key::kEnter},       {0x0A, key::kCtrlEnter},   {0x00, key::kShiftSpace},
      {0x08, key::kBackspace},   {0x7F, key::kBackspace},   {0x09, key::kTab},
      {0x1B, key::kEscape},      {0x01, 0x1E01},            {0x1A, 0x2C1A},
      {0x1C, 0},                 {0x1F, 0},
  };
  for (const CharacterCase& c : cases)
    EXPECT_EQ(BiosKeyForCharacter(c.character), c.expected) << static_cast<uint32_t>(c.character);
}

TEST(KeyTranslationTest, AltLettersAndDigitsGiveScanCodes) {
  // With Alt the low byte is 0 and upper and lower case give the same code. The digits follow
  // keyboard order, so '1' is 78h, '9' is 78h + 8 = 80h and '0' comes last with 81h.
  const std::vector<CharacterCase> cases = {
      {U'e', key::kAltE}, {U'E', key::kAltE}, {U'i', key::kAltI}, {U'I', key::kAltI},
      {U'a', 0x1E00},     {U'z', 0x2C00},     {U'q', 0x1000},     {U'm', 0x3200},
      {U'1', 0x7800},     {U'9', 0x8000},     {U'0', 0x8100},
      {U'[', 0},          {U' ', 0},          {U'ä', 0},          {0x1B, 0},
  };
  for (const CharacterCase& c : cases)
    EXPECT_EQ(BiosKeyForAlt(c.character), c.expected) << static_cast<uint32_t>(c.character);
}

struct DecoderCase {
  std::string bytes;
  std::u32string expected;  // after a final Flush
  std::string what;
};

TEST(KeyTranslationTest, TypedBytesAssembleIntoCharacters) {
  // Bytes that do not form valid UTF-8 come out one by one, each as the character of the same
  // value, so no input is lost. In "\xe4\xc3\xa4" the first byte opens a three-byte sequence, C3h
  // cannot continue it, and so E4h is given up as U+00E4 before C3h A4h decodes normally.
  const std::vector<DecoderCase> cases = {
      {"ab", U"ab", "ASCII"},
      {"\xc3\xa4\xc3\x9f", U"\u00e4\u00df", "two-byte UTF-8"},
      {"\xe2\x82\xac", U"\u20ac", "three-byte UTF-8"},
      {"\xf0\x9f\x98\x80", U"\U0001F600", "four-byte UTF-8"},
      {"\xe4" "b", U"\u00e4b", "Latin-1 byte before ASCII"},
      {"\xe4", U"\u00e4", "Latin-1 byte at the end"},
      {"\xe2\x82y", U"\u00e2\u0082y", "unfinished sequence given up"},
      {"\xe4\xc3\xa4", U"\u00e4\u00e4", "stray byte, then UTF-8"},
      {"\x80\xbf", U"\u0080\u00bf", "continuation bytes alone"},
      {"\xc0\xaf", U"\u00c0\u00af", "overlong form"},
      {"\xed\xa0\x80", U"\u00ed\u00a0\u0080", "surrogate"},
      {"\xf4\x90\x80\x80", U"\u00f4\u0090\u0080\u0080", "above U+10FFFF"},
      {"\xff", U"\u00ff", "never UTF-8"},
  };
  for (const DecoderCase& c : cases) {
    TypedCharacterDecoder decoder;
    std::u32string out;
    for (char byte : c.bytes) decoder.Feed(static_cast<uint8_t>(byte), out);
    // Without the flush a lone E4h at the end would stay held back, still waiting for its
    // continuation bytes.
    decoder.Flush(out);
    EXPECT_EQ(out, c.expected) << c.what;
    EXPECT_FALSE(decoder.Pending()) << c.what;
  }
}

TEST(KeyTranslationTest, DecoderWaitsOnlyInsideASequence) {
  TypedCharacterDecoder decoder;
  std::u32string out;
  // C3h opens a two-byte sequence, so nothing may come out until A4h completes it: (3 << 6) + 24h
  // = E4h.
  decoder.Feed(0xC3, out);
  EXPECT_TRUE(decoder.Pending());
  EXPECT_TRUE(out.empty());
  decoder.Feed(0xA4, out);
  EXPECT_FALSE(decoder.Pending());
  EXPECT_EQ(out, U"\u00e4");
}

}  // namespace
}  // namespace bvx::platform

// The small fixed layouts: line header, database header, word record,
// prefix entry.
#include <gtest/gtest.h>

#include "archive/database_header.h"
#include "archive/line_record.h"
#include "archive/prefix_table.h"
#include "archive/word_record.h"

namespace bvx {
namespace {

TEST(LineHeader, ThisLengthLowTwelveBitsPreviousHighTwelve) {
  const struct {
    LineHeader header;
    uint8_t bytes[3];
  } cases[] = {
      {{0, 0}, {0, 0, 0}},
      {{12, 0}, {12, 0, 0}},
      {{0xABC, 0x123}, {0xBC, 0x3A, 0x12}},
      {{4095, 4095}, {0xFF, 0xFF, 0xFF}},
  };
  for (const auto& c : cases) {
    uint8_t out[3];
    EncodeLineHeader(c.header, out);
    EXPECT_EQ(out[0], c.bytes[0]);
    EXPECT_EQ(out[1], c.bytes[1]);
    EXPECT_EQ(out[2], c.bytes[2]);
    EXPECT_EQ(DecodeLineHeader(c.bytes), c.header);
  }
}

TEST(DatabaseHeader, MasksOfTheTwoFlagBytes) {
  // The low six bits of F2h are 32h, a word length of 50, and the two bits above them are the
  // flags. In 83h the low bits give the mode 3 and the top bit the export protection. The count
  // follows, low byte first.
  const uint8_t bytes[6] = {0xF2, 0x83, 0x04, 0x03, 0x02, 0x01};
  const DatabaseHeader h = DecodeDatabaseHeader(bytes);
  EXPECT_EQ(h.MaxWordLength(), 0x32);
  EXPECT_TRUE(h.ChangeProtected());
  EXPECT_TRUE(h.CurrentFormat());
  EXPECT_EQ(h.NameDisplayMode(), 3);
  EXPECT_TRUE(h.ExportProtected());
  EXPECT_EQ(h.wordCount, 0x01020304u);
  const auto back = EncodeDatabaseHeader(h);
  EXPECT_TRUE(std::equal(back.begin(), back.end(), bytes));

  // All six length bits are set here, and still neither flag may read as true.
  const uint8_t old[6] = {0x3F, 0x00, 0, 0, 0, 0};
  EXPECT_FALSE(DecodeDatabaseHeader(old).CurrentFormat());
  EXPECT_FALSE(DecodeDatabaseHeader(old).ChangeProtected());
  EXPECT_EQ(HeaderByte0(50), 0x80 | 50);
}

TEST(WordRecord, ElevenBytesLittleEndian) {
  // The digits run from 1 to 10 through the fields of 4, 4 and 2 bytes, so a misplaced byte shows
  // at once.
  const WordRecord r{5, 0x04030201, 0x08070605, 0x0A09};
  const auto b = EncodeWordRecord(r);
  const std::array<uint8_t, 11> expected = {5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(b, expected);
  EXPECT_EQ(DecodeWordRecord(b.data()), r);
}

TEST(CompareWords, UnsignedBytesShorterFirst) {
  EXPECT_LT(CompareWords("ab", "abend"), 0);
  EXPECT_LT(CompareWords("1990", "a"), 0);
  // Compared as signed characters, 81h would come before "z"; unsigned it is 129 against 122. The
  // literal is split because "b" and "e" would otherwise count as hex digits.
  EXPECT_LT(CompareWords("zz", "\x81" "ber"), 0);       // ü after z
  EXPECT_LT(CompareWords("\x81" "ber", "\x84" "rger"), 0);  // ... and before ä
  EXPECT_EQ(CompareWords("haus", "haus"), 0);
  EXPECT_GT(CompareWords("\xFF", "\xE1"), 0);
}

TEST(PrefixEntry, SixBytesAndOneLetterWords) {
  const PrefixEntry e{'a', 'b', 0x01020304};
  const auto b = EncodePrefixEntry(e);
  const std::array<uint8_t, 6> expected = {'a', 'b', 4, 3, 2, 1};
  EXPECT_EQ(b, expected);
  EXPECT_EQ(DecodePrefixEntry(b.data()), e);
  // A word of one letter has no second character, so 0 takes its place.
  EXPECT_EQ(PrefixOf("b", 3), (PrefixEntry{'b', 0, 3}));
  EXPECT_EQ(PrefixOf("abend", 1), (PrefixEntry{'a', 'b', 1}));
}

}  // namespace
}  // namespace bvx

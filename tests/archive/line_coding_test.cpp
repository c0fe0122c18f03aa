/*
 * Packs lines under several type words, unpacks them again and expects the same bytes, with the
 * six-bit codes themselves checked for a few short lines. A packed line is one run of bytes plus a
 * list of record lengths, and DecodeAll walks that list, so split and unsplit lines are tested the
 * same way. The last group of four codes is filled up with a code that reads as CR LF. A line
 * without its own line end may therefore come back two bytes longer; `exact` is then false and the
 * tests cut those bytes off.
 */
#include "archive/line_coding.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "archive/document_kind.h"
#include "archive/line_record.h"
#include "archive/run_length.h"
#include "archive/six_bit_code.h"

namespace bvx {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes B(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Decodes every record of a packed line and joins the results.
Bytes DecodeAll(const PackedLine& packed, uint16_t typeWord) {
  // `part` is reused for each record and appended whole, so the joined result is right only if
  // UnpackLine replaces its output instead of adding to it.
  Bytes joined, part;
  size_t at = 0;
  for (const uint16_t len : packed.lengths) {
    EXPECT_LE(len, kMaxLineBody);
    EXPECT_TRUE(UnpackLine(packed.bytes.data() + at, len, typeWord, part));
    joined.insert(joined.end(), part.begin(), part.end());
    at += len;
  }
  // The record lengths must account for every packed byte, with nothing left over behind the last
  // record.
  EXPECT_EQ(at, packed.bytes.size());
  return joined;
}

bool EndsWithCrLf(const Bytes& line) {
  return line.size() >= 2 && line[line.size() - 2] == 0x0D && line.back() == 0x0A;
}

TEST(SixBitCodes, HausUndHofGivesThirteenCodesInTwelveBytes) {
  const Bytes line = B("Haus und Hof\r\n");
  // Small letters count from 1 and capitals from 27, so H is 26 + 8 = 34. A blank is 53, and the
  // pair CR LF takes the single code 63.
  EXPECT_EQ(SixBitCodes(line.data(), line.size()), (Bytes{34, 1, 21, 19, 53, 21, 14, 4, 53, 34, 15, 6, 63}));
  // Four codes go into three bytes. The 13 codes are filled up to 16, which gives the one record
  // of 12 bytes.
  PackedLine packed;
  ASSERT_TRUE(PackLine(line.data(), line.size(), kTypeAscii, packed).ok());
  ASSERT_EQ(packed.lengths, (std::vector<uint16_t>{12}));
  // Group 34,1,21,19: 34*4 + 1/16, (1%16)*16 + 21/4, (21%4)*64 + 19.
  EXPECT_EQ(Bytes(packed.bytes.begin(), packed.bytes.begin() + 3), (Bytes{136, 21, 83}));
  // Group 53,34,15,6; then the end code 63 and three fill codes.
  EXPECT_EQ(Bytes(packed.bytes.begin() + 6, packed.bytes.end()), (Bytes{214, 35, 198, 0xFF, 0xFF, 0xFF}));
  EXPECT_TRUE(packed.exact);
  EXPECT_EQ(DecodeAll(packed, kTypeAscii), line);
}

TEST(SixBitCodes, FortyBlanksAndLineFeedFillTheLastGroup) {
  Bytes line(40, ' ');
  line.push_back(0x0A);
  // The last three codes escape the line feed as 0, 0, 10. Seven codes leave one place free in the
  // second group, and a 63 fills it.
  EXPECT_EQ(SixBitCodes(line.data(), line.size()), (Bytes{0, 63, 0, 41, 0, 0, 10}));
  PackedLine packed;
  ASSERT_TRUE(PackLine(line.data(), line.size(), kTypeAscii, packed).ok());
  Bytes expected;
  const Bytes codes{0, 63, 0, 41, 0, 0, 10, 63};
  PackSixBitCodes(codes.data(), codes.size(), expected);
  EXPECT_EQ(packed.bytes, expected);
  // The fill code reads as CR LF: such a line is not given back exactly.
  EXPECT_FALSE(packed.exact);
  // The decoded line has 43 bytes instead of 41, as the one fill code adds a CR LF after the line
  // feed.
  Bytes withLineEnd = line;
  withLineEnd.insert(withLineEnd.end(), {0x0D, 0x0A});
  EXPECT_EQ(DecodeAll(packed, kTypeAscii), withLineEnd);
}

TEST(SixBitCodes, BlankRunsOfOneToHundredRoundTrip) {
  for (size_t r = 1; r <= 100; ++r) {
    for (const std::string_view tail : {"", "x", "\r\n", "x\r\n", "\x01"}) {
      Bytes line(r, ' ');
      line.insert(line.end(), tail.begin(), tail.end());
      // The leading letter keeps the run away from the start of the line. With the empty tail the
      // run ends the line instead.
      line.insert(line.begin(), 'a');
      PackedLine packed;
      ASSERT_TRUE(PackLine(line.data(), line.size(), kTypeAscii, packed).ok());
      Bytes decoded = DecodeAll(packed, kTypeAscii);
      if (!packed.exact) {
        ASSERT_FALSE(EndsWithCrLf(line));
        ASSERT_TRUE(EndsWithCrLf(decoded)) << r;
        decoded.resize(decoded.size() - 2);
      }
      EXPECT_EQ(decoded, line) << "run " << r << " tail " << tail.size();
    }
  }
}

TEST(SixBitCodes, EveryByteValueRoundTrips) {
  Bytes line;
  // Counting upwards puts 0Eh after 0Dh, so no CR LF arises inside the line, where it would end
  // the coding early.
  for (int c = 0; c < 256; ++c) line.push_back(static_cast<uint8_t>(c));
  line.insert(line.end(), {0x0D, 0x0A});
  PackedLine packed;
  ASSERT_TRUE(PackLine(line.data(), line.size(), kTypeAscii, packed).ok());
  EXPECT_TRUE(packed.exact);
  EXPECT_EQ(DecodeAll(packed, kTypeAscii), line);
}

// The code for CR LF also ends the line, so the coder drops whatever follows it. Callers must cut
// their text after each line end before packing.
TEST(SixBitCodes, NothingAfterCrLfIsCoded) {
  const Bytes line = B("ab\r\ncd");
  EXPECT_EQ(SixBitCodes(line.data(), line.size()), (Bytes{1, 2, 63}));
}

TEST(SixBitCodes, LoneCarriageReturnIsEscaped) {
  const Bytes line = B("a\rb");
  // A byte without a code of its own becomes 0 followed by its high and low six bits, here 0 and
  // 13.
  EXPECT_EQ(SixBitCodes(line.data(), line.size()), (Bytes{1, 0, 0, 13, 2}));
}

TEST(SixBitCodes, TrailingBlanksWithoutLineEndKeepTheirNumber) {
  for (size_t r = 1; r <= 70; ++r) {
    Bytes line = B("Ende");
    line.insert(line.end(), r, ' ');
    PackedLine packed;
    ASSERT_TRUE(PackLine(line.data(), line.size(), kTypeAscii, packed).ok());
    Bytes decoded = DecodeAll(packed, kTypeAscii);
    size_t blanks = 0;
    // Counting starts behind the four letters of "Ende" and stops at the first other byte, so a CR
    // LF from the fill codes does not disturb the number.
    for (size_t i = 4; i < decoded.size() && decoded[i] == ' '; ++i) ++blanks;
    EXPECT_EQ(blanks, r);
  }
}

struct DamagedBody {
  const char* name;
  Bytes body;
  Bytes decodedPart;  // what is given back before the damage
};

Bytes PackedCodes(const Bytes& codes) {
  Bytes body;
  PackSixBitCodes(codes.data(), codes.size(), body);
  return body;
}

TEST(SixBitCodes, DamagedBodiesAreReportedNotOverrun) {
  // Two bytes cannot hold a group of four codes, so the first case yields nothing. In the second,
  // the escape 0, 5, 1 names 5 * 64 + 1 = 321, which no byte can hold.
  const std::vector<DamagedBody> cases = {
      {"incomplete group", {0x04, 0x20}, {}},
      {"escape naming a value above 255", PackedCodes({1, 0, 5, 1}), B("a")},
      {"escape without its codes", PackedCodes({1, 2, 3, 0}), B("abc")},
      {"byte escape without its last code", PackedCodes({1, 2, 0, 2}), B("ab")},
  };
  for (const auto& c : cases) {
    Bytes line;
    EXPECT_FALSE(UnpackLine(c.body.data(), c.body.size(), kTypeAscii, line)) << c.name;
    // A failed call still leaves the bytes decoded before the damage in the output.
    EXPECT_EQ(line, c.decodedPart) << c.name;
  }
}

TEST(PackLine, EmptyLineHasEmptyBody) {
  for (const uint16_t type : {kTypeAscii, kTypeWord, kTypeTarvo, kTypeAsciiRunPacked}) {
    PackedLine packed;
    ASSERT_TRUE(PackLine(nullptr, 0, type, packed).ok());
    // An empty line still yields one record, of length 0, so it is not lost among the lines. A
    // null pointer is accepted as long as the size is 0.
    EXPECT_EQ(packed.lengths, (std::vector<uint16_t>{0}));
    EXPECT_TRUE(packed.bytes.empty());
  }
}

TEST(PackLine, WordLinesCarryTheirLengthSoFillCodesAreCutOff) {
  for (const std::string_view text : {"Dies ist ein ", "Absatz\r\n", "x", "Ende\x0c", "ab"}) {
    const Bytes line = B(text);
    PackedLine packed;
    ASSERT_TRUE(PackLine(line.data(), line.size(), kTypeWord, packed).ok());
    ASSERT_EQ(packed.lengths.size(), 1u);
    // The first byte gives the number of text bytes, so decoding stops there. "x" is stored with a
    // leading 1, and what the three fill codes would add is cut off; such a line is exact even
    // without a line end.
    EXPECT_EQ(packed.bytes[0], line.size());
    EXPECT_TRUE(packed.exact);
    EXPECT_EQ(DecodeAll(packed, kTypeWord), line) << text;
  }
}

TEST(PackLine, WordLinesOfMoreThan255BytesDecodeExactly) {
  // One length byte reaches only to 255, so 256 is the first size it cannot express.
  for (const size_t n : {256u, 257u, 300u, 511u, 512u}) {
    Bytes line(n, 'w');
    PackedLine packed;
    ASSERT_TRUE(PackLine(line.data(), line.size(), kTypeWord, packed).ok());
    EXPECT_EQ(DecodeAll(packed, kTypeWord), line) << n;
  }
}

TEST(UnpackLine, KindTwoSkipsItsFirstByte) {
  // Four letters fill exactly one group. No fill code adds a line end, and the result can be
  // compared directly.
  const Bytes line = B("abcd");
  PackedLine packed;
  ASSERT_TRUE(PackLine(line.data(), line.size(), kTypeAscii, packed).ok());
  Bytes body{0x55};
  body.insert(body.end(), packed.bytes.begin(), packed.bytes.end());
  Bytes out;
  EXPECT_TRUE(UnpackLine(body.data(), body.size(), 0x00C2, out));
  EXPECT_EQ(out, line);
}

TEST(PackLine, TarvoLinesAreStoredAsTheyAre) {
  const Bytes line = {0x00, 0x03, 'a', 0x03, 0x03};
  PackedLine packed;
  ASSERT_TRUE(PackLine(line.data(), line.size(), kTypeTarvo, packed).ok());
  EXPECT_EQ(packed.bytes, line);
  Bytes out;
  EXPECT_TRUE(UnpackLine(packed.bytes.data(), packed.bytes.size(), kTypeTarvo, out));
  EXPECT_EQ(out, line);
  // Lines of this type are not spread over several records; one byte above the limit is refused.
  const Bytes tooLong(kMaxLineBody + 1, 'x');
  EXPECT_EQ(PackLine(tooLong.data(), tooLong.size(), kTypeTarvo, packed).code(), StatusCode::kTooLarge);
}

// Lines whose coded form needs more than 4095 bytes are spread over
// records that decode, joined, to exactly the line.
struct LongLine {
  const char* name;
  Bytes line;
};

Bytes Repeat(std::string_view unit, size_t times, std::string_view end = "") {
  Bytes out;
  for (size_t i = 0; i < times; ++i) out.insert(out.end(), unit.begin(), unit.end());
  out.insert(out.end(), end.begin(), end.end());
  return out;
}

TEST(PackLine, LongLinesAreSplitWithoutChangingABytes) {
  // After the two letters each unit of four codes begins in the middle of a group, so every escape
  // lies across a group boundary. A record that simply ended after a full group would tear one
  // apart.
  Bytes oddLead = B("aa");
  const Bytes tail = Repeat("\x01" "a", 2100);
  oddLead.insert(oddLead.end(), tail.begin(), tail.end());
  const std::vector<LongLine> cases = {
      {"escapes with CR LF", Repeat("\x01", 4094, "\r\n")},
      {"escapes without line end", Repeat("\x01", 4096)},
      {"odd codes, no blanks", oddLead},
      {"escapes and blanks", Repeat("\x02 ", 2048)},
      {"escapes and long blank runs", Repeat("\x7F\x7F\x7F                                        ", 100, "\r\n")},
      {"table characters only", Repeat("abcdefgh", 1000)},
      {"umlauts and escapes", Repeat("\x84\x10\x94", 1400, "\r\n")},
  };
  for (const uint16_t type : {kTypeAscii, kTypeDbase, kTypeWord, kTypeAsciiRunPacked}) {
    for (const auto& c : cases) {
      PackedLine packed;
      ASSERT_TRUE(PackLine(c.line.data(), c.line.size(), type, packed).ok());
      Bytes decoded = DecodeAll(packed, type);
      // Only a line end at the very end is taken off. Fill codes in an earlier record would leave
      // a CR LF inside the joined line, and the comparison below would fail.
      if (!packed.exact) {
        ASSERT_TRUE(EndsWithCrLf(decoded)) << c.name;
        decoded.resize(decoded.size() - 2);
      }
      EXPECT_EQ(decoded, c.line) << c.name << " type " << type;
      if (EndsWithCrLf(c.line)) { EXPECT_TRUE(packed.exact) << c.name; }
      EXPECT_EQ(PacksExactly(c.line.data(), c.line.size(), type), packed.exact) << c.name << " type " << type;
    }
  }
}

TEST(PackLine, RandomLinesRoundTripAndAreMeasuredAlike) {
  // The fixed seed gives the same lines on every run, so a failing round can be repeated.
  std::mt19937 rng(4711);
  // The zero byte is appended separately because a string built from a literal ends at the first
  // zero.
  const std::string alphabet = std::string("abcXYZ ,.\x84\x94\x81\xE1\x8E\x99\x9A\t\r\n\x01\xA8\xFF") + std::string(1, '\0');
  for (int round = 0; round < 300; ++round) {
    const size_t n = rng() % (round < 250 ? 120 : 4097);
    Bytes line;
    for (size_t i = 0; i < n; ++i) {
      line.push_back(rng() % 4 == 0 ? static_cast<uint8_t>(rng()) : static_cast<uint8_t>(alphabet[rng() % alphabet.size()]));
      // Now and then a run of blanks, some longer than one code pair holds.
      if (rng() % 40 == 0) line.insert(line.end(), rng() % 70, ' ');
    }
    // Readers cut lines after a line feed; keep CR LF only at the end.
    for (size_t i = 0; i + 1 < line.size(); ++i) {
      // The loop also breaks up a pair at the very end, so lines of odd rounds never end in CR LF
      // and those of even rounds get exactly one.
      if (line[i] == 0x0D && line[i + 1] == 0x0A) line[i] = 'r';
    }
    if (round % 2 == 0) line.insert(line.end(), {0x0D, 0x0A});
    for (const uint16_t type : {kTypeAscii, kTypeWord, kTypeAsciiRunPacked}) {
      PackedLine packed;
      ASSERT_TRUE(PackLine(line.data(), line.size(), type, packed).ok());
      Bytes decoded = DecodeAll(packed, type);
      if (!packed.exact) decoded.resize(decoded.size() - 2);
      ASSERT_EQ(decoded, line) << "round " << round << " type " << type;
      // The measuring shortcut of the first pass agrees with the coding.
      ASSERT_EQ(PacksExactly(line.data(), line.size(), type), packed.exact) << "round " << round << " type " << type;
    }
  }
}

}  // namespace
}  // namespace bvx

#include "archive/run_length.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace bvx {
namespace {

using Bytes = std::vector<uint8_t>;

struct RunCase {
  const char* name;
  Bytes block;
  Bytes packed;
};

TEST(RunPack, PacksRunsAsTriples) {
  const std::vector<RunCase> cases = {
      {"A8h alone", {0xA8}, {0xA8, 0xA8, 1}},
      {"300 zero bytes", Bytes(300, 0), {0xA8, 0, 255, 0xA8, 0, 45}},
      {"short runs stay", {'a', 'b', 'b'}, {'a', 'b', 'b'}},
      {"three equal bytes", {'c', 'c', 'c'}, {0xA8, 'c', 3}},
      {"two A8h", {0xA8, 0xA8}, {0xA8, 0xA8, 2}},
      {"exactly 255", Bytes(255, 7), {0xA8, 7, 255}},
      {"256 leave a remainder of 1", Bytes(256, 7), {0xA8, 7, 255, 0xA8, 7, 1}},
  };
  for (const auto& c : cases) {
    Bytes packed;
    RunPack(c.block.data(), c.block.size(), packed);
    EXPECT_EQ(packed, c.packed) << c.name;
    Bytes back;
    EXPECT_TRUE(RunUnpack(packed.data(), packed.size(), back)) << c.name;
    EXPECT_EQ(back, c.block) << c.name;
  }
}

TEST(RunPack, RandomBlocksRoundTrip) {
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    Bytes block;
    const size_t n = 1 + rng() % 2048;
    while (block.size() < n) {
      const uint8_t v = rng() % 3 == 0 ? 0xA8 : static_cast<uint8_t>(rng() % 4);
      block.insert(block.end(), std::min<size_t>(n - block.size(), 1 + rng() % 300), v);
    }
    Bytes packed, back;
    RunPack(block.data(), block.size(), packed);
    ASSERT_TRUE(RunUnpack(packed.data(), packed.size(), back));
    ASSERT_EQ(back, block);
  }
}

TEST(RunUnpack, TripleCutOffIsDamage) {
  for (const Bytes& packed : {Bytes{'x', 0xA8}, Bytes{0xA8, 5}}) {
    Bytes back;
    EXPECT_FALSE(RunUnpack(packed.data(), packed.size(), back));
  }
}

TEST(RunPackPieces, PiecesStayWithinTheLimitAndJoinToTheBlock) {
  Bytes block;
  for (int i = 0; i < 5000; ++i) block.push_back(i % 2 ? 0xA8 : 'x');  // worst case: 2 bytes become 4
  Bytes out;
  std::vector<uint16_t> lengths;
  RunPackPieces(block.data(), block.size(), 4095, out, lengths);
  ASSERT_GT(lengths.size(), 1u);
  Bytes joined;
  size_t at = 0;
  for (const uint16_t len : lengths) {
    EXPECT_LE(len, 4095);
    ASSERT_TRUE(RunUnpack(out.data() + at, len, joined));
    at += len;
  }
  EXPECT_EQ(at, out.size());
  EXPECT_EQ(joined, block);
}

// The pieces of a block, each unpacked on its own.
std::vector<Bytes> UnpackedPieces(const Bytes& block, size_t limit) {
  Bytes out;
  std::vector<uint16_t> lengths;
  RunPackPieces(block.data(), block.size(), limit, out, lengths);
  std::vector<Bytes> pieces;
  size_t at = 0;
  for (const uint16_t len : lengths) {
    EXPECT_LE(len, limit);
    Bytes piece;
    EXPECT_TRUE(RunUnpack(out.data() + at, len, piece));
    pieces.push_back(piece);
    at += len;
  }
  EXPECT_EQ(at, out.size());
  return pieces;
}

Bytes Repeated(const std::string& text, size_t n) {
  Bytes block;
  while (block.size() < n) block.insert(block.end(), text.begin(), text.end());
  block.resize(n);
  return block;
}

TEST(RunPackPieces, LongLinesAreCutBetweenWordsOrCharacters) {
  Bytes letters;
  for (int i = 0; i < 100000; ++i) letters.push_back(static_cast<uint8_t>('a' + i % 26));
  Bytes blankEarly = {'a', 'b', ' '};
  blankEarly.insert(blankEarly.end(), letters.begin(), letters.begin() + 8000);
  struct Case {
    const char* name;
    Bytes block;
    std::vector<size_t> pieceSizes;  // empty: only the rules below are checked
  };
  const Case cases[] = {
      {"one line of exactly the limit", Bytes(letters.begin(), letters.begin() + 4095), {4095}},
      {"100 000 bytes without a blank", letters, {}},
      {"words: after the last blank of each piece", Repeated("Wort und Satz ", 21000), {}},
      {"a blank outside the last quarter does not count", blankEarly, {4095, 3908}},
      {"UTF-8 without blanks", Repeated("\xC3\xA4\xE2\x82\xAC" "x", 12000), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Bytes> pieces = UnpackedPieces(c.block, 4095);
    Bytes joined;
    for (size_t i = 0; i < pieces.size(); ++i) {
      const Bytes& piece = pieces[i];
      joined.insert(joined.end(), piece.begin(), piece.end());
      ASSERT_FALSE(piece.empty());
      EXPECT_NE(piece.front() & 0xC0, 0x80) << "piece " << i << " starts inside a UTF-8 character";
      const bool hasBlank = std::find(c.block.begin(), c.block.end(), ' ') != c.block.end();
      if (hasBlank && c.pieceSizes.empty() && i + 1 < pieces.size()) {
        EXPECT_EQ(piece.back(), ' ') << "piece " << i;
        EXPECT_GE(piece.size(), 4095u * 3 / 4) << "piece " << i;
      }
    }
    EXPECT_EQ(joined, c.block);
    if (!c.pieceSizes.empty()) {
      std::vector<size_t> sizes;
      for (const Bytes& piece : pieces) sizes.push_back(piece.size());
      EXPECT_EQ(sizes, c.pieceSizes);
    }
  }
}

}  // namespace
}  // namespace bvx

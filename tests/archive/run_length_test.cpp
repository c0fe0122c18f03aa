/*
 * Packs blocks into triples of the marker A8h, a byte value and a count, unpacks them and
 * compares. RunPackPieces does the same under a size limit, and its pieces are unpacked one after
 * another.
 */
#include "archive/run_length.h"

#include <gtest/gtest.h>

#include <random>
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
      // Runs of up to 300 go beyond one count, and the last is shortened so that the block has
      // exactly n bytes.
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
  // The 5000 bytes become 10000, which takes at least three pieces.
  for (int i = 0; i < 5000; ++i) block.push_back(i % 2 ? 0xA8 : 'x');  // worst case: 2 bytes become 4
  Bytes out;
  std::vector<uint16_t> lengths;
  RunPackPieces(block.data(), block.size(), 4095, out, lengths);
  ASSERT_GT(lengths.size(), 1u);
  Bytes joined;
  size_t at = 0;
  for (const uint16_t len : lengths) {
    EXPECT_LE(len, 4095);
    // RunUnpack adds to its output here, and each piece must hold whole triples, or its unpacking
    // would fail.
    ASSERT_TRUE(RunUnpack(out.data() + at, len, joined));
    at += len;
  }
  EXPECT_EQ(at, out.size());
  EXPECT_EQ(joined, block);
}

}  // namespace
}  // namespace bvx

/*
 * Checks how the query's work memory is divided behind the prefix table: the operand area of size
 * B, then the merge and hits areas of size A each. Every limit is 100 bytes below its size, and
 * the status figures are computed from the limits. The parameterised test compares sizes and
 * placement; the plain ones cover the figures and a memory that is too small.
 */
#include "query/work_areas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bvx {
namespace {

struct AreaCase {
  int32_t memory;
  int32_t prefixBytes;
  int32_t sizeA;
  int32_t sizeB;
};

class WorkAreasTest : public ::testing::TestWithParam<AreaCase> {};

TEST_P(WorkAreasTest, SizesLimitsAndPlacement) {
  const AreaCase& c = GetParam();
  std::vector<uint8_t> memory(static_cast<size_t>(c.memory));
  const QueryWorkAreas areas = ComputeWorkAreas(WorkMemory{memory.data(), c.memory}, c.prefixBytes);
  EXPECT_EQ(areas.sizeA, c.sizeA);
  EXPECT_EQ(areas.sizeB, c.sizeB);
  EXPECT_EQ(areas.limitA, c.sizeA - 100);
  EXPECT_EQ(areas.limitB, c.sizeB - 100);
  // The used part of each area lies inside the memory, after the prefix
  // table, without overlapping the next area.
  const auto offset = [&](const uint16_t* p) { return reinterpret_cast<const uint8_t*>(p) - memory.data(); };
  EXPECT_GE(offset(areas.operand), c.prefixBytes + 20);
  EXPECT_LE(offset(areas.operand) + areas.limitB, offset(areas.merge));
  EXPECT_LE(offset(areas.merge) + areas.limitA, offset(areas.hits));
  EXPECT_LE(offset(areas.hits) + areas.limitA, c.memory);
  // The areas are addressed as uint16_t, so the hits must start at an even offset even behind an
  // odd prefix table such as 7 or 65541 bytes.
  EXPECT_EQ(offset(areas.hits) % 2, 0);
}

// Up to a third of 70000 all areas are equal, and a remainder of two bytes is left unused. Above
// it A stays at 70000 and B takes the rest: 210003 bytes give 70000, 70000 and 70003.
INSTANTIATE_TEST_SUITE_P(
    Memories, WorkAreasTest,
    ::testing::Values(
        // (S - M - 20) / 3 exceeds 70000 by one.
        AreaCase{3 * 70001 + 6000 + 20, 6000, 70000, 3 * 70001 - 140000},
        AreaCase{3 * 70000 + 6000 + 20, 6000, 70000, 70000},
        AreaCase{3 * 70000 + 6000 + 22, 6000, 70000, 70000},
        AreaCase{640000 - 60000, 65541, 70000, 640000 - 60000 - 65541 - 20 - 140000},
        AreaCase{3 * 5000 + 20 + 7, 7, 5000, 5000}),
    [](const ::testing::TestParamInfo<AreaCase>& info) {
      return "Memory" + std::to_string(info.param.memory) + "_Prefix" + std::to_string(info.param.prefixBytes);
    });

// A document takes two bytes: a limit of 1000 gives 500, while 69900 would give 34950 and is
// capped at 32000.
TEST(WorkAreasTest, StatusFiguresUseTheLimits) {
  std::vector<uint8_t> memory(3 * 70001 + 20);
  const QueryWorkAreas areas =
      ComputeWorkAreas(WorkMemory{memory.data(), static_cast<int32_t>(memory.size())}, 0);
  EXPECT_EQ(FreeWorkBytes(areas), 2 * 69900 + 69903);
  EXPECT_EQ(MaxFoundDocuments(areas), 32000);
  EXPECT_EQ(MaxFoundWords(areas), 69903 / 7);

  std::vector<uint8_t> small(3 * 1100 + 20);
  const QueryWorkAreas smallAreas =
      ComputeWorkAreas(WorkMemory{small.data(), static_cast<int32_t>(small.size())}, 0);
  EXPECT_EQ(MaxFoundDocuments(smallAreas), 500);
}

// 300 - 6000 - 20 is below zero, so the limits turn negative and hits stays null. Code must
// compare with a limit before it touches an area.
TEST(WorkAreasTest, MemoryTooSmallLeavesNothingThatFits) {
  std::vector<uint8_t> memory(300);
  const QueryWorkAreas areas =
      ComputeWorkAreas(WorkMemory{memory.data(), static_cast<int32_t>(memory.size())}, 6000);
  EXPECT_LT(areas.limitA, 0);
  EXPECT_LT(areas.limitB, 0);
  EXPECT_EQ(areas.hits, nullptr);
}

}  // namespace
}  // namespace bvx

/*
 * Checks the lists of document numbers kept in ascending order: merging two of them, adjusting one
 * after documents are removed, and testing whether one is valid.
 */
#include "archive/reference_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace bvx {
namespace {

using List = std::vector<uint16_t>;

TEST(MergeReferenceLists, EachNumberOnceAscending) {
  const struct {
    List a, b, merged;
  } cases[] = {
      {{3, 7}, {7, 9}, {3, 7, 9}},
      {{1, 2}, {5, 6}, {1, 2, 5, 6}},
      {{5, 6}, {1, 2}, {1, 2, 5, 6}},
      {{}, {4}, {4}},
      {{4}, {}, {4}},
      {{0, 31999}, {0, 31999}, {0, 31999}},
  };
  for (const auto& c : cases) EXPECT_EQ(MergeReferenceLists(c.a, c.b), c.merged);
}

TEST(RenumberReferenceList, DropsRemovedAndClosesGaps) {
  const struct {
    List list, removed, result;
  } cases[] = {
      {{1, 2, 4, 6}, {2, 5}, {1, 3, 4}},
      {{0, 1, 2}, {0}, {0, 1}},
      {{3}, {3}, {}},
      {{2, 5}, {2, 5}, {}},
      {{7, 8}, {}, {7, 8}},
      {{10}, {0, 1, 2}, {7}},
  };
  for (const auto& c : cases) EXPECT_EQ(RenumberReferenceList(c.list, c.removed), c.result);
}

TEST(IsValidReferenceList, NonEmptyStrictlyAscendingBelowCount) {
  EXPECT_TRUE(IsValidReferenceList(List{0, 1, 5}, 6));
  EXPECT_FALSE(IsValidReferenceList(List{}, 6));
  EXPECT_FALSE(IsValidReferenceList(List{1, 1}, 6));
  EXPECT_FALSE(IsValidReferenceList(List{2, 1}, 6));
  // With 6 documents the highest number is 5.
  EXPECT_FALSE(IsValidReferenceList(List{6}, 6));
}

}  // namespace
}  // namespace bvx

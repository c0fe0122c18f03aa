/*
 * Feeds a progress display with rising item counts and checks which values it shows.
 */
#include "archive/progress_field.h"

#include <gtest/gtest.h>

#include <vector>

namespace bvx {
namespace {

TEST(ProgressField, RisesOnePerItemBeyondItsThreshold) {
  std::vector<int> shown;
  ProgressField field(200, [&](int v) { shown.push_back(v); });
  // t[k] = 2 * (k + 1): the count must exceed 2, 4, 6, ...
  for (uint32_t handled = 1; handled <= 10; ++handled) field.Handled(handled);
  // With 200 items the value rises at items 3, 5, 7 and 9, so ten items show 4.
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4}));
  field.Finish();
  EXPECT_EQ(shown.back(), 100);
}

TEST(ProgressField, SmallTotalsLagOneStepPerItem) {
  std::vector<int> shown;
  ProgressField field(3, [&](int v) { shown.push_back(v); });
  for (uint32_t handled = 1; handled <= 3; ++handled) field.Handled(handled);
  // All three items are done, yet the value has only reached 3.
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace bvx

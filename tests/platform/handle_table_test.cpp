#include "platform/handle_table.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace bvx::platform {
namespace {

// The write loop against a host whose write calls answer in turn: a count
// of bytes, or -errno.
TEST(WriteAllTest, AFullDiskGivesAShortCountAndOtherErrorsACode) {
  struct Case {
    const char* name;
    std::vector<int> answers;
    int32_t result;
  };
  const Case cases[] = {
      {"whole", {10}, 10},
      {"in parts", {4, 6}, 10},
      {"interrupted", {-EINTR, 10}, 10},
      {"disk full after a part", {4, -ENOSPC}, 4},
      {"disk full", {-ENOSPC}, 0},
      {"quota", {-EDQUOT}, 0},
      {"file too large", {-EFBIG}, 0},
      {"nothing taken", {0}, 0},
      {"error", {-EIO}, -83},
      {"error after a part", {3, -EIO}, 3},
      {"denied", {-EACCES}, -5},
  };
  const uint8_t bytes[10] = {};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    size_t call = 0;
    size_t asked = 0;
    auto put = [&](const uint8_t*, size_t n) -> ssize_t {
      asked += n;
      const int answer = call < c.answers.size() ? c.answers[call++] : 0;
      if (answer >= 0) return answer;
      errno = -answer;
      return -1;
    };
    EXPECT_EQ(WriteAll(put, bytes, sizeof bytes), c.result);
    EXPECT_EQ(call, c.answers.size());  // stops where the host said so
  }
}

}  // namespace
}  // namespace bvx::platform

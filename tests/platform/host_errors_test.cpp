/*
 * Checks the mapping of errno values to DOS error codes. It is many to one: EACCES, EPERM, EEXIST,
 * EISDIR and ENOTEMPTY all give 5, so the errno cannot be told from the code.
 */
#include "platform/host_errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <utility>
#include <vector>

namespace bvx::platform {
namespace {

TEST(DosErrorTest, EveryErrnoHasOneDosCode) {
  const std::vector<std::pair<int, int>> cases = {
      {ENOENT, 2},  {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {EMFILE, 4}, {ENFILE, 4},     {EACCES, 5},
      {EPERM, 5},   {EEXIST, 5},  {EISDIR, 5},       {EBADF, 6},  {EXDEV, 17},     {EIO, 83},
      {ENOMEDIUM, 83}, {ENXIO, 83}, {EROFS, 83},     {ENODEV, 83}, {ENOTEMPTY, 5},
  };
  for (auto [err, code] : cases) EXPECT_EQ(DosErrorFromErrno(err), code) << err;
}

}  // namespace
}  // namespace bvx::platform

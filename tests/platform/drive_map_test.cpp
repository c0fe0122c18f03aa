/*
 * Checks how a drive list of letter=directory entries parted by semicolons is read, and that a
 * malformed entry fails the whole list with a message.
 */
#include "platform/drive_map.h"

#include <gtest/gtest.h>

#include <string>

namespace bvx::platform {
namespace {

TEST(DriveMapTest, ParsesLettersAndDirectories) {
  // Blanks and empty entries are skipped, letters are raised to upper case, a trailing slash goes
  // except for the root, and the result is sorted by letter.
  auto drives = ParseDriveMap(" d=/mnt/usb/ ; C=/;;E=/srv/daten");
  ASSERT_TRUE(drives);
  ASSERT_EQ(drives->size(), 3u);
  EXPECT_EQ((*drives)[0].letter, 'C');
  EXPECT_EQ((*drives)[0].hostDir, "/");
  EXPECT_EQ((*drives)[1].letter, 'D');
  EXPECT_EQ((*drives)[1].hostDir, "/mnt/usb");
  EXPECT_EQ((*drives)[2].hostDir, "/srv/daten");
  auto replaced = ParseDriveMap("C=/a;C=/b");
  ASSERT_TRUE(replaced);
  ASSERT_EQ(replaced->size(), 1u);
  EXPECT_EQ((*replaced)[0].hostDir, "/b");
  for (const char* bad : {"C", "C=", "C=relativ", "1=/x", "CD=/x"}) {
    std::string error;
    EXPECT_FALSE(ParseDriveMap(bad, &error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

}  // namespace
}  // namespace bvx::platform

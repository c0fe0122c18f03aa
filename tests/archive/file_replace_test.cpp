#include "archive/file_replace.h"

#include <gtest/gtest.h>

#include "support/temp_drive.h"

namespace bvx {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(ReplaceFile, NewFileTakesThePlaceAndNothingStaysAside) {
  struct Case {
    const char* what;
    bool oldThere;
    bool asideLeftOver;  // from a run stopped half-way
  };
  const Case cases[] = {{"over an old file", true, false}, {"without an old file", false, false},
                        {"with a leftover aside file", true, true}};
  for (const Case& c : cases) {
    test::TempDrive drive;
    drive.Put("DB.$$M", Bytes{1, 2, 3});
    if (c.oldThere) drive.Put("DB.$MX", Bytes{9});
    if (c.asideLeftOver) drive.Put("DB.$$O", Bytes{7});
    EXPECT_TRUE(ReplaceFile(drive.dos, "C:\\DB.$$M", "C:\\DB.$MX", "C:\\DB.$$O").ok()) << c.what;
    EXPECT_EQ(drive.Bytes("DB.$MX"), (Bytes{1, 2, 3})) << c.what;
    EXPECT_FALSE(drive.Exists("DB.$$M")) << c.what;
    EXPECT_FALSE(drive.Exists("DB.$$O")) << c.what;
  }
}

TEST(ReplaceFile, AFailedReplacementKeepsTheOldFile) {
  test::TempDrive drive;
  drive.Put("DB.$MX", Bytes{9});
  const Status s = ReplaceFile(drive.dos, "C:\\MISSING.$$M", "C:\\DB.$MX", "C:\\DB.$$O");
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(drive.Bytes("DB.$MX"), (Bytes{9}));
  EXPECT_FALSE(drive.Exists("DB.$$O"));
}

}  // namespace
}  // namespace bvx

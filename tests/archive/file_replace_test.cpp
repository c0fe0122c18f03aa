/*
 * Checks two ways of putting a new file in the place of an old one without losing the old one on
 * failure. ReplaceFile takes a finished file, the target and a name for setting the old file
 * aside. ReplacingFile picks its own work names: Create opens a new file, the caller writes
 * through its handle, and Commit puts it in the target's place. Without Commit, the end of the
 * object or Abandon removes the new file. The tests look at the target's bytes and at which names
 * remain.
 */
#include "archive/file_replace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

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
    // A leftover under the aside name must neither stop the replacement nor survive it.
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
  // The new file does not exist, so the replacement cannot succeed; the old file must then be
  // found under its own name, not under the aside name.
  const Status s = ReplaceFile(drive.dos, "C:\\MISSING.$$M", "C:\\DB.$MX", "C:\\DB.$$O");
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(drive.Bytes("DB.$MX"), (Bytes{9}));
  EXPECT_FALSE(drive.Exists("DB.$$O"));
}

// Sorted because a directory is listed in no particular order.
std::vector<std::string> Names(const test::TempDrive& drive) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(drive.root)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A short write counts as a failure too: the result must equal the full length.
void Write(Dos& dos, int handle, const Bytes& bytes) {
  ASSERT_EQ(dos.Write(handle, bytes.data(), static_cast<uint32_t>(bytes.size())), static_cast<int32_t>(bytes.size()));
}

TEST(ReplacingFile, TheNewFileTakesTheTargetsPlaceOnlyWhenCommitted) {
  test::TempDrive drive;
  drive.Put("LISTE.TXT", Bytes{9});
  {
    ReplacingFile file(drive.dos, "C:\\LISTE.TXT");
    ASSERT_TRUE(file.Create().ok());
    Write(drive.dos, file.handle(), Bytes{1, 2});
    EXPECT_EQ(drive.Bytes("LISTE.TXT"), (Bytes{9}));  // the old file while the new one is written
    ASSERT_TRUE(file.Commit().ok());
  }
  EXPECT_EQ(drive.Bytes("LISTE.TXT"), (Bytes{1, 2}));
  EXPECT_EQ(Names(drive), std::vector<std::string>{"LISTE.TXT"});
  {
    ReplacingFile abandoned(drive.dos, "C:\\LISTE.TXT");
    ASSERT_TRUE(abandoned.Create().ok());
    Write(drive.dos, abandoned.handle(), Bytes{7});
  }  // not committed: nothing of it stays
  EXPECT_EQ(drive.Bytes("LISTE.TXT"), (Bytes{1, 2}));
  EXPECT_EQ(Names(drive), std::vector<std::string>{"LISTE.TXT"});
}

TEST(ReplacingFile, WorkNamesNeverTouchTheTargetOrAFileThatIsThere) {
  struct Case {
    const char* name;
    std::string target;
    std::vector<std::string> others;  // files of the user's beside the target
  };
  // In the first two cases the target itself bears a work name, in the third other files hold both
  // names, so different ones have to be chosen.
  const Case cases[] = {
      {"a target named like the work file", "X.$$E", {}},
      {"a target named like the old file's work name", "X.$$A", {}},
      {"user files bearing the first work names", "X.TXT", {"X.$$E", "X.$$A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDrive drive;
    drive.Put(c.target, Bytes{9});
    for (const std::string& other : c.others) drive.Put(other, Bytes{5});
    ReplacingFile file(drive.dos, "C:\\" + c.target);
    ASSERT_TRUE(file.Create().ok());
    Write(drive.dos, file.handle(), Bytes{1});
    ASSERT_TRUE(file.Commit().ok());
    EXPECT_EQ(drive.Bytes(c.target), (Bytes{1}));
    for (const std::string& other : c.others) EXPECT_EQ(drive.Bytes(other), (Bytes{5})) << other;
    // The target and the user's files, nothing else: 1 in the first two cases, 3 in the last.
    EXPECT_EQ(Names(drive).size(), 1 + c.others.size());
  }
}

TEST(ReplacingFile, AFullDiskKeepsTheOldFile) {
  test::TempDrive drive;
  drive.Put("LISTE.TXT", Bytes{9});
  ReplacingFile file(drive.dos, "C:\\LISTE.TXT");
  ASSERT_TRUE(file.Create().ok());
  {
    test::FileSizeLimit limit(drive.faults, 4);
    const Bytes many(100, 1);
    // A full disk shows as a count below the 100 bytes asked for, so the caller has to compare the
    // count.
    EXPECT_LT(drive.dos.Write(file.handle(), many.data(), 100), 100);
  }
  // Called outright so that the checks below see its effect while the object still exists.
  file.Abandon();
  EXPECT_EQ(drive.Bytes("LISTE.TXT"), (Bytes{9}));
  EXPECT_EQ(Names(drive), std::vector<std::string>{"LISTE.TXT"});
}

}  // namespace
}  // namespace bvx

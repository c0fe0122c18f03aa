// The record of file sets that passed a check, and the stamps of open
// files it is made of.
#include "platform/check_record.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/cache_file.h"
#include "platform/handle_table.h"
#include "platform/host_changes.h"
#include "support/run_program.h"

namespace bvx::platform {
namespace {

namespace fs = std::filesystem;

std::string Key(int n) { return "key " + std::to_string(n) + std::string(40, static_cast<char>(n)); }

TEST(CheckRecordFormat, KeysComeBackAndAnyCutOrFlippedBitIsRefused) {
  const std::vector<std::string> keys{Key(1), std::string(kMaxCheckKey, 'x'), std::string("\0\1", 2)};
  const std::string bytes = EncodeCheckedKeys(keys);
  EXPECT_EQ(bytes.substr(0, 9), std::string("BVXCHCK\x01\x03", 9));
  EXPECT_EQ(DecodeCheckedKeys(bytes), keys);
  EXPECT_EQ(DecodeCheckedKeys(EncodeCheckedKeys({})), std::vector<std::string>{});
  for (size_t cut = 0; cut < bytes.size(); ++cut) EXPECT_FALSE(DecodeCheckedKeys(bytes.substr(0, cut))) << cut;
  for (size_t bit = 0; bit < 8 * bytes.size(); bit += 7) {
    std::string flipped = bytes;
    flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
    EXPECT_FALSE(DecodeCheckedKeys(flipped)) << bit;
  }
}

class CheckRecordFile : public ::testing::Test {
 protected:
  CheckRecordFile() : dir_(test::MakeTempDir("checked") + "/cache/belvox") {}
  std::string File() const { return dir_ + "/" + std::string(kCheckFileName); }
  std::string dir_;
};

TEST_F(CheckRecordFile, KeysAreKeptAcrossProcessesNewestLastUpToTheLimit) {
  CheckRecord first(dir_), second(dir_);
  EXPECT_FALSE(first.Knows(Key(1)));
  first.Add(Key(1));
  EXPECT_TRUE(first.Knows(Key(1)));
  EXPECT_EQ(fs::status(dir_).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(fs::status(File()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  // A writer keeps what another wrote since it read the file.
  EXPECT_FALSE(second.Knows(Key(2)));
  second.Add(Key(2));
  EXPECT_TRUE(CheckRecord(dir_).Knows(Key(1)));
  // A key added again moves to the end; the oldest go beyond the limit.
  CheckRecord writer(dir_);
  writer.Add(Key(1));
  for (int n = 3; n < static_cast<int>(kMaxCheckedKeys) + 2; ++n) writer.Add(Key(n));
  CheckRecord reader(dir_);
  EXPECT_TRUE(reader.Knows(Key(1)));
  EXPECT_FALSE(reader.Knows(Key(2)));
  EXPECT_TRUE(reader.Knows(Key(static_cast<int>(kMaxCheckedKeys) + 1)));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1) << "a temporary file stayed";
}

TEST_F(CheckRecordFile, ADamagedFileIsNoRecordAndNoDirectoryKeepsNothing) {
  CheckRecord(dir_).Add(Key(1));
  std::string bytes = test::ReadFile(File());
  bytes[12] = static_cast<char>(bytes[12] ^ 1);
  std::ofstream(File(), std::ios::binary | std::ios::trunc) << bytes;
  EXPECT_FALSE(CheckRecord(dir_).Knows(Key(1)));
  CheckRecord(dir_).Add(Key(2));
  EXPECT_TRUE(CheckRecord(dir_).Knows(Key(2)));

  CheckRecord none("");
  none.Add(Key(3));
  EXPECT_FALSE(none.Knows(Key(3)));
}

// The stamp of an open file is vouched for once its last change lies two
// seconds back, and any change of the file gives another one.
TEST(SettledStamp, OnlyAnOldChangeIsVouchedForAndEveryChangeMovesIt) {
  const std::string dir = test::MakeTempDir("stamp");
  if (!ReportsEveryChange(dir)) GTEST_SKIP() << "no stamps on this file system";
  const std::string path = dir + "/AKTE.DAT";
  std::ofstream(path) << "inhalt";
  HandleTable handles;
  const int handle = handles.Open(path, O_RDWR, 2);
  ASSERT_GE(handle, 0);
  EXPECT_EQ(handles.SettledStamp(handle), "");
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  const std::string stamp = handles.SettledStamp(handle);
  EXPECT_EQ(stamp.size(), 48u);
  EXPECT_EQ(handles.SettledStamp(handle), stamp);

  // Written, or its time set back to the old one: the change time moves.
  struct stat before{};
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  std::ofstream(path, std::ios::app) << "x";
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  const std::string after = handles.SettledStamp(handle);
  EXPECT_EQ(after.size(), 48u);
  EXPECT_NE(after, stamp);
  EXPECT_EQ(handles.SettledStamp(99), "");
  handles.Close(handle);
}

}  // namespace
}  // namespace bvx::platform

// Misses recorded for the processes after this one: each ListingCache
// here stands for a process of its own.
#include "platform/directory_listing.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/dos_codes.h"
#include "platform/host_files.h"
#include "support/run_program.h"

namespace bvx::platform {
namespace {

namespace fs = std::filesystem;
using namespace dos_error;

struct stat StatOf(const std::string& path) {
  // A failed stat is reported but does not end the test, so the caller goes on with this zeroed
  // struct.
  struct stat st{};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st;
}

// Whether `cache` read a directory's names.
bool Scanned(const ListingCache& cache) { return cache.scans() != 0; }

class RecordedMisses : public ::testing::Test {
 protected:
  // Only the path of the cache directory is set here; creating it is left to the code under test,
  // and a later test relies on its absence.
  RecordedMisses() : root_(test::MakeTempDir("recorded")), cache_(root_ + "/cache") {}

  void SetUp() override {
    // Done in SetUp rather than the constructor, since a skip or failed assertion here keeps the
    // test body from running.
    struct statfs fs{};
    ASSERT_EQ(statfs(root_.c_str(), &fs), 0);
    if (fs.f_type != EXT4_SUPER_MAGIC && fs.f_type != TMPFS_MAGIC && fs.f_type != XFS_SUPER_MAGIC &&
        fs.f_type != BTRFS_SUPER_MAGIC)
      GTEST_SKIP() << "the temporary directory lies on a file system whose misses are not recorded";
  }

  // A directory large enough that its misses are recorded; its entries
  // are named f0000.dat on.
  std::string LargeDirectory(const std::string& name) {
    const std::string dir = root_ + "/" + name;
    fs::create_directories(dir);
    // The size is looked at once per 64 entries, so files are added in full batches until the
    // directory reaches the threshold. The tests rename and delete f0000.dat to f0002.dat and need
    // at least one batch.
    for (int i = 0; i % 64 != 0 || StatOf(dir).st_size < kDirectoryBytesWorthWatching; ++i) {
      char entry[16];
      std::snprintf(entry, sizeof entry, "f%04d.dat", i);
      std::ofstream(dir + "/" + entry);
    }
    return dir;
  }

  // Waits until the last change of each of `dirs` lies more than two
  // seconds back, so that a scan trusts it.
  static void WaitUntilTrusted(const std::vector<std::string>& dirs) {
    for (const std::string& dir : dirs) {
      const timespec changed = StatOf(dir).st_ctim;
      // Works from the change time, which renames and mode changes move as well. A change at
      // 100.500 s is trusted once the clock has passed 102.520 s. The directories must not be
      // touched between this wait and the scan.
      const auto trusted = std::chrono::seconds(changed.tv_sec + 2) + std::chrono::nanoseconds(changed.tv_nsec) +
                           std::chrono::milliseconds(20);
      for (;;) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME_COARSE, &now);
        if (std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec) > trusted) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
  }

  std::string root_;
  std::string cache_;
};

TEST_F(RecordedMisses, AMissRecordedInOneProcessIsAnsweredInTheNextWithoutAScan) {
  const std::string dir = LargeDirectory("texte");
  // Created before the wait, because a new entry moves the directory's change time.
  std::ofstream(dir + "/Brief.txt") << "x";
  WaitUntilTrusted({dir});
  HostFiles first({{'C', root_}}, root_, cache_);
  EXPECT_EQ(first.Open("C:\\TEXTE\\NOTIZ.$VS", 0), -kFileNotFound);

  std::string host;
  ListingCache second(cache_);
  // Asked in lower case although the miss was recorded through an upper-case DOS path: the record
  // does not depend on case.
  EXPECT_EQ(second.LookUp(dir, "notiz.$vs", host), -kFileNotFound);
  EXPECT_FALSE(Scanned(second));
  // The record names that miss only.
  ListingCache third(cache_);
  EXPECT_EQ(third.LookUp(dir, "BRIEF.TXT", host), 0);
  EXPECT_EQ(host, "Brief.txt");
  ListingCache fourth(cache_);
  // A name that was not asked for before is no recorded miss, so the directory has to be read.
  EXPECT_EQ(fourth.LookUp(dir, "ANDERS.TXT", host), -kFileNotFound);
  EXPECT_TRUE(Scanned(fourth));

  // A damaged record file counts as none.
  const std::string file = cache_ + "/" + std::string(kMissFileName);
  std::string bytes = test::ReadFile(file);
  // Keeps the index below inside the file.
  ASSERT_GT(bytes.size(), 20u);
  bytes[20] = static_cast<char>(bytes[20] ^ 0x10);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  ListingCache fifth(cache_);
  EXPECT_EQ(fifth.LookUp(dir, "NOTIZ.$VS", host), -kFileNotFound);
  EXPECT_TRUE(Scanned(fifth));
}

TEST_F(RecordedMisses, AChangeOfTheDirectoryMakesTheNextLookUpScan) {
  auto make = [](const char* name) {
    return [name](const std::string& dir) { std::ofstream(dir + "/" + name) << "neu"; };
  };
  auto rename = [](const char* from, const char* to) {
    return [from, to](const std::string& dir) { fs::rename(dir + "/" + from, dir + "/" + to); };
  };
  // Deleting another entry or changing the mode leaves the miss true, yet still calls for a scan:
  // a record holds for an unchanged directory, whatever the change was.
  const struct {
    const char* name;
    std::function<void(const std::string& dir)> change;
    const char* found;  // the host name found, nullptr when none
  } cases[] = {
      {"the name made in lower case", make("notiz.$vs"), "notiz.$vs"},
      {"the name made in mixed case", make("Notiz.$Vs"), "Notiz.$Vs"},
      {"another entry renamed to the name", rename("f0000.dat", "notiz.$vs"), "notiz.$vs"},
      {"another entry deleted", [](const std::string& dir) { fs::remove(dir + "/f0001.dat"); }, nullptr},
      {"the directory's mode changed", [](const std::string& dir) { chmod(dir.c_str(), 0750); }, nullptr},
      {"renamed to the name, the modification time set back",
       [](const std::string& dir) {
         // Both names have nine characters and the modification time is restored, so size and
         // modification time look as before. The change time still moves, as utimensat cannot set
         // it, and gives the rename away.
         const struct stat before = StatOf(dir);
         fs::rename(dir + "/f0002.dat", dir + "/notiz.$vs");  // a name of the same length
         const timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
         ASSERT_EQ(utimensat(AT_FDCWD, dir.c_str(), times, 0), 0);
       },
       "notiz.$vs"},
  };
  // One directory per case, all made before a single wait; otherwise the two seconds would be
  // spent again for each case.
  std::vector<std::string> dirs;
  for (size_t i = 0; i < std::size(cases); ++i) dirs.push_back(LargeDirectory("fall" + std::to_string(i)));
  WaitUntilTrusted(dirs);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    const std::string& dir = dirs[i];
    std::string host;
    ListingCache first(cache_);
    EXPECT_EQ(first.LookUp(dir, "NOTIZ.$VS", host), -kFileNotFound);
    ListingCache second(cache_);
    EXPECT_EQ(second.LookUp(dir, "NOTIZ.$VS", host), -kFileNotFound);
    // Without this check, the scan expected after the change would prove nothing, as a miss that
    // was never recorded leads to a scan anyway.
    ASSERT_FALSE(Scanned(second)) << "the miss was not recorded";

    cases[i].change(dir);
    ListingCache third(cache_);
    // Drops what earlier look-ups may have left, so an empty name after a miss comes from this
    // call.
    host.clear();
    EXPECT_EQ(third.LookUp(dir, "NOTIZ.$VS", host), cases[i].found ? 0 : -kFileNotFound);
    EXPECT_EQ(host, cases[i].found ? cases[i].found : "");
    EXPECT_TRUE(Scanned(third));
  }
}

TEST_F(RecordedMisses, OnlyAnOldLargeDirectoryIsRecorded) {
  const std::string small = root_ + "/klein";
  fs::create_directories(small);
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) std::ofstream(small + "/" + name);
  const std::string unkept = LargeDirectory("ohne");
  const std::string recent = LargeDirectory("neu");
  WaitUntilTrusted({small, unkept});
  // Has to follow the wait, which can take seconds and would let this change grow old enough to be
  // trusted.
  std::ofstream(recent + "/eben.txt");  // changed just now
  // The cache paths differ per case, so a record written for one cannot hide the result of
  // another.
  const struct {
    const char* name;
    std::string dir;
    std::string cache;  // of the first process
  } cases[] = {
      {"a small directory", small, root_ + "/cache-klein"},
      {"without a cache directory", unkept, ""},
      {"a directory changed just now", recent, root_ + "/cache-neu"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The first process of this case has no cache path, so the second gets the fixture's, which
    // must still be absent.
    const std::string later = c.cache.empty() ? cache_ : c.cache;
    std::string host;
    ListingCache first(c.cache);
    EXPECT_EQ(first.LookUp(c.dir, "NOTIZ.$VS", host), -kFileNotFound);
    // Not even the cache directory is created when there is nothing to record.
    EXPECT_FALSE(fs::exists(later));
    ListingCache second(later);
    EXPECT_EQ(second.LookUp(c.dir, "NOTIZ.$VS", host), -kFileNotFound);
    EXPECT_TRUE(Scanned(second));
  }
}

}  // namespace
}  // namespace bvx::platform

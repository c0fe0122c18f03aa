// A query started again and again on a database beside thousands of
// texts: the notice file it looks for is remembered as missing in the
// user's cache directory, and one the user makes afterwards, in any case,
// is shown all the same.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/run_program.h"
#include "support/screen_dump.h"
#include "support/test_database.h"

namespace bvx::test {
namespace {
namespace fs = std::filesystem;

std::string Screen(const ProgramRun& run) {
  const DumpFile dumps = ParseDumps(run.dumps);
  std::string text;
  for (const ScreenDump& screen : dumps.screens)
    for (int row = 0; row < 25; ++row) text += screen.Row(row) + "\n";
  return text;
}

TEST(NoticeBesideManyTexts, AMissingNoticeIsRememberedAndOneMadeLaterIsShown) {
  const std::string root = MakeTempDir("notice");
  const std::string work = root + "/WORK";  // the runs leave their output there
  const std::string archive = root + "/ARCHIV";
  const std::string home = root + "/home";
  fs::create_directories(work);
  fs::create_directories(home);
  WriteStandardPrt(work);
  WriteTestDatabase(archive, "BRIEFE", {{"Brief an Anna", "ANNA.TXT", {"haus"}}});
  struct stat st{};
  for (int i = 0; i % 64 != 0 || (stat(archive.c_str(), &st) == 0 && st.st_size < 32 * 1024); ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "text%04d.txt", i);
    std::ofstream(archive + "/" + name);
  }
  // A directory changed in the last two seconds is not remembered.
  ASSERT_EQ(stat(archive.c_str(), &st), 0);
  std::this_thread::sleep_until(std::chrono::system_clock::time_point(std::chrono::seconds(st.st_ctim.tv_sec + 3)));

  ProgramOptions o;
  o.workDir = work;
  o.arguments = {archive + "/BRIEFE"};
  o.keys = "{DUMP}x{SHIFT-F10}";  // the x closes the notice box or is typed
  // BVX_CACHE set but empty: nothing kept anywhere.
  const std::string otherHome = root + "/home2";
  fs::create_directories(otherHome);
  o.environment = {{"BVX_DRIVES", "C=" + root}, {"BVX_CACHE", ""}, {"HOME", otherHome}};
  EXPECT_EQ(RunBelvox(o).exitCode, 0);
  EXPECT_TRUE(fs::is_empty(otherHome));

  o.environment = {{"BVX_DRIVES", "C=" + root}, {"BVX_CACHE", std::nullopt}, {"XDG_CACHE_HOME", std::nullopt},
                   {"HOME", home}};
  const ProgramRun first = RunBelvox(o);
  EXPECT_EQ(Screen(first).find("Bitte zuerst lesen"), std::string::npos);
  const std::string cache = home + "/.cache/belvox";
  ASSERT_EQ(stat(cache.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(stat((cache + "/misses").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  std::ofstream(archive + "/briefe.$vs") << "Bitte zuerst lesen\n";
  const ProgramRun second = RunBelvox(o);
  EXPECT_NE(Screen(second).find("Bitte zuerst lesen"), std::string::npos) << Screen(second);
}

}  // namespace
}  // namespace bvx::test

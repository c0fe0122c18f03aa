// The query started from the command line of the real program: a search,
// its hit list, back to the input and the end with Shift+F10.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_program.h"
#include "support/screen_dump.h"
#include "support/test_database.h"

namespace bvx::test {
namespace {
namespace fs = std::filesystem;

// Builds a three-document database in a temporary directory, runs the real program on it with a
// scripted key sequence and compares two dumped screens. The first dump holds the hit list, the
// second the input screen after ESC. Both are read only after the program has ended, so exit code,
// output and closing event are checked on the same run.
TEST(QueryScenario, SearchFromTheCommandLineAndEndWithShiftF10) {
  const std::string root = MakeTempDir("queryscenario");
  const std::string work = root + "/WORK";
  fs::create_directories(work);
  WriteStandardPrt(work);
  WriteTestDatabase(work, "BRIEFE",
                    {{"Brief an Anna", "ANNA.TXT", {"haus", "garten"}},
                     {"Brief an Bernd", "BERND.TXT", {"garten"}},
                     {"Brief an Carla", "CARLA.TXT", {"haus"}}});
  ProgramOptions o;
  o.workDir = work;
  o.arguments = {"./BRIEFE"};
  o.keys = "haus{ENTER}{DUMP}{ESC}{DUMP}{SHIFT-F10}";
  o.environment["BVX_DRIVES"] = "C=" + root;
  const ProgramRun run = RunBelvox(o);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "");
  const DumpFile dumps = ParseDumps(run.dumps);
  // The dumps are indexed below, so a run that stopped early has to end the test here.
  ASSERT_GE(dumps.screens.size(), 2u);
  const ScreenDump& list = dumps.screens[0];
  EXPECT_EQ(list.Text(2, 49, 22), "Aktuelle Datei: BRIEFE");
  EXPECT_EQ(list.Text(4, 0, 16), "► Brief an Anna ");
  EXPECT_EQ(list.Text(5, 2, 14), "Brief an Carla");
  // "haus" stands in two of the three documents, hence entry 1 of 2.
  EXPECT_EQ(list.Text(20, 59, 17), "      1 /      2 ");
  const ScreenDump& input = dumps.screens[1];
  EXPECT_EQ(input.Text(21, 13, 4), "haus");
  EXPECT_EQ(input.Text(22, 13, 42), "Suchbegriff(e) eingeben und RETURN drücken");
  EXPECT_EQ(input.Text(24, 64, 16), "↑10 Programmende");
  ASSERT_FALSE(dumps.events.empty());
  EXPECT_EQ(dumps.events.back(), "=== end exit");
}

}  // namespace
}  // namespace bvx::test

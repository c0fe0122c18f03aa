// The real program on a network directory shared with a station of this
// test process, and the main menu as the program shows it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/stations.h"
#include "screen/test_system.h"
#include "shell/locks.h"
#include "support/run_program.h"
#include "support/screen_dump.h"

namespace bvx::test {
namespace {
namespace fs = std::filesystem;

const std::string kDatabase = "C:\\WORK\\ARCHIV";

// Drive C with the program's current directory C:\WORK holding the
// database ARCHIV, and a lock directory.
struct Network {
  Network() : root(MakeTempDir("stations")), work(root + "/WORK"), net(MakeTempDir("net")) {
    fs::create_directories(work);
    WriteStandardPrt(work);
    for (const char* extension : {"$DN", "$DC", "$TX"}) std::ofstream(work + "/ARCHIV." + extension) << "";
    std::ofstream(work + "/ARCHIV.$MX", std::ios::binary) << std::string{'\x8A', 0, 0, 0, 0, 0, '\xFF', '\xFF', 0, 0, 0, 0};
  }
  ProgramOptions Options(const std::string& keys, const std::string& user) const {
    ProgramOptions o;
    o.workDir = work;
    o.keys = keys;
    o.environment["BVX_DRIVES"] = "C=" + root;
    o.environment["BVX_NET"] = net;
    o.environment["LOGNAME"] = user;
    return o;
  }
  void WriteLock(int station, char digit) const {
    std::ofstream(net + "/BV." + std::to_string(station), std::ios::binary)
        << std::string(1, digit) + kDatabase + std::string(1, '\0');
  }
  bool LockExists(int station) const { return fs::exists(net + "/BV." + std::to_string(station)); }
  std::string root, work, net;
};

TEST(TwoStations, ProgramMeetsAChangingStation) {
  Network n;
  platform::Stations anna = platform::Stations::Join(n.net, "anna");
  ASSERT_EQ(anna.Number(), 1);
  n.WriteLock(1, '2');  // anna removes texts from ARCHIV

  const ProgramRun run = RunBelvox(n.Options("1{ENTER}{DUMP}x{DUMP}{ESC}", "bernd"));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const DumpFile dumps = ParseDumps(run.dumps);
  ASSERT_GE(dumps.screens.size(), 2u);
  EXPECT_EQ(dumps.screens[0].Text(10, 10, 38), "  Die Textdatenbank ist durch Benutzer");
  EXPECT_EQ(dumps.screens[0].Text(11, 10, 32), "   'anna' zur Änderung geöffnet!");
  EXPECT_EQ(dumps.screens[1].Text(23, 13, 20), "Gewünschte Funktion ");
  EXPECT_EQ(dumps.screens[1].Text(10, 10, 10), "          ");
  EXPECT_FALSE(n.LockExists(2));
  EXPECT_TRUE(n.LockExists(1));
  EXPECT_EQ(dumps.events.back(), "=== end exit");
}

TEST(TwoStations, ProgramEndingMidFunctionLeavesNoLockAndStaleFilesGo) {
  Network n;
  platform::Stations anna = platform::Stations::Join(n.net, "anna");
  ASSERT_EQ(anna.Number(), 1);

  // bernd starts adding texts to ARCHIV; his key script ends in the file
  // picker, so the program ends mid-function through its exit path.
  const ProgramRun run = RunBelvox(n.Options("2{ENTER}{DUMP}", "bernd"));
  ASSERT_EQ(run.exitCode, 0);
  const DumpFile dumps = ParseDumps(run.dumps);
  ASSERT_GE(dumps.screens.size(), 1u);
  EXPECT_EQ(dumps.screens[0].Text(4, 62, 5), "Such:");
  EXPECT_FALSE(n.LockExists(2)) << "the exit path removes the station's own lock";

  // A station that died on connection 2 left its file; nobody holds that
  // connection, so anna's query deletes the file on the way.
  n.WriteLock(2, '1');
  TestSystem t("");
  t.host->Mount("SYS:\\BV_NET", n.net);
  t.system->stationNumber = anna.Number();
  EXPECT_EQ(TakeLock(*t.system, anna, 0, kDatabase), 0);
  EXPECT_FALSE(n.LockExists(2));
}

TEST(MainMenuProgram, EveryEntryOpensThePickerAndEscapeEnds) {
  Network n;
  for (int entry = 1; entry <= 8; ++entry) {
    const ProgramRun run = RunBelvox(n.Options(std::to_string(entry) + "{DUMP}{ESC}{ESC}", "bernd"));
    ASSERT_EQ(run.exitCode, 0);
    const DumpFile dumps = ParseDumps(run.dumps);
    ASSERT_EQ(dumps.screens.size(), 1u) << entry;
    const ScreenDump& picker = dumps.screens[0];
    EXPECT_EQ(picker.Text(4, 62, 15), "Textdatenbanken") << entry;
    EXPECT_EQ(picker.Text(3, 2, 9), " C:\\WORK ") << entry;
    EXPECT_EQ(picker.Text(7, 62, 6), "ARCHIV") << entry;
    EXPECT_EQ(picker.Text(23, 13, 24), entry == 2 ? "Textdatenbank auswählen," : "Textdatenbank auswählen ")
        << entry;
    EXPECT_EQ(dumps.events.back(), "=== end exit") << entry;
  }
  for (const char* quit : {"0", "{END}{ENTER}"}) {
    const ProgramRun run = RunBelvox(n.Options(quit, "bernd"));
    EXPECT_EQ(ParseDumps(run.dumps).events.back(), "=== end exit") << quit;
  }
}

}  // namespace
}  // namespace bvx::test

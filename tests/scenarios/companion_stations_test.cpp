// The companion on a network directory shared with a station of this test
// process: another station's lock on the database refuses what the menu
// would refuse, and the companion leaves no lock file of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/stations.h"
#include "support/menu_database.h"
#include "support/run_program.h"

namespace bvx::test {
namespace {
namespace fs = std::filesystem;

TEST(CompanionStations, AnotherStationsLockRefusesAsTheMenuDoes) {
  const std::string root = MakeTempDir("companionstations");
  const std::string work = root + "/WORK";
  const std::string net = MakeTempDir("companionnet");
  fs::create_directories(work);
  ASSERT_EQ(WriteDemoTexts(work).size(), 13u);
  ASSERT_TRUE(AddTextsByMenu(root, work, "DEMO", "Demo-Texte"));
  platform::Stations anna = platform::Stations::Join(net, "anna");
  ASSERT_EQ(anna.Number(), 1);
  const auto lock = [&](char digit) {
    std::ofstream(net + "/BV.1", std::ios::binary) << std::string(1, digit) + "C:\\WORK\\DEMO" + std::string(1, '\0');
  };
  const auto companion = [&](std::vector<std::string> arguments) {
    ProgramOptions o;
    o.workDir = work;
    o.arguments = std::move(arguments);
    o.environment["BVX_DRIVES"] = "C=" + root;
    o.environment["BVX_NET"] = net;
    o.environment["LOGNAME"] = "bernd";
    return RunCompanion(o);
  };
  const std::string refused = "Die Textdatenbank ist durch Benutzer 'anna' zur Änderung geöffnet! Funktion z.Zt. "
                              "nicht aufrufbar!\n";

  lock('1');  // anna adds texts: nothing else may run
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"query", "DEMO", "die"}, {"show", "DEMO", "1"}, {"add", "DEMO", "BRIEF1.TXT"}}) {
    SCOPED_TRACE(arguments[0]);
    const ProgramRun run = companion(arguments);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.errors, "belvox " + arguments[0] + ": " + refused);
  }

  lock('0');  // anna queries: reading goes on, changing does not
  EXPECT_EQ(companion({"query", "DEMO", "die", "--count"}).output, "11\n");
  const ProgramRun adding = companion({"add", "DEMO", "BRIEF1.TXT"});
  EXPECT_EQ(adding.exitCode, 3);
  EXPECT_EQ(adding.errors, "belvox add: " + refused);
  EXPECT_EQ(ReadFile(work + "/DEMO.$DC").size(), 13u * 129);
  EXPECT_FALSE(fs::exists(net + "/BV.2")) << "the companion's own lock goes when it ends";
}

}  // namespace
}  // namespace bvx::test

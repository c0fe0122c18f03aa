/*
 * Has several Stations join one shared directory, some in this process and one in a forked child,
 * and checks the numbers they get and what they see of each other. A number counts as taken while
 * a live station holds it, not while its STATION file exists, so leaving or dying frees it even
 * though the file may remain. Failing to join is no exception: the object then has number 0 and,
 * after Join(), a reason in Problem().
 */
#include "platform/stations.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "support/run_program.h"

namespace bvx::platform {
namespace {

namespace fs = std::filesystem;

TEST(StationsTest, StationsTakeTheLowestFreeNumbersAndGiveThemBack) {
  const std::string net = test::MakeTempDir("net");
  Stations first = Stations::Join(net, "anna");
  Stations second = Stations::Join(net, "bernd");
  EXPECT_EQ(first.Number(), 1);
  EXPECT_EQ(second.Number(), 2);
  EXPECT_TRUE(first.Problem().empty());
  EXPECT_EQ(first.Directory(), net);

  EXPECT_TRUE(first.IsLoggedIn(1));
  EXPECT_TRUE(first.IsLoggedIn(2));  // held by the other registry of this process
  EXPECT_TRUE(second.IsLoggedIn(1));
  // Number 3 is valid but free, while 0 and 256 lie just outside the range 1 to 255; all three
  // answer false.
  EXPECT_FALSE(first.IsLoggedIn(3));
  EXPECT_FALSE(first.IsLoggedIn(0));
  EXPECT_FALSE(first.IsLoggedIn(256));
  EXPECT_EQ(first.UserName(2), "bernd");
  EXPECT_EQ(second.UserName(1), "anna");
  EXPECT_EQ(first.UserName(3), "");

  first.Leave();
  EXPECT_EQ(first.Number(), 0);
  EXPECT_TRUE(fs::exists(net + "/STATION.1"));  // a stale file: nobody holds it
  EXPECT_FALSE(second.IsLoggedIn(1));
  EXPECT_EQ(second.UserName(1), "");
  Stations third = Stations::Join(net, "carla");
  EXPECT_EQ(third.Number(), 1);
  EXPECT_EQ(second.UserName(1), "carla");

  // The hold has to travel with the move: number 1 stays logged in for the others although third
  // has given it up.
  Stations moved = std::move(third);
  EXPECT_EQ(moved.Number(), 1);
  EXPECT_TRUE(second.IsLoggedIn(1));
}

TEST(StationsTest, AKilledStationLeavesItsNumberFree) {
  const std::string net = test::MakeTempDir("net");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Stations held = Stations::Join(net, "kind");
    char number = static_cast<char>(held.Number());
    // The byte tells the parent that the child has joined. Without this wait the observer could
    // join first and get number 1 itself.
    if (write(ready[1], &number, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  // With the parent's copy of the write end closed, the read below returns 0 if the child dies
  // early instead of blocking for good.
  close(ready[1]);
  char number = 0;
  ASSERT_EQ(read(ready[0], &number, 1), 1);
  close(ready[0]);
  EXPECT_EQ(number, 1);

  Stations observer = Stations::Join(net, "eltern");
  EXPECT_EQ(observer.Number(), 2);
  EXPECT_TRUE(observer.IsLoggedIn(1));
  EXPECT_EQ(observer.UserName(1), "kind");

  // SIGKILL lets no destructor or handler run, so the number can come free only because the system
  // drops what the process held.
  kill(child, SIGKILL);
  int status = 0;
  // Waiting makes sure the child is really gone; kill() alone returns before that is certain.
  waitpid(child, &status, 0);
  EXPECT_FALSE(observer.IsLoggedIn(1));
  EXPECT_EQ(Stations::Join(net, "neu").Number(), 1);
}

TEST(StationsTest, WithoutAUsableNetworkTheStationIsZero) {
  Stations none;
  EXPECT_EQ(none.Number(), 0);
  EXPECT_FALSE(none.IsLoggedIn(1));
  EXPECT_EQ(none.Directory(), "");

  const std::string net = test::MakeTempDir("net");
  Stations missing = Stations::Join(net + "/fehlt", "anna");
  EXPECT_EQ(missing.Number(), 0);
  EXPECT_FALSE(missing.Problem().empty());
  Stations nobody = Stations::Join(net, "");  // nobody logged in on this station
  EXPECT_EQ(nobody.Number(), 0);
  EXPECT_FALSE(nobody.Problem().empty());
}

TEST(StationsTest, WhenEveryNumberIsTakenTheStationRunsWithoutNetwork) {
  const std::string net = test::MakeTempDir("net");
  std::vector<Stations> all;
  // The vector relocates its elements as it grows, so registrations must survive that as well; a
  // lost one would give its number to a later station and the last would not reach kMaxConnection.
  for (int i = 0; i < kMaxConnection; ++i) all.push_back(Stations::Join(net, "s"));
  EXPECT_EQ(all.back().Number(), kMaxConnection);
  Stations late = Stations::Join(net, "spaet");
  EXPECT_EQ(late.Number(), 0);
  EXPECT_NE(late.Problem().find("255"), std::string::npos);
}

// Each station reads the other's name: number 1 is the umlaut, stored as the single byte 81, and
// number 2 is cut from 60 characters to kMaxUserName.
TEST(StationsTest, UserNamesComeInCodePage437AndAtNetWareLength) {
  const std::string net = test::MakeTempDir("net");
  Stations umlaut = Stations::Join(net, "J\xC3\xBCrgen");
  Stations longName = Stations::Join(net, std::string(60, 'x'));
  EXPECT_EQ(umlaut.UserName(2), std::string(kMaxUserName, 'x'));
  EXPECT_EQ(longName.UserName(1), "J\x81rgen");
}

}  // namespace
}  // namespace bvx::platform

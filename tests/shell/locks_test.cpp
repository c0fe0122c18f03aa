/*
 * Takes locks for several stations on one temporary directory and checks both the returned number
 * and the BV files left on disk. A Station joins the directory, sees it as SYS:\BV_NET and asks
 * through Take, which gives 0 when the way is free or else the number of the station in the way.
 * The order of joining matters, because the expected numbers rest on the first station being 1 and
 * the second 2. The later tests put one station into a forked child, so that a lock can belong to
 * another process, even one that gets killed.
 */
#include "shell/locks.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "platform/scripted_console.h"
#include "platform/stations.h"
#include "screen/frame.h"
#include "screen/test_system.h"

namespace bvx {
namespace {

using platform::Stations;
using test::TestSystem;

const std::string kDatabase = "C:\\DB\\ARCHIV";

// One station: its own screen, drive C and the shared lock directory.
struct Station {
  // Join works on the host path while TakeLock works on SYS:\BV_NET, so the mount has to make both
  // mean the same directory. The number is copied into the system because RemoveOwnLock is handed
  // the system alone and could not learn it from the Stations object.
  Station(const std::string& net, const std::string& user, std::string_view script = "",
          std::vector<platform::Drive> drives = {})
      : t(script, std::move(drives)), stations(Stations::Join(net, user)) {
    t.host->Mount("SYS:\\BV_NET", net);
    t.system->stationNumber = stations.Number();
  }
  int Take(int code, const std::string& database = kDatabase) {
    return TakeLock(*t.system, stations, code, database);
  }
  TestSystem t;
  Stations stations;
};

// Reads through the host path and not through a station's drives, so the result is what lies on
// disk whatever the station has mounted.
std::string LockFile(const std::string& net, int station) {
  return test::ReadFile(net + "/BV." + std::to_string(station));
}
bool LockExists(const std::string& net, int station) {
  return std::filesystem::exists(net + "/BV." + std::to_string(station));
}

TEST(Locks, FileNameAndLayout) {
  EXPECT_EQ(LockFilePath(7), "SYS:\\BV_NET\\BV.7");
  EXPECT_EQ(LockFilePath(255), "SYS:\\BV_NET\\BV.255");
  const std::string net = test::MakeTempDir("net");
  Station a(net, "anna");
  ASSERT_EQ(a.stations.Number(), 1);
  EXPECT_EQ(a.Take(5), 0);
  // The record is the function digit, the database name and a zero byte, here 1 + 12 + 1 = 14
  // bytes. The zero is appended separately because a string built from a literal would stop before
  // it.
  EXPECT_EQ(LockFile(net, 1), std::string("5C:\\DB\\ARCHIV") + std::string(1, '\0'));
  EXPECT_EQ(a.Take(0, "C:\\X"), 0);  // created anew for each function start
  // This record has 6 bytes against the 14 before it, so equality also shows that no tail of the
  // longer name is left.
  EXPECT_EQ(LockFile(net, 1), std::string("0C:\\X") + std::string(1, '\0'));
  RemoveOwnLock(*a.t.system);
  EXPECT_FALSE(LockExists(net, 1));
  RemoveOwnLock(*a.t.system);  // nothing there: no harm
}

TEST(Locks, WithoutNetworkNothingIsWritten) {
  const std::string net = test::MakeTempDir("net");
  Station a(net, "");  // nobody logged in: station 0
  ASSERT_EQ(a.stations.Number(), 0);
  EXPECT_EQ(a.Take(1), 0);
  EXPECT_TRUE(std::filesystem::is_empty(net) || !LockExists(net, 0));
}

TEST(Locks, CompatibilityOfTwoStations) {
  struct Case {
    int first, second;
    bool conflict;
  };
  // In this table codes 0, 3 and 4 read, while 1, 2, 5, 6 and 7 change. Pairs such as 0/1 and 1/0
  // appear both ways round because the order of taking must not matter.
  const Case cases[] = {
      {0, 0, false}, {0, 3, false}, {3, 4, false}, {4, 0, false},  // reading beside reading
      {1, 0, true},  {0, 1, true},  {2, 3, true},  {4, 5, true},   // changing beside anything
      {6, 4, true},  {7, 0, true},  {0, 7, true},  {1, 1, true},  {5, 2, true},
  };
  for (const Case& c : cases) {
    // A fresh directory for each pair starts the numbering at 1 again and keeps lock files of the
    // previous pair out of the result.
    const std::string net = test::MakeTempDir("net");
    Station a(net, "anna"), b(net, "bernd");
    ASSERT_EQ(b.stations.Number(), 2);
    EXPECT_EQ(a.Take(c.first), 0) << c.first << "/" << c.second;
    // The 1 is the number of station a, which holds the lock, and not a mere yes.
    EXPECT_EQ(b.Take(c.second), c.conflict ? 1 : 0) << c.first << "/" << c.second;
    EXPECT_TRUE(LockExists(net, 1));
    EXPECT_EQ(LockExists(net, 2), !c.conflict) << "a refused station withdraws its own file";
  }
}

TEST(Locks, OtherDatabasesDoNotConflict) {
  const std::string net = test::MakeTempDir("net");
  Station a(net, "anna"), b(net, "bernd");
  EXPECT_EQ(a.Take(1, "C:\\DB\\ARCHIV"), 0);
  EXPECT_EQ(b.Take(1, "C:\\ALT\\ARCHIV"), 0);  // the same base name elsewhere
  // A name that starts with the whole of anna's name must still count as different. The lock b
  // holds from the line before does not stand in its own way.
  EXPECT_EQ(b.Take(1, "C:\\DB\\ARCHIV2"), 0);
  EXPECT_EQ(b.Take(1, "C:\\DB\\ARCHIV"), 1);
}

TEST(Locks, TheSameDatabaseUnderAnotherDriveAndCaseConflicts) {
  const std::string net = test::MakeTempDir("net");
  Station a(net, "anna");
  a.t.MakeDir("DB");
  // bernd reaches anna's drive C as his drive D; his own C is another directory.
  Station b(net, "bernd", "", {{'D', a.t.root}});
  EXPECT_EQ(a.Take(1, "C:\\DB\\ARCHIV"), 0);
  // Both names lead to ARCHIV in the DB directory under anna's root, so comparing the two strings
  // as typed would miss the conflict.
  EXPECT_EQ(b.Take(0, "D:\\db\\Archiv"), 1);
  EXPECT_EQ(b.Take(0, "D:\\DB\\ARCHIV2"), 0);
}

TEST(Locks, NameOfNinetyNineCharactersStillConflicts) {
  // 1 + 99 bytes fill the 100 a reader takes; only the terminator is cut.
  const std::string net = test::MakeTempDir("net");
  Station a(net, "anna"), b(net, "bernd");
  const std::string longName = "C:\\" + std::string(96, 'A');
  ASSERT_EQ(longName.size(), 99u);
  EXPECT_EQ(a.Take(1, longName), 0);
  EXPECT_EQ(b.Take(0, longName), 1);
  // One character less is another database: losing the terminator must not turn the comparison
  // into one of beginnings.
  EXPECT_EQ(b.Take(0, longName.substr(0, 98)), 0);
}

TEST(Locks, StaleAndUnreadableFiles) {
  const std::string net = test::MakeTempDir("net");
  Station a(net, "anna");
  test::TestSystem writer("");
  std::filesystem::create_directories(net);
  const std::string record = std::string("1") + kDatabase + std::string(1, '\0');
  for (const char* name : {"BV.7", "BV.200"}) std::ofstream(net + "/" + name, std::ios::binary) << record;
  std::ofstream(net + "/BV.XY", std::ios::binary) << record;  // no station number: left alone
  // Both records name this very database with a changing code, so they would refuse even a query
  // if their stations were joined. Nobody has joined as 7 or 200, hence the 0 and the deleted
  // files.
  EXPECT_EQ(a.Take(0), 0);
  EXPECT_FALSE(LockExists(net, 7));
  EXPECT_FALSE(LockExists(net, 200));
  EXPECT_TRUE(std::filesystem::exists(net + "/BV.XY"));

  // A station that is logged in but whose file is empty counts as another database.
  Station b(net, "bernd");
  RemoveOwnLock(*a.t.system);
  std::ofstream(net + "/BV.1", std::ios::binary) << "";
  EXPECT_EQ(b.Take(1), 0);
}

TEST(Locks, MissingLockDirectoryMeansNoProtection) {
  const std::string net = test::MakeTempDir("net");
  Station a(net, "anna"), b(net, "bernd");
  // Mounting again replaces what the constructor set up. Both stations keep their numbers from
  // net, and two changes of one database would otherwise conflict.
  a.t.host->Mount("SYS:\\BV_NET", net + "/fehlt");
  b.t.host->Mount("SYS:\\BV_NET", net + "/fehlt");
  EXPECT_EQ(a.Take(1), 0);
  EXPECT_EQ(b.Take(1), 0);
}

TEST(Locks, ConflictBoxNamesTheUser) {
  const std::string net = test::MakeTempDir("net");
  Station a(net, "anna"), b(net, "bernd");
  DrawMainFrame(b.t.Scr());
  // The empty script makes the wait for a key throw, which leaves the box on the screen to be
  // read.
  EXPECT_THROW(ShowLockConflict(b.t.Scr(), b.stations, 1), platform::ScriptExhausted);
  EXPECT_EQ(b.t.Text(10, 10, 38), "  Die Textdatenbank ist durch Benutzer");
  EXPECT_EQ(b.t.Text(11, 10, 32), "   'anna' zur Änderung geöffnet!");
  EXPECT_EQ(b.t.Text(12, 10, 36), "     Funktion z.Zt. nicht aufrufbar!");
  EXPECT_EQ(b.t.Text(14, 10, 37), "      Weiter mit beliebiger Taste ...");
  EXPECT_EQ(b.t.Text(9, 53, 1), "╗");

  // A long user name is cut to stay inside the box.
  Station c(net, std::string(40, 'x'));
  DrawMainFrame(a.t.Scr());
  EXPECT_THROW(ShowLockConflict(a.t.Scr(), a.stations, 3), platform::ScriptExhausted);
  // The text ends in column 52 and the border stands in 53, the column of the corner checked
  // above.
  EXPECT_EQ(a.t.Text(11, 52, 2), "!║");
}

// --- two processes on one lock directory ---

// Runs `body` in a child process that has joined the network itself; the
// child reports one line through a pipe, then waits until the parent
// closes its end (or is killed).
struct ChildStation {
  // Two pipes are needed: one carries the report up, the other carries no data and just tells the
  // child, by being closed, that it may end. The constructor returns after the report line, so the
  // child has joined and run its body by then.
  template <typename Body>
  ChildStation(const std::string& net, const std::string& user, Body body) {
    int up[2], down[2];
    if (pipe(up) != 0 || pipe(down) != 0) throw std::runtime_error("pipe");
    pid = fork();
    if (pid == 0) {
      close(up[0]);
      // The child must give up its own copy of the write end, or its read below would never see
      // the end of the pipe.
      close(down[1]);
      std::string report;
      {
        Station station(net, user);
        report = body(station);
        report += '\n';
        if (write(up[1], report.data(), report.size()) < 0) _exit(2);
        char c;
        while (read(down[0], &c, 1) > 0) {
        }
      }
      // Leaves without running the test runner's exit code a second time. The block above has
      // closed by now, so the station is already destroyed.
      _exit(0);
    }
    // With this copy left open, a child that died before reporting would leave the parent reading
    // forever.
    close(up[1]);
    close(down[0]);
    toChild = down[1];
    char c;
    while (read(up[0], &c, 1) == 1 && c != '\n') line += c;
    close(up[0]);
  }
  // Closing comes before waiting, since the child sits in its read until then. The -1 keeps the
  // destructor from waiting a second time.
  void Finish() {
    if (toChild >= 0) close(toChild);
    toChild = -1;
    int status = 0;
    waitpid(pid, &status, 0);
  }
  // SIGKILL cannot be caught, so the child's Station is not destroyed and its lock file stays.
  // Finish then waits until the process is really gone.
  void Kill() {
    kill(pid, SIGKILL);
    Finish();
  }
  ~ChildStation() {
    if (toChild >= 0) Finish();
  }
  pid_t pid = -1;
  int toChild = -1;
  std::string line;
};

TEST(LocksTwoProcesses, ChangingStationKeepsAQueryOut) {
  const std::string net = test::MakeTempDir("net");
  ChildStation adding(net, "carla", [](Station& s) { return std::to_string(s.Take(1)); });
  ASSERT_EQ(adding.line, "0");
  Station querying(net, "dora");
  ASSERT_EQ(querying.stations.Number(), 2);
  EXPECT_EQ(querying.Take(0), 1);
  EXPECT_FALSE(LockExists(net, 2));
  DrawMainFrame(querying.t.Scr());
  EXPECT_THROW(ShowLockConflict(querying.t.Scr(), querying.stations, 1), platform::ScriptExhausted);
  EXPECT_EQ(querying.t.Text(11, 10, 33), "   'carla' zur Änderung geöffnet!");
  adding.Finish();
}

TEST(LocksTwoProcesses, QueryingStationKeepsAChangeOut) {
  const std::string net = test::MakeTempDir("net");
  Station querying(net, "dora");
  ASSERT_EQ(querying.Take(0), 0);
  ChildStation adding(net, "carla", [](Station& s) {
    const int conflict = s.Take(1);
    DrawMainFrame(s.t.Scr());
    // The exception has to end here: leaving the body, it would skip the report the parent waits
    // for.
    try {
      ShowLockConflict(s.t.Scr(), s.stations, conflict);
    } catch (const platform::ScriptExhausted&) {
    }
    // The child's screen exists in its own memory, so number and text travel back together in the
    // report line.
    return std::to_string(conflict) + "|" + s.t.Text(11, 10, 32);
  });
  EXPECT_EQ(adding.line, "1|   'dora' zur Änderung geöffnet!");
  adding.Finish();
  EXPECT_TRUE(LockExists(net, 1));
  EXPECT_FALSE(LockExists(net, 2));
}

TEST(LocksTwoProcesses, TwoQueriesRunSideBySide) {
  const std::string net = test::MakeTempDir("net");
  ChildStation first(net, "carla", [](Station& s) { return std::to_string(s.Take(0)); });
  Station second(net, "dora");
  EXPECT_EQ(first.line, "0");
  EXPECT_EQ(second.Take(0), 0);
  EXPECT_TRUE(LockExists(net, 1));
  EXPECT_TRUE(LockExists(net, 2));
  first.Finish();
}

TEST(LocksTwoProcesses, AKilledStationBlocksNobody) {
  const std::string net = test::MakeTempDir("net");
  Station other(net, "dora");
  // Packs two results into one number: station 2 with result 0 gives 2 * 10 + 0 = 20.
  ChildStation adding(net, "carla", [](Station& s) { return std::to_string(s.stations.Number() * 10 + s.Take(1)); });
  ASSERT_EQ(adding.line, "20");  // station 2, no conflict
  EXPECT_EQ(other.Take(0), 2);   // while it lives, it keeps the query out
  adding.Kill();                 // its lock file stays, its registry file is held by nobody
  ASSERT_TRUE(LockExists(net, 2));
  EXPECT_EQ(other.Take(0), 0);
  EXPECT_FALSE(LockExists(net, 2));
}

}  // namespace
}  // namespace bvx

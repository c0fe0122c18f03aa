#include "platform/printer_port.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include <filesystem>
#include <string>

#include "support/run_program.h"

namespace bvx::platform {
namespace {

namespace fs = std::filesystem;

bool StatusReady(uint16_t status) { return ((status >> 8) & 0xB9) == 0x90; }

void SendText(PrinterPort& port, const std::string& text) {
  for (char c : text) port.Send(static_cast<uint8_t>(c));
}

TEST(PrinterPortTest, ReadinessFollowsTheSetting) {
  const std::string dir = test::MakeTempDir("lpt");
  struct Case {
    std::optional<std::string> setting;
    bool ready;
  };
  const std::vector<Case> cases = {
      {std::nullopt, false},
      {"", false},
      {"|", false},
      {dir + "/drucker.out", true},          // a new file in a writable directory
      {dir + "/fehlt/drucker.out", false},   // its directory is missing
      {dir, false},                          // a directory is no printer
      {"|kein-solches-programm-bvx", false},
      {"|cat", true},
  };
  for (const Case& c : cases) {
    PrinterPort port(c.setting);
    EXPECT_EQ(StatusReady(port.Status()), c.ready) << c.setting.value_or("(unset)");
    EXPECT_EQ(port.Ready(), c.ready) << c.setting.value_or("(unset)");
  }
  PrinterPort ready(dir + "/x");
  EXPECT_EQ(ready.Status(), 0x9000);
  PrinterPort unset(std::nullopt);
  EXPECT_EQ(unset.Status(), 0x0800);
}

TEST(PrinterPortTest, PrintIfReadySendsOnlyToAReadyPortAndReturnsItsStatus) {
  const std::string out = test::MakeTempDir("lpt") + "/lpt1.txt";
  PrinterPort ready(out);
  EXPECT_EQ(ready.PrintIfReady('A'), 0x9000);
  EXPECT_EQ(ready.PrintIfReady('B'), 0x9000);
  EXPECT_EQ(ready.EndJob(), 0);
  EXPECT_EQ(test::ReadFile(out), "AB");
  PrinterPort unset(std::nullopt);
  EXPECT_EQ(unset.PrintIfReady('A'), 0x0800);
  EXPECT_FALSE(unset.JobRunning());
  EXPECT_EQ(unset.EndJob(), 0);  // nothing was tried, so nothing failed
}

TEST(PrinterPortTest, JobsAreAppendedToAFile) {
  const std::string dir = test::MakeTempDir("lpt");
  const std::string out = dir + "/lpt1.txt";
  PrinterPort port(out);
  EXPECT_FALSE(port.JobRunning());
  SendText(port, "Seite 1\f");
  EXPECT_TRUE(port.JobRunning());
  EXPECT_EQ(port.EndJob(), 0);
  std::string big(10000, 'x');  // more than one buffer
  SendText(port, big);
  EXPECT_EQ(port.EndJob(), 0);
  EXPECT_EQ(test::ReadFile(out), "Seite 1\f" + big);
  EXPECT_EQ(port.EndJob(), 0);  // no job: nothing to do
}

TEST(PrinterPortTest, JobsArePipedIntoACommandWithoutAShell) {
  const std::string dir = test::MakeTempDir("lpt");
  // A shell would take ">" and ";" as redirection and separator; here they
  // are part of the one argument, the name of the file tee writes.
  PrinterPort port("|tee " + dir + "/a>b;c");
  ASSERT_TRUE(port.Ready());
  SendText(port, "gedruckt\n");
  EXPECT_EQ(port.EndJob(), 0);
  EXPECT_EQ(test::ReadFile(dir + "/a>b;c"), "gedruckt\n");
  EXPECT_FALSE(fs::exists(dir + "/a"));
}

TEST(PrinterPortTest, ACommandThatFailsOrStopsReadingFailsTheJobWithoutEndingTheProgram) {
  PrinterPort quitter("|true");  // reads nothing: the pipe breaks (no SIGPIPE may end us)
  SendText(quitter, std::string(200000, 'x'));
  EXPECT_TRUE(quitter.Failed());
  EXPECT_TRUE(quitter.Ready());  // the rest of the job drops, nobody waits forever
  EXPECT_FALSE(quitter.Send('x'));
  EXPECT_EQ(quitter.EndJob(), -1);
  EXPECT_FALSE(quitter.Failed());

  PrinterPort failing("|false");
  SendText(failing, "x");
  EXPECT_EQ(failing.EndJob(), -1);  // non-zero exit status

  const std::string dir = test::MakeTempDir("lpt");
  PrinterPort vanished(dir + "/sub/out");
  fs::create_directory(dir + "/sub");
  ASSERT_TRUE(vanished.Ready());
  fs::remove(dir + "/sub");
  EXPECT_FALSE(vanished.Send('x'));
  EXPECT_EQ(vanished.EndJob(), -1);
}

// Standard output of this process goes to a file while the job runs.
std::string CommandOutput(bool shown) {
  const std::string file = test::MakeTempDir("lpt") + "/stdout";
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(fd, STDOUT_FILENO);
  close(fd);
  PrinterPort port("|cat", shown);
  SendText(port, "Seite\n");
  const int ended = port.EndJob();
  dup2(saved, STDOUT_FILENO);
  close(saved);
  EXPECT_EQ(ended, 0);
  return test::ReadFile(file);
}

TEST(PrinterPortTest, ACommandsOutputGoesNowhereUnlessShown) {
  EXPECT_EQ(CommandOutput(false), "");
  EXPECT_EQ(CommandOutput(true), "Seite\n");
}

TEST(PrinterPortTest, PortsComeByNumber) {
  PrinterPorts ports(std::nullopt, std::string("/dev/null"), std::nullopt);
  ASSERT_NE(ports.Port(0), nullptr);
  EXPECT_FALSE(ports.Port(0)->Ready());
  EXPECT_TRUE(ports.Port(1)->Ready());
  EXPECT_FALSE(ports.Port(2)->Ready());
  EXPECT_EQ(ports.Port(3), nullptr);
  EXPECT_EQ(ports.Port(-1), nullptr);
}

}  // namespace
}  // namespace bvx::platform

// The real program in a real terminal (tmux): the frame is drawn with box
// characters, and the program ends cleanly on a quit key.
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/tmux_run.h"

namespace bvx::test {
namespace {

// The program in a fresh directory that is drive C.
std::unique_ptr<TmuxRun> StartProgram(int columns, int rows) {
  const std::string dir = MakeTempDir("tmux");
  WriteStandardPrt(dir);
  return std::make_unique<TmuxRun>(columns, rows, dir, BVX_BINARY);
}

TEST(TerminalSmoke, FrameIsDrawnInTmuxAndQuitEndsTheProgram) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const std::unique_ptr<TmuxRun> program = StartProgram(80, 25);
  const TmuxRun& run = *program;
  ASSERT_TRUE(run.started());
  const std::string screen = run.WaitFor("Funktionsauswahl");
  EXPECT_NE(screen.find("Funktionsauswahl"), std::string::npos) << screen;
  EXPECT_NE(screen.find("╔"), std::string::npos) << screen;
  EXPECT_NE(screen.find("║"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Hinweis:"), std::string::npos) << screen;

  run.Send("Escape");
  const std::string after = run.WaitFor("BVX-ENDED");
  EXPECT_NE(after.find("BVX-ENDED"), std::string::npos) << after;
  EXPECT_EQ(after.find("Funktionsauswahl"), std::string::npos) << "the screen is cleared on exit";
}

TEST(TerminalSmoke, ScreenStandsInTheMiddleOfALargerWindow) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const std::unique_ptr<TmuxRun> program = StartProgram(101, 32);
  const TmuxRun& run = *program;
  ASSERT_TRUE(run.started());
  const std::string screen = run.WaitFor("Funktionsauswahl");
  std::vector<std::string> rows;
  for (size_t at = 0; at <= screen.size();) {
    const size_t end = std::min(screen.find('\n', at), screen.size());
    rows.push_back(screen.substr(at, end - at));
    at = end + 1;
  }
  // (32 - 25) / 2 rows and (101 - 80) / 2 columns stay free above and left.
  ASSERT_GT(rows.size(), 3u) << screen;
  for (int row = 0; row < 3; ++row) EXPECT_EQ(rows[row].find_first_not_of(' '), std::string::npos) << screen;
  EXPECT_EQ(rows[3].rfind(std::string(10, ' ') + "╔", 0), 0u) << screen;
  run.Send("Escape");
  EXPECT_NE(run.WaitFor("BVX-ENDED").find("BVX-ENDED"), std::string::npos);
}

}  // namespace
}  // namespace bvx::test

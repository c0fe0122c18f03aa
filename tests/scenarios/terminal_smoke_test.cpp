// The real program in a real terminal (tmux): the frame is drawn with box
// characters, and the program ends cleanly on a quit key.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "support/run_program.h"

namespace bvx::test {
namespace {

std::string Capture(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) out.append(buffer, n);
  return out;
}

bool HaveTmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

TEST(TerminalSmoke, FrameIsDrawnInTmuxAndQuitEndsTheProgram) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const std::string dir = MakeTempDir("tmux");
  WriteStandardPrt(dir);
  const std::string session = "bvx_smoke_" + std::to_string(::getpid());
  const std::string socket = "-L " + session;
  const std::string start = "tmux " + socket + " new-session -d -s " + session + " -x 80 -y 25 -c '" + dir +
                            "' 'env BVX_DRIVES=C=" + dir + " ASAN_OPTIONS=detect_leaks=0 " + BVX_BINARY +
                            "; echo BVX-ENDED; sleep 5'";
  ASSERT_EQ(std::system(start.c_str()), 0);
  std::string screen;
  for (int i = 0; i < 100 && screen.find("Funktionsauswahl") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    screen = Capture("tmux " + socket + " capture-pane -p -t " + session);
  }
  EXPECT_NE(screen.find("Funktionsauswahl"), std::string::npos) << screen;
  EXPECT_NE(screen.find("╔"), std::string::npos) << screen;
  EXPECT_NE(screen.find("║"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Hinweis:"), std::string::npos) << screen;

  std::system(("tmux " + socket + " send-keys -t " + session + " Escape").c_str());
  std::string after;
  for (int i = 0; i < 50 && after.find("BVX-ENDED") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    after = Capture("tmux " + socket + " capture-pane -p -t " + session);
  }
  EXPECT_NE(after.find("BVX-ENDED"), std::string::npos) << after;
  EXPECT_EQ(after.find("Funktionsauswahl"), std::string::npos) << "the screen is cleared on exit";
  std::system(("tmux " + socket + " kill-server 2>/dev/null").c_str());
}

}  // namespace
}  // namespace bvx::test

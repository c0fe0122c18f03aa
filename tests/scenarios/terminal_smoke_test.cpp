// The real program in a real terminal (tmux): the frame is drawn with box
// characters, and the program ends cleanly on a quit key.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include <algorithm>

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

// The program in a detached tmux session of the given size, in a fresh
// directory that is drive C.
class TmuxRun {
 public:
  TmuxRun(int columns, int rows) : dir_(MakeTempDir("tmux")), session_("bvx_smoke_" + std::to_string(::getpid())) {
    WriteStandardPrt(dir_);
    const std::string start = Tmux() + " new-session -d -s " + session_ + " -x " + std::to_string(columns) +
                              " -y " + std::to_string(rows) + " -c '" + dir_ + "' 'env BVX_DRIVES=C=" + dir_ +
                              " ASAN_OPTIONS=detect_leaks=0 " + BVX_BINARY + "; echo BVX-ENDED; sleep 5'";
    started_ = std::system(start.c_str()) == 0;
  }
  ~TmuxRun() { std::system((Tmux() + " kill-server 2>/dev/null").c_str()); }

  bool started() const { return started_; }
  // The pane once it shows `text` (or after about ten seconds).
  std::string WaitFor(const std::string& text) const {
    std::string screen;
    for (int i = 0; i < 100 && screen.find(text) == std::string::npos; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      screen = Capture(Tmux() + " capture-pane -p -t " + session_);
    }
    return screen;
  }
  void Send(const std::string& key) const { std::system((Tmux() + " send-keys -t " + session_ + " " + key).c_str()); }

 private:
  std::string Tmux() const { return "tmux -L " + session_; }

  std::string dir_;
  std::string session_;
  bool started_ = false;
};

TEST(TerminalSmoke, FrameIsDrawnInTmuxAndQuitEndsTheProgram) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  TmuxRun run(80, 25);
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
  TmuxRun run(101, 32);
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

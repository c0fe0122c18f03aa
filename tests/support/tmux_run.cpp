/*
 * Drives a program in a tmux server of its own through shell command lines. The constructor starts
 * a detached session, Send() passes keys to it, WaitFor() reads its pane through Capture(), and
 * the destructor kills the server. Process id and counter form the name for both server and
 * session, so kill-server ends this run only.
 */
#include "support/tmux_run.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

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

}  // namespace

bool HaveTmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

TmuxRun::TmuxRun(int columns, int rows, const std::string& dir, const std::string& program) {
  static int counter = 0;
  session_ = "bvx_tmux_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
  const std::string start = Tmux() + " new-session -d -s " + session_ + " -x " + std::to_string(columns) + " -y " +
                            std::to_string(rows) + " -c '" + dir + "' 'env BVX_CACHE= BVX_DRIVES=C=" + dir +
                            " ASAN_OPTIONS=detect_leaks=0 " + program + "; echo BVX-ENDED; sleep 5'";
  started_ = std::system(start.c_str()) == 0;
}

TmuxRun::~TmuxRun() { std::system((Tmux() + " kill-server 2>/dev/null").c_str()); }

// Looks up to 100 times, 100 ms apart, and returns the last capture even if the text never came,
// so callers must check the result.
std::string TmuxRun::WaitFor(const std::string& text) const {
  std::string screen;
  for (int i = 0; i < 100 && screen.find(text) == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    screen = Capture(Tmux() + " capture-pane -p -t " + session_);
  }
  return screen;
}

void TmuxRun::Send(const std::string& key) const {
  std::system((Tmux() + " send-keys -t " + session_ + " " + key).c_str());
}

}  // namespace bvx::test

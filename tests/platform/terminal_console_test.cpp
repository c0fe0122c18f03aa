// The terminal console on a pseudo terminal: a child process opens it on the
// pty's terminal side, the test types bytes on the other side and reads
// back what the console made of them and what it drew.
#include "platform/terminal_console.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/bios_keys.h"
#include "platform/cell_buffer.h"

namespace bvx::platform {
namespace {

using Body = std::function<void(TerminalConsole& console, int resultFd)>;

struct PtyRun {
  std::string output;   // what the console wrote to the terminal
  std::string results;  // what the child reported
  int status = -1;      // waitpid status
};

void WriteText(int fd, const std::string& text) {
  if (write(fd, text.data(), text.size()) < 0) _exit(3);
}

// Runs `body` in a child whose standard input and output are a fresh pty of
// the given size, typing each input with a pause after it (longer than the
// escape delay). With `hangUp` the pty is closed after the last input.
PtyRun RunOnPty(int rows, int columns, const std::vector<std::string>& inputs, const Body& body,
             bool hangUp = false, const char* term = "xterm-256color") {
  PtyRun run;
  int master = -1;
  int slave = -1;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return run;
  int results[2];
  if (pipe(results) != 0) return run;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(master);
    close(results[0]);
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    close(slave);
    setenv("TERM", term, 1);
    unsetenv("ESCDELAY");
    unsetenv("NO_COLOR");
    std::string failure;
    std::unique_ptr<TerminalConsole> console = TerminalConsole::Open(failure);
    if (!console) {
      WriteText(results[1], "FAIL:" + failure);
      _exit(0);
    }
    body(*console, results[1]);
    console->Close();
    std::fflush(nullptr);
    _exit(0);
  }
  close(slave);
  close(results[1]);
  // Reads what comes for `milliseconds`, or less once `done` holds; true
  // when the child has closed its end of the results.
  auto drain = [&](int milliseconds, const std::function<bool()>& done = nullptr) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    char buffer[4096];
    while (std::chrono::steady_clock::now() < until && !(done && done())) {
      pollfd fds[2] = {{master, POLLIN, 0}, {results[0], POLLIN, 0}};
      if (poll(fds, 2, 10) <= 0) continue;
      if (master >= 0 && (fds[0].revents & POLLIN)) {
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n > 0) run.output.append(buffer, static_cast<size_t>(n));
      }
      if (fds[1].revents & POLLIN) {
        const ssize_t n = read(results[0], buffer, sizeof buffer);
        if (n > 0) run.results.append(buffer, static_cast<size_t>(n));
      }
      if ((fds[1].revents & POLLHUP) && !(fds[1].revents & POLLIN)) return true;
    }
    return false;
  };
  // The console is ready for keys once it has asked for modified keys,
  // which it does after switching the terminal to raw mode.
  drain(10000, [&] { return run.output.find("\x1b[>4;1m") != std::string::npos; });
  for (const std::string& input : inputs) {
    if (write(master, input.data(), input.size()) < 0) break;
    drain(120);
  }
  if (hangUp) {
    close(master);
    master = -1;
  }
  if (!drain(5000)) kill(child, SIGKILL);
  if (master >= 0) close(master);
  close(results[0]);
  waitpid(child, &run.status, 0);
  return run;
}

// Reads keys until 'q' and reports each with the shift state after it.
void ReportKeys(TerminalConsole& console, int resultFd) {
  CellBuffer screen;
  for (uint16_t& cell : screen.cells) cell = CellBuffer::Cell(' ', 0x1F);
  screen.cells[0] = CellBuffer::Cell(0x84, 0x1E);  // ä
  screen.cells[1] = CellBuffer::Cell(0xC9, 0x1E);  // ╔
  screen.cells[2] = CellBuffer::Cell(0x01, 0x1E);  // ☺, never a control code
  while (true) {
    const uint16_t key = console.ReadKey(screen);
    if (key == key::OfCharacter('q')) return;
    char line[32];
    std::snprintf(line, sizeof line, "%04X/%d ", key, console.ShiftState());
    WriteText(resultFd, line);
  }
}

TEST(TerminalConsoleTest, TypedBytesBecomeBiosKeys) {
  const std::vector<std::string> inputs = {
      "\x1bOP",          // F1 by the description
      "\x1b[21;2~",      // Shift+F10 (kf22 on xterm)
      "\x1b[1;5D",       // Ctrl+Left
      "\x1b[13;5u",      // Ctrl+Enter, CSI u report
      "\x1b[27;5;13~",   // Ctrl+Enter, modifyOtherKeys report
      "\x1b[32;2u",      // Shift+Space
      "\n",              // Ctrl+J: Ctrl+Enter
      std::string(1, '\0'),  // Ctrl+Space: Shift+Space
      " ",               // Space: the shift bit is gone again
      "\x1b" "e",        // Alt+E
      "\x1b",            // Escape alone
      "\xc3\xa4",        // ä in UTF-8
      "\xe2\x82\xac",    // € has no code page 437 form
      "\xe4",            // ä from a Latin-1 terminal, alone
      "\xe4" "b",        // and followed at once by another key
      "\x1b[57399;5u",   // a report with no meaning here
      "x",
      "\x7f",            // Backspace
      "\r",              // Enter
      "q",
  };
  const PtyRun run = RunOnPty(25, 80, inputs, ReportKeys);
  EXPECT_EQ(run.results,
            "3B00/0 5D00/0 7300/0 1C0A/0 1C0A/0 39FE/2 1C0A/0 39FE/2 3920/0 1200/0 011B/0 "
            "0084/0 0084/0 0084/0 3062/0 2D78/0 0E08/0 1C0D/0 ");
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
  // Asked for modified keys at the start, reset at the end.
  EXPECT_NE(run.output.find("\x1b[>4;1m"), std::string::npos);
  EXPECT_NE(run.output.rfind("\x1b[>4;0m"), std::string::npos);
  // Code page 437 drawn as its glyphs.
  EXPECT_NE(run.output.find("\xc3\xa4"), std::string::npos);      // ä
  EXPECT_NE(run.output.find("\xe2\x95\x94"), std::string::npos);  // ╔
  EXPECT_NE(run.output.find("\xe2\x98\xba"), std::string::npos);  // ☺
}

TEST(TerminalConsoleTest, KeyAvailableLeavesTheKeyWaiting) {
  const Body body = [](TerminalConsole& console, int resultFd) {
    CellBuffer screen;
    while (!console.KeyAvailable(screen)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const bool stillThere = console.KeyAvailable(screen);
    char line[32];
    std::snprintf(line, sizeof line, "%d %04X", stillThere, console.ReadKey(screen));
    WriteText(resultFd, line);
  };
  const PtyRun run = RunOnPty(25, 80, {"a"}, body);
  EXPECT_EQ(run.results, "1 1E61");
}

TEST(TerminalConsoleTest, TooSmallTerminalIsRefusedWithAReason) {
  for (const auto& [rows, columns] : std::vector<std::pair<int, int>>{{24, 80}, {25, 79}}) {
    const PtyRun run = RunOnPty(rows, columns, {}, [](TerminalConsole&, int) {});
    EXPECT_EQ(run.results.rfind("FAIL:Das Terminal ist zu klein", 0), 0u) << run.results;
    EXPECT_NE(run.results.find(std::to_string(columns) + " x " + std::to_string(rows)), std::string::npos);
  }
}

TEST(TerminalConsoleTest, TerminalThatCannotPlaceTheCursorIsRefused) {
  const PtyRun run = RunOnPty(25, 80, {}, [](TerminalConsole&, int) {}, false, "dumb");
  EXPECT_EQ(run.results.rfind("FAIL:Das Terminal \"dumb\" (TERM) kann den Cursor nicht setzen", 0), 0u)
      << run.results;
  EXPECT_EQ(run.output, "") << "nothing is drawn";
}

TEST(TerminalConsoleTest, NoTerminalIsRefused) {
  // The test's own standard input is no terminal under ctest.
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) GTEST_SKIP() << "run from a terminal";
  std::string failure;
  EXPECT_EQ(TerminalConsole::Open(failure), nullptr);
  EXPECT_NE(failure.find("Terminal"), std::string::npos);
}

TEST(TerminalConsoleTest, LostTerminalEndsThroughTheExitPath) {
  const Body body = [](TerminalConsole& console, int resultFd) {
    console.Exit().SetExitPath([resultFd] { WriteText(resultFd, "exit-callback"); });
    CellBuffer screen;
    console.ReadKey(screen);
    WriteText(resultFd, " read returned");
  };
  const PtyRun run = RunOnPty(25, 80, {}, body, /*hangUp=*/true);
  EXPECT_EQ(run.results, "exit-callback");
  // Ended by the hang-up signal or by the failed read, never stuck.
  EXPECT_TRUE((WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) ||
              (WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGHUP))
      << run.status;
}

}  // namespace
}  // namespace bvx::platform

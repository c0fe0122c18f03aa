// Ending the program cleanly on SIGINT, SIGTERM and SIGHUP and when the
// terminal goes away.
//
// The signal handler only records the signal: nothing else is safe there.
// The program acts on it at safe points: every console call (key reads,
// Show, KeyAvailable) calls HandlePendingTermination(), and long-running work
// that changes files polls TerminationRequested() and returns through its
// own clean-up, or calls HandlePendingTermination() where stopping is safe.
// A blocking key read is interrupted by the signal, so an idle program ends
// at once.
//
// Ending runs, in this order and with the three signals blocked: the
// termination hook (the running module's "put the files back" action), the
// exit callback (the program's exit path; it must not read keys), the
// terminal restore (the console's). Then the process ends: with exit code 0
// (through _exit) when the terminal went away, by the same signal (default action) after a
// signal, so a parent sees how it ended.
//
// A second signal while the first is still waiting for a safe point means
// the program is stuck: the handler then puts the terminal back with the
// emergency restore (only write(2) and tcsetattr(3), both async-signal-safe)
// and ends the process by the signal without running the hooks.
#pragma once

#include <functional>
#include <string>
#include <termios.h>

namespace bvx::platform {

// Installs the handlers for SIGINT, SIGTERM and SIGHUP (before ncurses
// starts, so it keeps its hands off them). A signal that is ignored when
// the program starts (nohup) stays ignored. Safe to call more than once.
void InstallTerminationHandlers();

// True when a termination signal waits to be handled.
bool TerminationRequested();

// The running module's clean-up; runs first. An empty function clears it.
void SetTerminationHook(std::function<void()> hook);

// The program's exit path (lock files, screen); runs second.
void SetExitCallback(std::function<void()> callback);

// The console's "hand the terminal back"; runs last. Empty clears it.
void SetTerminalRestore(std::function<void()> restore);

// What the handler writes to `fd` and the terminal mode it sets on a second
// signal. The console sets it after it takes the terminal over.
void SetEmergencyRestore(int fd, const termios& mode, const std::string& bytes);
void ClearEmergencyRestore();

// Ends the program when a signal waits (and no DeferTermination is alive);
// returns at once otherwise.
void HandlePendingTermination();

// Ends the program: the hooks as above, then exit code 0 (or the signal
// when one waits). For a terminal that went away. Open streams are flushed;
// atexit handlers and static destructors do not run.
[[noreturn]] void EndProgram();

// While one lives, HandlePendingTermination() leaves a waiting signal
// waiting: for work that must not stop half-way (compacting files in place).
class DeferTermination {
 public:
  DeferTermination();
  ~DeferTermination();
  DeferTermination(const DeferTermination&) = delete;
  DeferTermination& operator=(const DeferTermination&) = delete;
};

}  // namespace bvx::platform

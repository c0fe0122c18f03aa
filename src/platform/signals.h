// The termination signals SIGINT, SIGTERM and SIGHUP.
//
// The handler only records the signal: nothing else is safe there. The
// program acts on it at safe points through its ProgramExit
// (platform/program_exit.h), which runs the program's clean-up and then
// ends the process with EndProcess(). A blocking key read is interrupted
// by the signal, so an idle program ends at once.
//
// A second signal while the first is still waiting for a safe point means
// the program is stuck: the handler then puts the terminal back with the
// emergency restore (only write(2) and tcsetattr(3), both
// async-signal-safe) and ends the process by the signal without any
// clean-up. The waiting signal and the emergency restore are the
// handler's own state, kept in plain storage it may touch.
#pragma once

#include <string>
#include <termios.h>

namespace bvx::platform {

// Installs the handlers for SIGINT, SIGTERM and SIGHUP (before ncurses
// starts, so it keeps its hands off them). A signal that is ignored when
// the program starts (nohup) stays ignored. Safe to call more than once.
void InstallTerminationHandlers();

// True when a termination signal waits to be handled.
bool TerminationRequested();

// What the handler writes to `fd` and the terminal mode it sets on a second
// signal. The terminal console sets it after it takes the terminal over.
void SetEmergencyRestore(int fd, const termios& mode, const std::string& bytes);
void ClearEmergencyRestore();

// Blocks the three signals for the rest of the process (while it ends).
void BlockTerminationSignals();

// Ends the process: by the waiting signal (its default action, so a parent
// sees how it ended), or with exit code 0 when none waits (the terminal
// went away, the key script ran out). Open streams are flushed; atexit
// handlers and static destructors do not run.
[[noreturn]] void EndProcess();

}  // namespace bvx::platform

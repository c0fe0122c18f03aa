// How the program ends before its normal exit: a termination signal at a
// safe point, a terminal that went away, a key script that ran out. Each
// console owns one (Console::Exit()); start-up registers the exit path on
// it and hands it to the modules in System, so a running module can hold
// signals back and register what it must put back first. Nothing of it is
// global: only the waiting signal itself is (platform/signals.h).
//
// Ending runs, in this order and with the signals blocked: the clean-up
// (the running module's "put the files back"), the exit path (lock files,
// screen; it must not read keys), the terminal restore (the console's).
// Then the process ends by the waiting signal, or with exit code 0.
#pragma once

#include <functional>

namespace bvx::platform {

class ProgramExit {
 public:
  ProgramExit() = default;
  ProgramExit(const ProgramExit&) = delete;
  ProgramExit& operator=(const ProgramExit&) = delete;

  // Each replaces what was set before; an empty function clears it.
  void SetCleanup(std::function<void()> cleanup) { cleanup_ = std::move(cleanup); }
  void SetExitPath(std::function<void()> exitPath) { exitPath_ = std::move(exitPath); }
  void SetTerminalRestore(std::function<void()> restore) { restore_ = std::move(restore); }

  // True when a termination signal waits.
  bool Requested() const;

  // Ends the program when a signal waits and no Hold is alive; returns at
  // once otherwise. Every console call runs it.
  void HandlePending();

  // Ends the program now, as above. A clean-up or exit path that ends up
  // here again (a key read on a terminal that is gone) skips straight to
  // the terminal restore.
  [[noreturn]] void End();

  // While one lives, HandlePending() leaves a waiting signal waiting: for
  // work that must not stop half-way (changing a database's files).
  class Hold {
   public:
    explicit Hold(ProgramExit& exit) : exit_(exit) { ++exit_.holds_; }
    ~Hold() { --exit_.holds_; }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    ProgramExit& exit_;
  };

 private:
  std::function<void()> cleanup_;
  std::function<void()> exitPath_;
  std::function<void()> restore_;
  int holds_ = 0;
  bool ending_ = false;
};

}  // namespace bvx::platform

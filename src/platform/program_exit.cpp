/*
 * Runs the registered callbacks in a fixed order, then ends the process.
 */
#include "platform/program_exit.h"

#include "platform/signals.h"

namespace bvx::platform {

bool ProgramExit::Requested() const { return TerminationRequested(); }

void ProgramExit::HandlePending() {
  if (!TerminationRequested() || holds_ > 0) return;
  End();
}

void ProgramExit::End() {
  BlockTerminationSignals();
  if (!ending_) {
    ending_ = true;
    if (cleanup_) cleanup_();
    if (exitPath_) exitPath_();
  }
  // Emptied before the call, so a restore that gets back into End() is not run twice.
  std::function<void()> restore = std::move(restore_);
  restore_ = nullptr;
  if (restore) restore();
  EndProcess();
}

}  // namespace bvx::platform

/*
 * Drives a ProgramExit in a child process through signals, holds and direct calls, then checks how
 * the child ended and what its hooks printed. The hooks leave one word each on stderr, and the
 * patterns are anchored at both ends, so a hook that runs twice, out of turn or not at all fails
 * the case. InstallTerminationHandlers() must come before raise(), since the default action of
 * SIGTERM would end the child before any hook ran.
 */
#include "platform/program_exit.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

#include "platform/signals.h"

namespace bvx::platform {
namespace {

// Each case runs in a child process (death test), since ending the process
// is the behaviour under test. The hooks write to stderr, which the death
// test matches.
void RegisterTracingActions(ProgramExit& exit) {
  InstallTerminationHandlers();
  exit.SetCleanup([] { std::fputs("cleanup ", stderr); });
  exit.SetExitPath([] { std::fputs("exit ", stderr); });
  // No trailing space here, unlike the other two: this hook comes last and the patterns end right
  // after its word.
  exit.SetTerminalRestore([] { std::fputs("restore", stderr); });
}

// The first HandlePending() finds no signal and must return silently, which is why the expected
// text starts with "pending".
TEST(ProgramExitDeathTest, SignalIsHandledAtTheNextSafePointInOrder) {
  EXPECT_EXIT(
      {
        ProgramExit exit;
        RegisterTracingActions(exit);
        exit.HandlePending();
        raise(SIGTERM);
        std::fputs("pending ", stderr);
        exit.HandlePending();
        std::fputs("not reached", stderr);
      },
      testing::KilledBySignal(SIGTERM), "^pending cleanup exit restore$");
}

TEST(ProgramExitDeathTest, HoldKeepsTheSignalWaitingUntilItEnds) {
  EXPECT_EXIT(
      {
        ProgramExit exit;
        RegisterTracingActions(exit);
        {
          ProgramExit::Hold busy(exit);
          raise(SIGTERM);
          exit.HandlePending();
          std::fputs(exit.Requested() ? "held " : "lost ", stderr);
        }
        exit.HandlePending();
      },
      testing::KilledBySignal(SIGTERM), "^held cleanup exit restore$");
}

TEST(ProgramExitDeathTest, EndWithoutASignalExitsWithCodeZero) {
  EXPECT_EXIT(
      {
        ProgramExit exit;
        RegisterTracingActions(exit);
        exit.End();
      },
      testing::ExitedWithCode(0), "^cleanup exit restore$");
}

TEST(ProgramExitDeathTest, ClearedCleanupDoesNotRun) {
  EXPECT_EXIT(
      {
        ProgramExit exit;
        RegisterTracingActions(exit);
        exit.SetCleanup(nullptr);
        exit.End();
      },
      testing::ExitedWithCode(0), "^exit restore$");
}

// The inner End() skips cleanup and exit path and ends the process, so the outer call never
// reaches "exit". Running the cleanup again instead would recurse without end.
TEST(ProgramExitDeathTest, ReenteringFromTheCleanupOnlyRestores) {
  EXPECT_EXIT(
      {
        ProgramExit exit;
        RegisterTracingActions(exit);
        exit.SetCleanup([&exit] {
          std::fputs("cleanup ", stderr);
          exit.End();  // e.g. a key read on a terminal that is gone
        });
        exit.End();
      },
      testing::ExitedWithCode(0), "^cleanup restore$");
}

TEST(ProgramExitDeathTest, HooksBelongToTheirOwnExit) {
  EXPECT_EXIT(
      {
        ProgramExit other;
        RegisterTracingActions(other);
        ProgramExit exit;
        exit.SetExitPath([] { std::fputs("own exit", stderr); });
        exit.End();
      },
      testing::ExitedWithCode(0), "^own exit$");
}

}  // namespace
}  // namespace bvx::platform

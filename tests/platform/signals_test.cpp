#include "platform/signals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace bvx::platform {
namespace {

// Each case runs in a child process (death test), since ending the process
// is the behaviour under test. The hooks write to stderr, which the death
// test matches.
void RegisterTracingActions() {
  InstallTerminationHandlers();
  SetTerminationHook([] { std::fputs("hook ", stderr); });
  SetExitCallback([] { std::fputs("exit ", stderr); });
  SetTerminalRestore([] { std::fputs("restore", stderr); });
}

TEST(SignalsDeathTest, SignalIsHandledAtTheNextSafePointInOrder) {
  EXPECT_EXIT(
      {
        RegisterTracingActions();
        raise(SIGTERM);
        std::fputs("pending ", stderr);
        HandlePendingTermination();
        std::fputs("not reached", stderr);
      },
      testing::KilledBySignal(SIGTERM), "^pending hook exit restore$");
}

TEST(SignalsDeathTest, EverySignalOfTheThreeIsCaught) {
  for (const int signal : {SIGINT, SIGHUP}) {
    EXPECT_EXIT(
        {
          RegisterTracingActions();
          raise(signal);
          std::fputs("caught ", stderr);
          HandlePendingTermination();
        },
        testing::KilledBySignal(signal), "^caught hook exit restore$");
  }
}

TEST(SignalsDeathTest, DeferTerminationHoldsTheSignalUntilItEnds) {
  EXPECT_EXIT(
      {
        RegisterTracingActions();
        {
          DeferTermination busy;
          raise(SIGTERM);
          HandlePendingTermination();
          std::fputs(TerminationRequested() ? "deferred " : "lost ", stderr);
        }
        HandlePendingTermination();
      },
      testing::KilledBySignal(SIGTERM), "^deferred hook exit restore$");
}

TEST(SignalsDeathTest, LostTerminalEndsWithCodeZero) {
  EXPECT_EXIT(
      {
        RegisterTracingActions();
        EndProgram();
      },
      testing::ExitedWithCode(0), "^hook exit restore$");
}

TEST(SignalsDeathTest, ClearedHookDoesNotRun) {
  EXPECT_EXIT(
      {
        RegisterTracingActions();
        SetTerminationHook(nullptr);
        EndProgram();
      },
      testing::ExitedWithCode(0), "^exit restore$");
}

TEST(SignalsDeathTest, ReenteringFromAHookOnlyRestores) {
  EXPECT_EXIT(
      {
        RegisterTracingActions();
        SetTerminationHook([] {
          std::fputs("hook ", stderr);
          EndProgram();  // e.g. a key read on a terminal that is gone
        });
        EndProgram();
      },
      testing::ExitedWithCode(0), "^hook restore$");
}

TEST(SignalsDeathTest, SecondSignalRestoresTheTerminalAndEndsAtOnce) {
  EXPECT_EXIT(
      {
        RegisterTracingActions();
        termios mode{};
        SetEmergencyRestore(STDERR_FILENO, mode, "emergency");
        raise(SIGTERM);
        raise(SIGTERM);
        std::fputs(" not reached", stderr);
      },
      testing::KilledBySignal(SIGTERM), "^emergency$");
}

}  // namespace
}  // namespace bvx::platform

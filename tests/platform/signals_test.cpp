#include "platform/signals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace bvx::platform {
namespace {

// Each case runs in a child process (death test), since what a signal does
// to the process is the behaviour under test.

TEST(SignalsDeathTest, EachOfTheThreeSignalsIsRecordedNotActedOn) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    EXPECT_EXIT(
        {
          InstallTerminationHandlers();
          raise(signal);
          _exit(TerminationRequested() ? 3 : 4);
        },
        testing::ExitedWithCode(3), "")
        << signal;
  }
}

TEST(SignalsDeathTest, EndProcessEndsByTheWaitingSignalOrWithCodeZero) {
  EXPECT_EXIT(
      {
        InstallTerminationHandlers();
        raise(SIGTERM);
        EndProcess();
      },
      testing::KilledBySignal(SIGTERM), "");
  EXPECT_EXIT(EndProcess(), testing::ExitedWithCode(0), "");
}

TEST(SignalsDeathTest, SecondSignalRestoresTheTerminalAndEndsAtOnce) {
  EXPECT_EXIT(
      {
        InstallTerminationHandlers();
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

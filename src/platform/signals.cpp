#include "platform/signals.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace bvx::platform {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t g_pendingSignal = 0;

// What the handler needs on a second signal, in plain storage.
struct EmergencyRestore {
  volatile std::sig_atomic_t armed = 0;
  int fd = -1;
  termios mode{};
  char bytes[512]{};
  size_t length = 0;
};
EmergencyRestore g_emergency;

void RunEmergencyRestore() {
  if (!g_emergency.armed) return;
  size_t done = 0;
  while (done < g_emergency.length) {
    const ssize_t n = write(g_emergency.fd, g_emergency.bytes + done, g_emergency.length - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  tcsetattr(g_emergency.fd, TCSAFLUSH, &g_emergency.mode);
}

void OnSignal(int signal) {
  if (g_pendingSignal != 0) {
    // Still not handled since the first one: end now, terminal first.
    RunEmergencyRestore();
    std::signal(signal, SIG_DFL);
    raise(signal);  // delivered when the handler returns
    return;
  }
  g_pendingSignal = signal;
}

}  // namespace

void InstallTerminationHandlers() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : kSignals) sigaddset(&action.sa_mask, signal);
  action.sa_flags = 0;  // no SA_RESTART: a blocking key read must wake up
  for (int signal : kSignals) {
    // A signal ignored by whoever started us (nohup, a background job) stays
    // ignored.
    struct sigaction previous {};
    if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

bool TerminationRequested() { return g_pendingSignal != 0; }

void SetEmergencyRestore(int fd, const termios& mode, const std::string& bytes) {
  g_emergency.armed = 0;
  g_emergency.fd = fd;
  g_emergency.mode = mode;
  g_emergency.length = std::min(bytes.size(), sizeof g_emergency.bytes);
  std::memcpy(g_emergency.bytes, bytes.data(), g_emergency.length);
  g_emergency.armed = 1;
}

void ClearEmergencyRestore() { g_emergency.armed = 0; }

void BlockTerminationSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kSignals) sigaddset(&set, signal);
  sigprocmask(SIG_BLOCK, &set, nullptr);
}

void EndProcess() {
  g_emergency.armed = 0;
  const int signal = g_pendingSignal;
  if (signal == 0) {
    // Everything that matters has run: flush the streams and leave without
    // the exit handlers, which have nothing left to do and can hang (the
    // leak checker's, after a hang-up).
    std::fflush(nullptr);
    _exit(0);
  }
  std::signal(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  raise(signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  _exit(128 + signal);  // only if the signal was ignored by the parent's setup
}

}  // namespace bvx::platform

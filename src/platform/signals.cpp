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

struct Actions {
  std::function<void()> hook;
  std::function<void()> exitCallback;
  std::function<void()> restore;
  int deferrals = 0;
  bool ending = false;
};
Actions& TheActions() {
  static Actions actions;
  return actions;
}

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

void BlockSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kSignals) sigaddset(&set, signal);
  sigprocmask(SIG_BLOCK, &set, nullptr);
}

[[noreturn]] void Finish(int signal) {
  if (signal == 0) {
    // The terminal is gone and everything that matters has run: flush the
    // streams and leave without the exit handlers, which have nothing left
    // to do and can hang (the leak checker's, after a hang-up).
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

void RunIfSet(const std::function<void()>& action) {
  if (action) action();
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

void SetTerminationHook(std::function<void()> hook) { TheActions().hook = std::move(hook); }

void SetExitCallback(std::function<void()> callback) { TheActions().exitCallback = std::move(callback); }

void SetTerminalRestore(std::function<void()> restore) { TheActions().restore = std::move(restore); }

void SetEmergencyRestore(int fd, const termios& mode, const std::string& bytes) {
  g_emergency.armed = 0;
  g_emergency.fd = fd;
  g_emergency.mode = mode;
  g_emergency.length = std::min(bytes.size(), sizeof g_emergency.bytes);
  std::memcpy(g_emergency.bytes, bytes.data(), g_emergency.length);
  g_emergency.armed = 1;
}

void ClearEmergencyRestore() { g_emergency.armed = 0; }

void HandlePendingTermination() {
  if (g_pendingSignal == 0 || TheActions().deferrals > 0) return;
  EndProgram();
}

void EndProgram() {
  BlockSignals();
  Actions& actions = TheActions();
  if (!actions.ending) {
    actions.ending = true;
    RunIfSet(actions.hook);
    RunIfSet(actions.exitCallback);
  }
  // A hook that ends up here again (a key read on a lost terminal) skips
  // straight to handing the terminal back.
  std::function<void()> restore = std::move(actions.restore);
  actions.restore = nullptr;
  RunIfSet(restore);
  g_emergency.armed = 0;
  Finish(g_pendingSignal);
}

DeferTermination::DeferTermination() { ++TheActions().deferrals; }

DeferTermination::~DeferTermination() { --TheActions().deferrals; }

}  // namespace bvx::platform

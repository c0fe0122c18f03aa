// Shows the screen now and then while a long run works without waiting for
// a key, so the user sees it progress without the run waiting for the
// terminal after every line.
#pragma once

#include <chrono>

#include "screen/screen.h"

namespace bvx {

class PacedFlush {
 public:
  explicit PacedFlush(Screen& screen) : screen_(screen) {}

  // Shows the buffer when the last time is 100 ms ago or more.
  void operator()() {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastShown_ < std::chrono::milliseconds(100)) return;
    lastShown_ = now;
    screen_.Flush();
  }

 private:
  Screen& screen_;
  std::chrono::steady_clock::time_point lastShown_{};
};

}  // namespace bvx

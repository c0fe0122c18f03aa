// What the terminal database says about the terminal, asked before ncurses
// takes the terminal over (a failed newterm leaves memory behind).
#pragma once

namespace bvx::platform {

enum class TerminfoAnswer {
  kUsable,
  kUnknown,              // TERM names no terminal the database knows
  kNoCursorAddressing,   // a known terminal that cannot move the cursor (TERM=dumb)
};

TerminfoAnswer ProbeTerminfo(int outputFd);

}  // namespace bvx::platform

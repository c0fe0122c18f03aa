// Whether the terminal database describes a terminal, asked before ncurses
// takes the terminal over (a failed newterm leaves memory behind).
#pragma once

namespace bvx::platform {

// True when TERM names a terminal the terminfo database knows; false for
// an unknown or missing description.
bool TerminfoDescribesTerminal(int outputFd);

}  // namespace bvx::platform

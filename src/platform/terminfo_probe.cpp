#include "platform/terminfo_probe.h"

#include <curses.h>
#include <term.h>

namespace bvx::platform {

bool TerminfoDescribesTerminal(int outputFd) {
  int status = 0;
  if (setupterm(nullptr, outputFd, &status) != OK) return false;
  del_curterm(cur_term);
  return true;
}

}  // namespace bvx::platform

#include "platform/terminfo_probe.h"

#include <curses.h>
#include <term.h>

namespace bvx::platform {

TerminfoAnswer ProbeTerminfo(int outputFd) {
  int status = 0;
  if (setupterm(nullptr, outputFd, &status) != OK) return TerminfoAnswer::kUnknown;
  // The screen is drawn cell by cell at given places; without "cup" a
  // terminal shows only the first line of it.
  const char* cup = tigetstr("cup");
  const bool addressing = cup != nullptr && cup != reinterpret_cast<const char*>(-1);
  del_curterm(cur_term);
  return addressing ? TerminfoAnswer::kUsable : TerminfoAnswer::kNoCursorAddressing;
}

}  // namespace bvx::platform

// The process-wide state below the screen that every module works with,
// built once by start-up: the DOS services, the console's way of ending the
// program, the work memory, the station and the picker's remembered
// directories. Modules get it by reference (and the Screen beside it when
// they draw); nothing of it lives in hidden globals, so a test builds one
// over a temporary drive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "platform/program_exit.h"

namespace bvx {

// A view of the one large work block: base and signed 32-bit usable size.
struct WorkMemory {
  uint8_t* base = nullptr;
  int32_t size = 0;
};

struct System {
  System(Dos& dos, platform::ProgramExit& exit) : dos(dos), exit(exit) {}

  Dos& dos;
  // The console's: a module that must not be cut off half-way holds
  // signals back and registers its clean-up here.
  platform::ProgramExit& exit;
  WorkMemory work;
  int stationNumber = 0;          // 0: no network, no locking
  std::vector<char> driveList;    // letters, ascending
  std::string databaseDir;        // "C:" or "C:\DIR\SUB", at most 99 characters
  std::string textDir;
  // Lines of ASCII documents that are UTF-8 are read as their code page
  // 437 form (platform/utf8_line.h); BVX_UTF8=0 turns that off.
  bool utf8Lines = true;
};

}  // namespace bvx

// The process-wide state every module works with, built once by start-up:
// the screen, the DOS services, the work memory, the station and the
// picker's remembered directories. Modules get it by reference; nothing of
// it lives in hidden globals, so a test builds one over a scripted console
// and a temporary drive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screen/dos.h"
#include "screen/screen.h"

namespace bvx {

// A view of the one large work block: base and signed 32-bit usable size.
struct WorkMemory {
  uint8_t* base = nullptr;
  int32_t size = 0;
};

struct System {
  System(Screen& screen, Dos& dos) : screen(screen), dos(dos) {}

  Screen& screen;
  Dos& dos;
  WorkMemory work;
  int stationNumber = 0;          // 0: no network, no locking
  std::vector<char> driveList;    // letters, ascending
  std::string databaseDir;        // "C:" or "C:\DIR\SUB", at most 99 characters
  std::string textDir;
  // Log area position (rows 4..21), shared by the running module.
  int logRow = 4;
  int logColumn = 2;
};

}  // namespace bvx

#include "shell/status_guard.h"

#include <string>

#include "platform/cp437.h"
#include "screen/frame.h"

namespace bvx {

int StatusGuard(Screen& screen, System& system, std::string_view databaseName, int mode) {
  Dos& dos = system.dos;
  const int handle = dos.Open(std::string(databaseName) + ".$MX", kOpenRead);
  if (handle < 0) return 0;  // a database being created has no prefix table yet
  uint8_t header[2] = {};
  const int32_t got = dos.Read(handle, header, sizeof header);
  dos.Close(handle);
  if (got != static_cast<int32_t>(sizeof header)) return 0;

  if ((header[0] & 0x80) == 0) {
    ShowMessageBox(screen, 53, "Die Textdatenbank ist noch im alten Format",
                   platform::Cp437("  und muß zuvor mit dem Programm 'BVX_UMS'"),
                   "           umgesetzt werden!");
    return 1;
  }
  if ((header[0] & 0x40) != 0 && mode == kGuardChanges) {
    ShowMessageBox(screen, 50, platform::Cp437("Die Textdatenbank ist vor Veränderungen"),
                   platform::Cp437(" geschützt. Dieser Status kann mit der"),
                   platform::Cp437("   Funktion 'INFO' geändert werden!"));
    return 1;
  }
  if ((header[1] & 0x80) != 0 && mode == kGuardExport) {
    ShowMessageBox(screen, 50, "Die Textdatenbank ist vor dem Auslagern",
                   platform::Cp437(" geschützt. Dieser Status kann mit der"),
                   platform::Cp437("   Funktion 'INFO' geändert werden!"));
    return 1;
  }
  return 0;
}

}  // namespace bvx

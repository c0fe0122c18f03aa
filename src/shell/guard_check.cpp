/*
 * Decides from the two status bytes at the start of the ".$MX" file whether a function may run,
 * and supplies the box text for a refusal. A file that cannot be opened or read counts as no
 * refusal.
 */
#include "shell/guard_check.h"

#include "dos/dos.h"
#include "platform/cp437.h"

namespace bvx {

GuardRefusal CheckGuard(Dos& dos, std::string_view databaseName, int mode) {
  const int handle = dos.Open(std::string(databaseName) + ".$MX", kOpenRead);
  if (handle < 0) return GuardRefusal::kNone;  // a database being created has no prefix table yet
  uint8_t header[2] = {};
  const int32_t got = dos.Read(handle, header, sizeof header);
  dos.Close(handle);
  // A file with fewer than two bytes holds no complete status, so it refuses nothing.
  if (got != static_cast<int32_t>(sizeof header)) return GuardRefusal::kNone;

  // The format comes first and is tested in every mode, while the two protections count only in
  // their own. With the bytes 0xC0 and 0x00, mode 1 gives kChangeProtected, but modes 0 and 2 give
  // kNone.
  if ((header[0] & 0x80) == 0) return GuardRefusal::kOldFormat;
  if ((header[0] & 0x40) != 0 && mode == kGuardChanges) return GuardRefusal::kChangeProtected;
  if ((header[1] & 0x80) != 0 && mode == kGuardExport) return GuardRefusal::kExportProtected;
  return GuardRefusal::kNone;
}

std::array<std::string, 3> GuardRefusalLines(GuardRefusal refusal) {
  using platform::Cp437;
  switch (refusal) {
    case GuardRefusal::kNone: return {};
    case GuardRefusal::kOldFormat:
      return {"Die Textdatenbank ist noch im alten Format", Cp437("  und muß zuvor mit dem Programm 'BVX_UMS'"),
              "           umgesetzt werden!"};
    case GuardRefusal::kChangeProtected:
      return {Cp437("Die Textdatenbank ist vor Veränderungen"), Cp437(" geschützt. Dieser Status kann mit der"),
              Cp437("   Funktion 'INFO' geändert werden!")};
    case GuardRefusal::kExportProtected:
      return {"Die Textdatenbank ist vor dem Auslagern", Cp437(" geschützt. Dieser Status kann mit der"),
              Cp437("   Funktion 'INFO' geändert werden!")};
  }
  return {};
}

}  // namespace bvx

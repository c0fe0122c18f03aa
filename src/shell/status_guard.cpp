#include "shell/status_guard.h"

#include "screen/frame.h"

namespace bvx {

int StatusGuard(Screen& screen, System& system, std::string_view databaseName, int mode) {
  const GuardRefusal refusal = CheckGuard(system.dos, databaseName, mode);
  if (refusal == GuardRefusal::kNone) return 0;
  // The box of the old format reaches to column 53, the other two to 50.
  const int right = refusal == GuardRefusal::kOldFormat ? 53 : 50;
  const std::array<std::string, 3> lines = GuardRefusalLines(refusal);
  ShowMessageBox(screen, right, lines[0], lines[1], lines[2]);
  return 1;
}

}  // namespace bvx

/*
 * Puts two checks in front of the use of a database, both with the same contract: true lets the
 * caller go on, false means a box has already told the user why. One takes the change lock under
 * an identity made of station and user, the other looks for damage.
 */
#include "shell/database_access.h"

#include <string>

#include "archive/damage_check.h"
#include "archive/database_open.h"
#include "platform/cp437.h"
#include "platform/environment.h"
#include "screen/frame.h"
#include "shell/locks.h"

namespace bvx {

JournalHolder ThisProgram(const System& system, const platform::Stations& stations) {
  JournalHolder self;
  self.station = static_cast<uint8_t>(system.stationNumber);
  // Station 0 stands for a run without network; the login name then takes the place of the user
  // name and is converted to code page 437.
  self.user = system.stationNumber != 0 ? stations.UserName(system.stationNumber)
                                        : platform::Cp437(platform::LoginName());
  return self;
}

std::array<std::string, 2> ChangeLockFailedLines() {
  return {"Die Textdatenbank kann nicht zur", platform::Cp437("     Änderung geöffnet werden!")};
}

bool LockForChange(Screen& screen, System& system, const platform::Stations& stations, DatabaseChange& change) {
  JournalHolder holder;
  // Lock receives holder to fill in; after kBusy its user is the name shown in the conflict box.
  switch (change.Lock(ThisProgram(system, stations), holder)) {
    case DatabaseChange::LockResult::kTaken:
      return true;
    case DatabaseChange::LockResult::kBusy:
      ShowChangeConflict(screen, holder.user);
      return false;
    case DatabaseChange::LockResult::kFailed:
      break;
  }
  const std::array<std::string, 2> lines = ChangeLockFailedLines();
  ShowMessageBox(screen, 53, lines[0], lines[1]);
  return false;
}

bool CheckedForUse(Screen& screen, System& system, std::string_view database) {
  const DamageFinding finding = CheckBeforeUse(system.dos, database);
  if (!finding.damaged) return true;
  screen.ErrorTone();
  ShowMessageBox(screen, 53, platform::Cp437(kDamagedText), DamagedFileText(database, finding.file));
  return false;
}

}  // namespace bvx

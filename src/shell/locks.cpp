#include "shell/locks.h"

#include <string>

#include "platform/cp437.h"
#include "screen/frame.h"
#include "shell/function_codes.h"

namespace bvx {
namespace {

constexpr std::string_view kLockDirectory = "SYS:\\BV_NET\\";
constexpr int kLockReadSize = 100;
// Around the user name in the conflict's second line.
constexpr std::string_view kConflictBefore = "   '";
constexpr std::string_view kConflictAfter = "' zur Änderung geöffnet!";

// The station number in a lock file's extension ("BV.17" -> 17); 0 when the
// name carries none.
int StationOfLockName(std::string_view name) {
  const size_t dot = name.find('.');
  if (dot == std::string_view::npos) return 0;
  const std::string_view digits = name.substr(dot + 1, 3);
  int station = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    station = station * 10 + (c - '0');
  }
  return station <= platform::kMaxConnection ? station : 0;
}

void WriteOwnLock(Dos& dos, int station, int functionCode, std::string_view databaseName) {
  std::string record(1, static_cast<char>('0' + functionCode));
  record += databaseName;
  record += '\0';
  const int handle = dos.Create(LockFilePath(station));
  if (handle < 0) return;  // no lock directory: the function runs unprotected
  dos.Write(handle, record.data(), static_cast<uint32_t>(record.size()));
  dos.Close(handle);
}

// Reads another station's lock file: its function digit and database name.
// False when it cannot be read.
bool ReadLock(Dos& dos, int station, char& digit, std::string& name) {
  const int handle = dos.Open(LockFilePath(station), kOpenRead);
  if (handle < 0) return false;
  char bytes[kLockReadSize];
  const int32_t got = dos.Read(handle, bytes, kLockReadSize);
  dos.Close(handle);
  if (got < 1) return false;
  digit = bytes[0];
  // The name ends at its terminator, or with the bytes read when a name of
  // 99 characters left no room for it.
  const std::string_view rest(bytes + 1, static_cast<size_t>(got - 1));
  name = std::string(rest.substr(0, rest.find('\0')));
  return true;
}

bool IsChangingDigit(char digit) { return digit >= '0' && digit <= '9' && IsChangingFunction(digit - '0'); }

}  // namespace

std::string LockFilePath(int station) { return std::string(kLockDirectory) + "BV." + std::to_string(station); }

bool IsChangingFunction(int functionCode) {
  switch (functionCode) {
    case kFunctionAddTexts:
    case kFunctionRemoveTexts:
    case kFunctionEditTitles:
    case kFunctionRename:
    case kFunctionInformation: return true;
    default: return false;
  }
}

int TakeLock(System& system, const platform::Stations& stations, int functionCode, std::string_view databaseName) {
  const int own = system.stationNumber;
  if (own == 0) return 0;
  Dos& dos = system.dos;
  WriteOwnLock(dos, own, functionCode, databaseName);

  FindBlock block;
  const std::string pattern = std::string(kLockDirectory) + "BV.*";
  for (int found = dos.FindFirst(pattern, 0xFF, block); found == 0; found = dos.FindNext(block)) {
    const std::string name = block.Name();
    if (name.empty() || name[0] == '.' || (block.Attribute() & kAttrDirectory)) continue;
    const int other = StationOfLockName(name);
    if (other == 0 || other == own) continue;
    if (!stations.IsLoggedIn(other)) {
      dos.Delete(LockFilePath(other));  // left by a station that is gone
      continue;
    }
    char digit = 0;
    std::string otherDatabase;
    if (!ReadLock(dos, other, digit, otherDatabase) || otherDatabase != databaseName) continue;
    if (IsChangingFunction(functionCode) || IsChangingDigit(digit)) {
      RemoveOwnLock(system);
      return other;
    }
  }
  return 0;
}

void RemoveOwnLock(System& system) {
  if (system.stationNumber != 0) system.dos.Delete(LockFilePath(system.stationNumber));
}

std::array<std::string, 3> LockConflictLines(std::string_view userName) {
  return {"  Die Textdatenbank ist durch Benutzer", std::string(kConflictBefore) + std::string(userName) + platform::Cp437(kConflictAfter),
          "     Funktion z.Zt. nicht aufrufbar!"};
}

void ShowLockConflict(Screen& screen, const platform::Stations& stations, int station) {
  std::string user = stations.UserName(station);
  // Keep the line inside the box: 43 cells from column 10 to the edge at 53.
  const size_t room = 43 - kConflictBefore.size() - platform::Cp437(kConflictAfter).size();
  if (user.size() > room) user.resize(room);
  const std::array<std::string, 3> lines = LockConflictLines(user);
  ShowMessageBox(screen, 53, lines[0], lines[1], lines[2]);
}

}  // namespace bvx

#include "shell/locks.h"

#include <string>

#include "dos/dos_file_lock.h"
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

// Beside the lock file "BV.n", which names the database as this station
// reaches it, "BVX.n" holds the database's identity on the host and that
// name: another station whose drive letters differ still sees the same
// database. (The search "BV.*" does not meet these files.)
std::string IdentityFilePath(int station) { return std::string(kLockDirectory) + "BVX." + std::to_string(station); }

// The identity of a database: that of its catalog's directory entry.
bool DatabaseIdentity(Dos& dos, std::string_view databaseName, std::string& identity) {
  return EntryIdentity(dos, std::string(databaseName) + ".$DC", identity);
}

void WriteFile(Dos& dos, const std::string& path, const std::string& bytes) {
  const int handle = dos.Create(path);
  if (handle < 0) return;  // no lock directory: the function runs unprotected
  dos.Write(handle, bytes.data(), static_cast<uint32_t>(bytes.size()));
  dos.Close(handle);
}

void WriteOwnLock(Dos& dos, int station, int functionCode, std::string_view databaseName) {
  std::string identity;
  if (DatabaseIdentity(dos, databaseName, identity))
    WriteFile(dos, IdentityFilePath(station), identity + "\n" + std::string(databaseName));
  else
    dos.Delete(IdentityFilePath(station));
  std::string record(1, static_cast<char>('0' + functionCode));
  record += databaseName;
  record += '\0';
  WriteFile(dos, LockFilePath(station), record);
}

// The identity station `station` recorded for `databaseName` (the name its
// lock file gives); false when it recorded none for that name.
bool ReadIdentity(Dos& dos, int station, const std::string& databaseName, std::string& identity) {
  const int handle = dos.Open(IdentityFilePath(station), kOpenRead);
  if (handle < 0) return false;
  char bytes[512];
  const int32_t got = dos.Read(handle, bytes, sizeof bytes);
  dos.Close(handle);
  if (got <= 0) return false;
  const std::string_view text(bytes, static_cast<size_t>(got));
  const size_t newline = text.find('\n');
  if (newline == std::string_view::npos || text.substr(newline + 1) != databaseName) return false;
  identity = std::string(text.substr(0, newline));
  return true;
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

// The name byte for byte, or the same database reached by another drive
// letter, case or path: by the identity the other station recorded, else
// as this station resolves the other's name.
bool SameDatabase(Dos& dos, int otherStation, const std::string& other, std::string_view own) {
  if (other == own) return true;
  std::string theirs, ours;
  if (ReadIdentity(dos, otherStation, other, theirs)) return DatabaseIdentity(dos, own, ours) && theirs == ours;
  return SameDirectoryEntry(dos, other + ".$DC", std::string(own) + ".$DC");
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
      dos.Delete(IdentityFilePath(other));
      continue;
    }
    char digit = 0;
    std::string otherDatabase;
    if (!ReadLock(dos, other, digit, otherDatabase) || !SameDatabase(dos, other, otherDatabase, databaseName))
      continue;
    if (IsChangingFunction(functionCode) || IsChangingDigit(digit)) {
      RemoveOwnLock(system);
      return other;
    }
  }
  return 0;
}

void RemoveOwnLock(System& system) {
  if (system.stationNumber == 0) return;
  system.dos.Delete(LockFilePath(system.stationNumber));
  system.dos.Delete(IdentityFilePath(system.stationNumber));
}

std::array<std::string, 3> LockConflictLines(std::string_view userName) {
  return {"  Die Textdatenbank ist durch Benutzer", std::string(kConflictBefore) + std::string(userName) + platform::Cp437(kConflictAfter),
          "     Funktion z.Zt. nicht aufrufbar!"};
}

void ShowLockConflict(Screen& screen, const platform::Stations& stations, int station) {
  ShowChangeConflict(screen, stations.UserName(station));
}

void ShowChangeConflict(Screen& screen, std::string user) {
  // Keep the line inside the box: 43 cells from column 10 to the edge at 53.
  const size_t room = 43 - kConflictBefore.size() - platform::Cp437(kConflictAfter).size();
  if (user.size() > room) user.resize(room);
  const std::array<std::string, 3> lines = LockConflictLines(user);
  ShowMessageBox(screen, 53, lines[0], lines[1], lines[2]);
}

}  // namespace bvx

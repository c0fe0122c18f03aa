/*
 * Gives each command its surroundings: the emulated DOS, the station's identity, the locks and the
 * output with its error messages. Start must succeed first, since it sets up the host and the
 * system that the path and lock methods use. A command then usually resolves its database with
 * Database, takes the locks with Admit and looks for damage with CheckedForUse. Each step reports
 * its own refusal, so the caller just returns an exit status. The station's lock lasts until the
 * session is destroyed or the exit path runs.
 */
#include "cli/session.h"

#include "archive/damage_check.h"
#include "archive/database_open.h"
#include "archive/file_set.h"
#include "dos/dos.h"
#include "platform/cp437.h"
#include "platform/standard_streams.h"
#include "shell/database_access.h"
#include "shell/guard_check.h"
#include "shell/locks.h"

namespace bvx::cli {
namespace {

using platform::Cp437;

// The longest database name or directory the program keeps.
constexpr size_t kMaxDatabaseName = 99;

// Existence is tested by opening for reading, so a file that cannot be opened counts as absent.
bool FileExists(Dos& dos, const std::string& path) {
  const int handle = dos.Open(path, kOpenRead);
  if (handle < 0) return false;
  dos.Close(handle);
  return true;
}

// Strips blanks and asterisks from both ends, so a line made of nothing else becomes empty and
// OneLine drops it.
std::string Trimmed(std::string_view line) {
  const size_t first = line.find_first_not_of(" *");
  if (first == std::string_view::npos) return "";
  const size_t last = line.find_last_not_of(" *");
  return std::string(line.substr(first, last - first + 1));
}

}  // namespace

void ReportError(std::string_view command, std::string_view cp437Text) {
  const std::string who = command.empty() ? "belvox" : "belvox " + std::string(command);
  platform::PrintErrorText(who + ": " + std::string(cp437Text) + "\n");
}

// Folds a message of several screen lines into one. " * A *", an empty line and " B" with the
// separator ". " give "A. B".
std::string OneLine(std::string_view cp437Lines, std::string_view separator) {
  std::string joined;
  size_t start = 0;
  // With `<=` the last piece is handled even when it is empty; find then fails, end becomes the
  // size, and start moves past it to end the loop.
  while (start <= cp437Lines.size()) {
    size_t end = cp437Lines.find('\n', start);
    if (end == std::string_view::npos) end = cp437Lines.size();
    const std::string line = Trimmed(cp437Lines.substr(start, end - start));
    if (!line.empty()) joined += (joined.empty() ? "" : std::string(separator)) + line;
    start = end + 1;
  }
  return joined;
}

Session::Session(std::string_view command) : command_(command) {}

Session::~Session() {
  // system_ is empty when Start failed early or was not called, and then there is no lock to
  // remove.
  if (system_) RemoveOwnLock(*system_);
}

bool Session::Start() {
  stations_ = platform::Stations::FromEnvironment();
  // Without a usable network setting another station could change a
  // database this command uses, so the command does not run.
  if (!stations_.Problem().empty()) {
    Fail(Cp437("Netzverzeichnis BVX_NET nicht nutzbar: " + stations_.Problem()));
    return false;
  }
  const std::string refusal = SetUpHost(stations_.Number(), host_);
  if (!refusal.empty()) {
    Fail(OneLine(Cp437(refusal), ". "));
    return false;
  }
  // Must follow SetUpHost, which supplies the DOS object that the system is built on.
  system_.emplace(*host_.dos, exit_);
  system_->work = host_.work;
  system_->stationNumber = stations_.Number();
  system_->utf8Lines = host_.utf8Lines;
  // A signal that ends the program mid-command leaves no lock behind.
  exit_.SetExitPath([this] {
    if (change_) change_->Unlock();
    RemoveOwnLock(*system_);
  });
  return true;
}

// Hands the status back so that a command can report and return in one statement.
int Session::Fail(std::string_view cp437Text, int status) {
  ReportError(command_, cp437Text);
  return status;
}

bool Session::Print(std::string_view cp437Text) {
  if (platform::PrintOutputText(cp437Text)) return true;
  Fail("Standardausgabe nicht schreibbar");
  return false;
}

bool Session::PrintUtf8(std::string_view utf8Text) {
  if (platform::PrintOutputUtf8(utf8Text)) return true;
  Fail("Standardausgabe nicht schreibbar");
  return false;
}

std::optional<std::string> Session::Database(const std::string& argument, DatabaseNeed need) {
  const std::string shown = platform::Utf8ToCp437(argument);
  std::optional<std::string> name = CommandLinePathToDos(*host_.host, argument);
  // No name has two causes. A path that is too long falls through to the next test, which has the
  // fitting message; any other cause is reported here.
  if (!name && !host_.host->PathTooLong()) {
    Fail("Textdatenbank '" + shown + "': Verzeichnis nicht gefunden oder auf keinem Laufwerk (BVX_DRIVES)",
         kExitUsage);
    return std::nullopt;
  }
  if (!name || name->size() > kMaxDatabaseName) {
    Fail("Pfad der Textdatenbank '" + shown + Cp437("' zu lang (höchstens 99 Zeichen)"), kExitUsage);
    return std::nullopt;
  }
  // kMayBeNew skips the search, kTextStore insists on the text store, and kAnyFile is also content
  // with any one file from the list below.
  bool found = need == DatabaseNeed::kMayBeNew || FileExists(dos(), DatabaseFileName(*name, DbFile::kTextStore));
  if (need == DatabaseNeed::kAnyFile)
    for (const DbFile file : kRenameOrder) found = found || FileExists(dos(), DatabaseFileName(*name, file));
  if (!found) {
    Fail("Textdatenbank '" + shown + "' nicht gefunden", kExitUsage);
    return std::nullopt;
  }
  return name;
}

std::optional<std::string> Session::DosPath(const std::string& argument) {
  return CommandLinePathToDos(*host_.host, argument);
}

std::optional<std::string> Session::Directory(const std::string& argument) {
  const std::string shown = platform::Utf8ToCp437(argument);
  std::optional<std::string> directory = DosPath(argument);
  if (directory)
    while (!directory->empty() && directory->back() == '\\') directory->pop_back();
  if (!directory || directory->size() > kMaxDatabaseName) {
    Fail("Verzeichnis '" + shown + Cp437("' nicht gefunden, auf keinem Laufwerk oder zu lang (höchstens 99 Zeichen)"),
         kExitUsage);
    return std::nullopt;
  }
  FindBlock block;
  // An empty directory yields no entry either, so "no more files" and "file not found" still prove
  // that it exists; other errors count as not found.
  const bool exists = dos().FindFirst(*directory + "\\*.*", 0xFF, block) == 0 ||
                      dos().LastError() == kDosNoMoreFiles || dos().LastError() == kDosFileNotFound;
  if (!exists) {
    Fail("Verzeichnis '" + shown + "' nicht gefunden", kExitUsage);
    return std::nullopt;
  }
  return directory;
}

bool Session::Admit(const std::string& database, int functionCode, int guardMode) {
  // A positive result is the number of the station whose lock is in the way. The lock comes before
  // the guard check, so the protection is read while the database is already claimed; if a later
  // step refuses, the destructor removes the lock.
  if (const int station = TakeLock(*system_, stations_, functionCode, database); station > 0) {
    const std::array<std::string, 3> lines = LockConflictLines(stations_.UserName(station));
    Fail(OneLine(lines[0] + "\n" + lines[1] + "\n" + lines[2], " "));
    return false;
  }
  // Changing functions need a second lock, kept in change_, which the removal later works with.
  if (IsChangingFunction(functionCode) && !LockForChange(database)) return false;
  if (guardMode == kNoGuard) return true;
  const GuardRefusal refusal = CheckGuard(dos(), database, guardMode);
  if (refusal == GuardRefusal::kNone) return true;
  const std::array<std::string, 3> lines = GuardRefusalLines(refusal);
  Fail(OneLine(lines[0] + "\n" + lines[1] + "\n" + lines[2], " "));
  return false;
}

// A lock held by someone else refuses in either case. `onlyWherePossible` softens only the case
// where the lock could not be set up at all.
bool Session::LockForChange(const std::string& database, bool onlyWherePossible) {
  JournalHolder holder;
  switch (change_.emplace(dos(), database).Lock(ThisProgram(*system_, stations_), holder)) {
    case DatabaseChange::LockResult::kTaken: return true;
    case DatabaseChange::LockResult::kBusy: {
      const std::array<std::string, 3> lines = LockConflictLines(holder.user);
      Fail(OneLine(lines[0] + "\n" + lines[1] + "\n" + lines[2], " "));
      return false;
    }
    case DatabaseChange::LockResult::kFailed:
      if (onlyWherePossible) {
        // The command goes on without a change lock, and the empty change_ keeps the exit path
        // from unlocking one that was not taken.
        change_.reset();
        return true;
      }
      break;
  }
  // Reached only through the break above, when the lock failed and the caller insists on it.
  const std::array<std::string, 2> lines = ChangeLockFailedLines();
  Fail(OneLine(lines[0] + "\n" + lines[1], " "));
  return false;
}

// Reports the first finding and names the file concerned; the command is expected to end on false.
bool Session::CheckedForUse(const std::string& database) {
  const DamageFinding finding = CheckBeforeUse(dos(), database);
  if (!finding.damaged) return true;
  Fail(DamageMessage(database, finding.file));
  return false;
}

}  // namespace bvx::cli

// What every companion command sets up before it works on a database, as
// the terminal program's start-up and main menu do: the station on the
// network (BVX_NET), the drives, the work directory and work memory in one
// System; the database argument in its DOS form; the station's lock and the
// status guard for the command's function. Every refusal is reported as
// one line on standard error and turned into the command's exit status.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "archive/database_change.h"
#include "dos/system.h"
#include "platform/program_exit.h"
#include "platform/stations.h"
#include "shell/host_setup.h"

namespace bvx::cli {

// Exit statuses of every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitNo = 1;      // nothing found; the check found problems
inline constexpr int kExitUsage = 2;   // wrong use: arguments that do not fit or name nothing
inline constexpr int kExitFailed = 3;  // refused (lock, protection) or failed (damage, a write)

// "belvox COMMAND: TEXT" and a line break on standard error (code page
// 437); "belvox: TEXT" without a command.
void ReportError(std::string_view command, std::string_view cp437Text);

// Lines of a console message or a message box as one line: the "***"
// frames and surrounding blanks go, the lines are joined by `separator`.
std::string OneLine(std::string_view cp437Lines, std::string_view separator);

// What a command requires of the database named on the command line.
enum class DatabaseNeed {
  kTextStore,  // its text store exists, as the terminal program's command-line start requires
  kAnyFile,    // some file of its set exists (the check reports the missing ones)
  kMayBeNew,   // adding texts: a missing database is made
};

inline constexpr int kNoGuard = -1;

class Session {
 public:
  explicit Session(std::string_view command);
  // Removes this station's lock file.
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const std::string& Command() const { return command_; }

  // Joins the network and sets up the host. False after the refusal has
  // been reported (exit status kExitFailed).
  bool Start();

  System& system() { return *system_; }
  Dos& dos() { return system_->dos; }
  const platform::Stations& stations() const { return stations_; }

  // Reports `cp437Text` and returns `status`.
  int Fail(std::string_view cp437Text, int status = kExitFailed);

  // Writes `cp437Text` on standard output; false after reporting that it
  // could not be written (exit status kExitFailed).
  bool Print(std::string_view cp437Text);
  // The same for UTF-8 text (platform::PrintOutputUtf8).
  bool PrintUtf8(std::string_view utf8Text);

  // The DOS form of a database argument (UTF-8, as given), at most 99
  // characters, of a database that meets `need`. nullopt after the refusal
  // has been reported (exit status kExitUsage).
  std::optional<std::string> Database(const std::string& argument, DatabaseNeed need);

  // The DOS form of a path argument (UTF-8, as given); nullopt when it lies
  // on no drive or is too long for a DOS path.
  std::optional<std::string> DosPath(const std::string& argument);

  // The DOS form of an existing directory ("C:" for a drive's root, else
  // without a trailing backslash), at most 99 characters. nullopt after
  // the refusal has been reported (exit status kExitUsage).
  std::optional<std::string> Directory(const std::string& argument);

  // What the main menu does before it runs a function: takes this station's
  // lock for `functionCode` on `database`, for a changing function the
  // database's change lock (held until the session ends, whatever path
  // another program reaches the database by; an interrupted change is
  // settled on the way), and applies the status guard in `guardMode`
  // (kNoGuard: none). False after the refusal has been reported (exit
  // status kExitFailed).
  bool Admit(const std::string& database, int functionCode, int guardMode);

  // Takes the database's change lock (what Admit does for a changing
  // function): an interrupted change is settled and no other program
  // changes the database until the session ends. False after the refusal
  // has been reported (exit status kExitFailed). With `onlyWherePossible`
  // a lock that cannot be made at all (a read-only medium, where nobody
  // can change the database either) is no refusal.
  bool LockForChange(const std::string& database, bool onlyWherePossible = false);

  // Settles what an interrupted change left and refuses a damaged database,
  // as the menu does before every function but the query (whose start
  // checks the files it opens) and the making of a new database. False
  // after the refusal has been reported (exit status kExitFailed).
  bool CheckedForUse(const std::string& database);

  // The change lock Admit took for a changing function; null otherwise.
  DatabaseChange* Change() { return change_ ? &*change_ : nullptr; }

 private:
  std::string command_;
  platform::Stations stations_;
  HostSetup host_;
  platform::ProgramExit exit_;
  std::optional<System> system_;
  std::optional<DatabaseChange> change_;  // after system_: given back first
};

}  // namespace bvx::cli

#include "cli/check_command.h"

#include "archive/invariants.h"
#include "shell/function_codes.h"

namespace bvx::cli {
namespace {

int RunCheck(const ParsedArguments& arguments, Session& session) {
  const std::optional<std::string> database = session.Database(arguments.positional[0], DatabaseNeed::kAnyFile);
  if (!database) return kExitUsage;
  // The check reads the whole database and changes nothing, as showing
  // its contents does; the format is one of the rules it checks. While it
  // reads, no other program may change the database (a change half done
  // would pass for damage), and an interrupted one is settled first, as
  // every program that opens a database settles it; a database on a
  // medium that takes no lock is checked as it is.
  if (!session.Admit(*database, kFunctionShowContents, kNoGuard) || !session.LockForChange(*database, true))
    return kExitFailed;
  const std::vector<InvariantViolation> findings = CheckDatabase(session.dos(), *database);
  for (const InvariantViolation& finding : findings)
    if (!session.Print(finding.detail + "\n")) return kExitFailed;
  return findings.empty() ? kExitOk : kExitNo;
}

}  // namespace

const Command& CheckCommand() {
  static const Command command{
      .name = "check",
      .synopsis = "DATENBANK",
      .summary = "Textdatenbank vollständig prüfen",
      .help = "Prüft jede Regel der Dateien einer Textdatenbank: Größen, Sortierdateien,\n"
              "Wortindex, Verweislisten, Präfixtabelle und jedes gespeicherte Dokument.\n"
              "Jeder Fehler ergibt eine Zeile auf der Standardausgabe; repariert wird nichts.\n"
              "\n"
              "Exit-Status: 0 ohne Fehler, 1 wenn Fehler gefunden wurden.\n",
      .options = {},
      .minArguments = 1,
      .maxArguments = 1,
      .run = RunCheck,
  };
  return command;
}

}  // namespace bvx::cli

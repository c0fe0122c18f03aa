/*
 * Takes chosen documents out of a database. RunRemove locks and checks the database, counts its
 * documents, turns the arguments into sorted record numbers and gives them to RemoveDocuments in
 * one call. Signals are held back during that call, and what it returns in the status and the
 * summary decides which message is printed. The change lock taken by Admit is handed on to the
 * removal, so Admit has to come first.
 */
#include "cli/remove_command.h"

#include <set>
#include <string>
#include <vector>

#include "archive/catalog_record.h"
#include "archive/document_removal.h"
#include "cli/document_files.h"
#include "cli/document_number.h"
#include "platform/cp437.h"
#include "platform/program_exit.h"
#include "platform/signals.h"
#include "shell/function_codes.h"
#include "shell/guard_check.h"

namespace bvx::cli {
namespace {

using platform::Cp437;

int RunRemove(const ParsedArguments& arguments, Session& session) {
  const std::optional<std::string> database = session.Database(arguments.positional[0], DatabaseNeed::kTextStore);
  if (!database) return kExitUsage;
  if (!session.Admit(*database, kFunctionRemoveTexts, kGuardChanges) || !session.CheckedForUse(*database))
    return kExitFailed;
  uint32_t documents = 0;
  {
    // The files are needed just for the count. The block ends their handles before the removal,
    // which puts new files in place of the old ones.
    DocumentFiles files(session.dos(), *database);
    std::string failure;
    if (!files.Open(failure)) return session.Fail(failure);
    documents = files.Count();
  }
  std::set<uint16_t> chosen;
  // All numbers are checked against the count from before the removal, and one bad number ends the
  // command with nothing removed.
  for (size_t i = 1; i < arguments.positional.size(); ++i) {
    std::string refusal;
    const std::optional<uint32_t> number = ParseDocumentNumber(arguments.positional[i], documents, refusal);
    if (!number) return session.Fail(refusal, kExitUsage);
    chosen.insert(static_cast<uint16_t>(*number));
  }
  // The set makes the list ascending and free of duplicates: "3 1 3" becomes records 0 and 2, and
  // the message below then reports 2 documents.
  const std::vector<uint16_t> removed(chosen.begin(), chosen.end());

  // The new files take their places at once or not at all; a signal waits
  // until the removal is done or undone.
  platform::InstallTerminationHandlers();
  RemovalSummary summary;
  DbFile damaged = DbFile::kCatalog;
  Status status;
  {
    // The hold covers exactly the removal; its block ends before HandlePending, so that a signal
    // that came meanwhile can be acted on there.
    const platform::ProgramExit::Hold hold(session.system().exit);
    status = RemoveDocuments(session.dos(), session.system().work, *session.Change(), removed, summary, &damaged);
  }
  session.system().exit.HandlePending();
  // `damaged` and the room needed serve only this message; the first is preset so that it has a
  // defined value whatever the failure.
  if (!status.ok())
    return session.Fail(RemovalFailureText(status, *database, damaged, summary.roomNeeded) +
                        Cp437(" Die Textdatenbank bleibt unverändert, es wurde nichts entfernt."));
  // An emptied database has been deleted, so this message replaces the one with the remaining
  // documents.
  if (summary.databaseDeleted)
    return session.Print("Textdatenbank '" + FileNameOfPath(*database) + Cp437("' ist jetzt leer und wird gelöscht\n"))
               ? kExitOk
               : kExitFailed;
  return session.Print("Dokumente entfernt: " + std::to_string(removed.size()) +
                       ", verbleibend: " + std::to_string(summary.documentsLeft) + "; " +
                       std::to_string(summary.words.referencesDropped) + " Verweise und " +
                       std::to_string(summary.words.wordsRemoved) + Cp437(" Wörter gelöscht\n"))
             ? kExitOk
             : kExitFailed;
}

}  // namespace

const Command& RemoveCommand() {
  static const Command command{
      .name = "remove",
      .synopsis = "DATENBANK N...",
      .summary = "Texte aus einer Textdatenbank entfernen",
      .help = "Entfernt die Dokumente N (gezählt ab 1 in der Reihenfolge des Katalogs) wie die\n"
              "Funktion des Hauptmenüs, ohne sie zuvor auszulagern (das tut \"belvox export\");\n"
              "die Dokumente dahinter rücken auf. Der Wortindex wird verdichtet, die Sortier-\n"
              "dateien neu erstellt; bleibt kein Dokument, wird die Textdatenbank gelöscht.\n"
              "Geht etwas schief oder wird belvox abgebrochen, bleibt die Textdatenbank, wie\n"
              "sie war.\n",
      .options = {},
      .minArguments = 2,
      .maxArguments = kAnyNumber,
      .run = RunRemove,
  };
  return command;
}

}  // namespace bvx::cli

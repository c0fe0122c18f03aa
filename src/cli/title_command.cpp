/*
 * Gives one document a new title from the command line. RunTitle first settles what depends on the
 * title's words alone, then has Session resolve the database, take the locks and check it for use.
 * The document number is checked against the catalog's count under that lock, and the write comes
 * last. A refusal at any earlier step therefore leaves the titles as they were.
 */
#include "cli/title_command.h"

#include <string>

#include "archive/catalog_record.h"
#include "archive/title_edit.h"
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

int RunTitle(const ParsedArguments& arguments, Session& session) {
  std::string joined;
  // From the third argument on all words form the title: Neue Ordnung as two arguments gives the
  // same title as "Neue Ordnung" in quotes.
  for (size_t i = 2; i < arguments.positional.size(); ++i)
    joined += (joined.empty() ? "" : " ") + arguments.positional[i];
  std::string title;
  if (!platform::Utf8ToCp437Exactly(joined, title))
    return session.Fail(Cp437("Titel enthält Zeichen, die es in Codepage 437 nicht gibt"), kExitUsage);
  // Measured after the conversion, where a character is one byte: 77 umlauts fit although they
  // take 154 bytes in UTF-8.
  if (title.size() > kMaxTitleLength) return session.Fail(Cp437("Titel zu lang (höchstens 77 Zeichen)"), kExitUsage);

  const std::optional<std::string> database = session.Database(arguments.positional[0], DatabaseNeed::kTextStore);
  if (!database) return kExitUsage;
  if (!session.Admit(*database, kFunctionEditTitles, kGuardChanges) || !session.CheckedForUse(*database))
    return kExitFailed;
  uint32_t documents = 0;
  {
    // Scoped so that `files` is gone before the title is written; only the count is kept.
    DocumentFiles files(session.dos(), *database);
    std::string failure;
    if (!files.Open(failure)) return session.Fail(failure);
    documents = files.Count();
  }
  std::string refusal;
  const std::optional<uint32_t> number = ParseDocumentNumber(arguments.positional[1], documents, refusal);
  if (!number) return session.Fail(refusal, kExitUsage);

  // The catalog and the title order take the new title together; a signal
  // waits until they have.
  platform::InstallTerminationHandlers();
  Status status;
  {
    const platform::ProgramExit::Hold hold(session.system().exit);
    // Change() may be dereferenced because Admit succeeded for a changing function; without that
    // it is null.
    status = SetDocumentTitle(session.dos(), session.system().work, *session.Change(), *number, title);
  }
  // Runs after the hold has ended and before the status is reported, so a signal that waited is
  // handled first even when the write failed.
  session.system().exit.HandlePending();
  if (!status.ok()) return session.Fail("Die Dokumentbezeichnung konnte nicht gespeichert werden (Schreibfehler)!");
  return kExitOk;
}

}  // namespace

const Command& TitleCommand() {
  static const Command command{
      .name = "title",
      .synopsis = "DATENBANK N TITEL...",
      .summary = "Dokumentbezeichnung ändern",
      .help = "Gibt Dokument N (gezählt ab 1 in der Reihenfolge des Katalogs) den Titel, wie\n"
              "das Editieren der Dokumentbezeichnungen im Hauptmenü: höchstens 77 Zeichen,\n"
              "die Wörter des Titels durch Leerzeichen verbunden. Die Sortierung nach Titeln\n"
              "wird mit ihm neu erstellt.\n",
      .options = {},
      .minArguments = 3,
      .maxArguments = kAnyNumber,
      .run = RunTitle,
  };
  return command;
}

}  // namespace bvx::cli

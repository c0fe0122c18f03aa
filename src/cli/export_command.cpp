/*
 * Writes stored documents back as files into a DOS directory. RunExport checks both paths, takes
 * the locks, opens the database files and gathers the record numbers in a sorted set. Export then
 * handles one record at a time and reports it on standard output or, if it failed, on standard
 * error. Its failure flag outlasts the single document and settles the exit status at the end.
 */
#include "cli/export_command.h"

#include <array>
#include <set>
#include <string>

#include "archive/source_file.h"
#include "cli/document_files.h"
#include "cli/document_number.h"
#include "maintenance/export_document.h"
#include "platform/cp437.h"
#include "platform/signals.h"
#include "platform/standard_streams.h"
#include "shell/function_codes.h"
#include "shell/guard_check.h"

namespace bvx::cli {
namespace {

constexpr std::array<OptionRule, 1> kOptions = {{{"overwrite", false}}};

// Keeps references to the session, the open files and both path strings, so all of these must
// outlive the run.
class Export {
 public:
  Export(Session& session, DocumentFiles& files, const std::string& database, const std::string& target,
         bool overwrite)
      : session_(session), files_(files), database_(database), target_(target), overwrite_(overwrite) {}

  // Writes one document; false when the run must stop.
  bool Document(uint32_t number);
  bool Failed() const { return failed_; }

 private:
  void Failure(const std::string& line) {
    ReportError(session_.Command(), line);
    failed_ = true;
  }

  Session& session_;
  DocumentFiles& files_;
  const std::string& database_;
  const std::string& target_;
  bool overwrite_;
  bool failed_ = false;
};

// Two results are kept apart: Failure marks the whole run as failed, while the return value says
// whether the next document may follow. A refused name marks the failure yet returns true, so the
// remaining documents still go out.
bool Export::Document(uint32_t number) {
  Dos& dos = session_.dos();
  CatalogRecord record;
  if (!files_.Read(number, record).ok()) {
    Failure(platform::Cp437("Lesefehler im Dokumentkatalog, Auslagern abgebrochen!"));
    return false;
  }
  const std::string name = ExportName(record);
  if (const std::string refusal = ExportNameRefusal(dos, target_, name, database_); !refusal.empty()) {
    Failure(refusal);
    return true;
  }
  const std::string path = target_ + "\\" + name;
  // Without --overwrite an existing file is only mentioned on standard output and does not count
  // as a failure.
  if (!overwrite_ && ExportTargetExists(dos, path))
    return session_.Print(DocumentText(name, " ist schon da, nicht überschrieben\n"));
  const Status status = WriteSourceFile(dos, files_.TextStore(), files_.LineIndex(), record, path, true);
  const std::string line = DocumentText(name, " wird erstellt ... ") + ExportResultText(status);
  if (!status.ok()) {
    Failure(line);
    // An error that EndsExport picks out stops the run; after other errors the next document is
    // tried.
    return !EndsExport(status);
  }
  return session_.Print(line + "\n");
}

int RunExport(const ParsedArguments& arguments, Session& session) {
  const std::optional<std::string> database = session.Database(arguments.positional[0], DatabaseNeed::kTextStore);
  if (!database) return kExitUsage;
  const std::optional<std::string> target = session.Directory(arguments.positional[1]);
  if (!target) return kExitUsage;
  if (!session.Admit(*database, kFunctionExportTexts, kGuardExport) || !session.CheckedForUse(*database)) return kExitFailed;
  DocumentFiles files(session.dos(), *database);
  std::string failure;
  if (!files.Open(failure)) return session.Fail(failure);

  // Chosen documents go in ascending order, each once, as the marks of the
  // menu's list do; without numbers every document in catalog order.
  std::set<uint32_t> chosen;
  // Arguments 0 and 1 are the database and the directory. The numbers "3 1 3" become records 0 and
  // 2, each written once.
  for (size_t i = 2; i < arguments.positional.size(); ++i) {
    const std::optional<uint32_t> number = ParseDocumentNumber(arguments.positional[i], files.Count(), failure);
    // The numbers are all parsed before the first file is written, so a bad one leaves the
    // directory untouched.
    if (!number) return session.Fail(failure, kExitUsage);
    chosen.insert(*number);
  }
  if (arguments.positional.size() == 2)
    for (uint32_t n = 0; n < files.Count(); ++n) chosen.insert(n);

  // A stop (Ctrl+C, a closed pipe) comes between two documents, never
  // inside one: no half-written file is left behind.
  platform::InstallTerminationHandlers();
  // With the signal ignored, a closed pipe shows up as a failed Print, which makes Document return
  // false and ends the loop.
  platform::IgnoreBrokenPipes();
  Export run(session, files, *database, *target, arguments.Has("overwrite"));
  for (const uint32_t number : chosen) {
    // The request is tested before Document starts, so a stop that arrives during a document takes
    // effect after it.
    if (session.system().exit.Requested() || !run.Document(number)) break;
  }
  session.system().exit.HandlePending();
  return run.Failed() ? kExitFailed : kExitOk;
}

}  // namespace

const Command& ExportCommand() {
  static const Command command{
      .name = "export",
      .synopsis = "DATENBANK VERZEICHNIS [N...] [--overwrite]",
      .summary = "Texte aus einer Textdatenbank auslagern",
      .help = "Schreibt die Dokumente N (ohne Nummern: alle) als Dateien ihres gespeicherten\n"
              "Namens mit ihrem gespeicherten Datum in das Verzeichnis, wie das Auslagern im\n"
              "Hauptmenü: in aufsteigender Folge, nur unter einem einfachen 8.3-Namen und nie\n"
              "über eine Datei der Textdatenbank selbst. Eine Zeile je geschriebenem Dokument;\n"
              "was nicht geschrieben werden kann, meldet eine Zeile auf der Fehlerausgabe\n"
              "(Exit-Status 3). Eine volle Platte beendet das Auslagern.\n"
              "\n"
              "  --overwrite   vorhandene Dateien ersetzen (sonst bleiben sie, wie sie sind)\n",
      .options = kOptions,
      .minArguments = 2,
      .maxArguments = kAnyNumber,
      .run = RunExport,
  };
  return command;
}

}  // namespace bvx::cli

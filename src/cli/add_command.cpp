#include "cli/add_command.h"

#include <array>
#include <string>
#include <vector>

#include "archive/file_set.h"
#include "cli/add_files.h"
#include "cli/add_progress.h"
#include "dos/dos.h"
#include "indexer/add_texts.h"
#include "platform/cp437.h"
#include "platform/dos_names.h"
#include "platform/standard_streams.h"
#include "shell/function_codes.h"
#include "shell/guard_check.h"

namespace bvx::cli {
namespace {

using platform::Cp437;

constexpr std::array<OptionRule, 2> kOptions = {{{"comment", true}, {"duplicates", false}}};
constexpr size_t kMaxComment = 42;  // the comment field of the menu
constexpr size_t kMaxBaseName = 8;

bool Exists(Dos& dos, const std::string& path) {
  const int handle = dos.Open(path, kOpenRead);
  if (handle < 0) return false;
  dos.Close(handle);
  return true;
}

enum class Kind { kExisting, kNew, kIncomplete };

// An existing database is one the picker lists: it has its name order
// file. A database of none of its files is new; one with files but
// without that one is not made new over them.
Kind KindOf(Dos& dos, const std::string& database) {
  if (Exists(dos, DatabaseFileName(database, DbFile::kNameOrder))) return Kind::kExisting;
  for (const DbFile file : kRenameOrder)
    if (Exists(dos, DatabaseFileName(database, file))) return Kind::kIncomplete;
  return Kind::kNew;
}

// The base name of a new database must be one the naming dialogue could
// give: at most 8 characters of a DOS name, no extension.
bool IsValidNewName(const std::string& database) {
  const size_t cut = database.find_last_of(":\\");
  const std::string name = cut == std::string::npos ? database : database.substr(cut + 1);
  return !name.empty() && name.size() <= kMaxBaseName && name.find('.') == std::string::npos &&
         platform::IsValidShortName(platform::DosUpper(name));
}

std::string Summary(const AddProgress& view, const AddTextsResult& result) {
  std::string line = view.FinalHint();
  if (result.added)
    line += " Dokumente: " + std::to_string(result.documentsAdded) + Cp437(", Wörter: ") +
            std::to_string(result.wordsCounted);
  return line + "\n";
}

int RunAdd(const ParsedArguments& arguments, Session& session) {
  std::string comment;
  if (!platform::Utf8ToCp437Exactly(arguments.Value("comment"), comment))
    return session.Fail(Cp437("Kommentar enthält Zeichen, die es in Codepage 437 nicht gibt"), kExitUsage);
  if (comment.size() > kMaxComment) return session.Fail(Cp437("Kommentar zu lang (höchstens 42 Zeichen)"), kExitUsage);

  const std::optional<std::string> database = session.Database(arguments.positional[0], DatabaseNeed::kMayBeNew);
  if (!database) return kExitUsage;
  std::vector<std::string> files;
  if (!FilesToAdd(session, std::span(arguments.positional).subspan(1), files)) return kExitUsage;
  // The change lock comes first: it settles what an interrupted change left,
  // a new database's first run undone included.
  if (!session.Admit(*database, kFunctionAddTexts, kGuardChanges)) return kExitFailed;
  const Kind kind = KindOf(session.dos(), *database);
  const std::string shown = platform::Utf8ToCp437(arguments.positional[0]);
  if (kind == Kind::kIncomplete)
    return session.Fail("Textdatenbank '" + shown + Cp437("' ist unvollständig (Datei $DN fehlt)"));
  if (kind == Kind::kNew && !IsValidNewName(*database))
    return session.Fail("Name der neuen Textdatenbank '" + shown + Cp437("' ungültig (höchstens 8 Zeichen, ohne Punkt)"),
                        kExitUsage);
  if (kind == Kind::kExisting && !session.CheckedForUse(*database)) return kExitFailed;

  // A reader of the progress that goes away must not stop the run half-way.
  platform::IgnoreBrokenPipes();
  ErrorStreamOutput output;
  AddProgress view(output, static_cast<uint32_t>(files.size()), platform::StandardErrorIsTerminal(),
                   arguments.Has("duplicates"));
  const AddTextsResult result = AddTexts(
      session.system(), view,
      AddTextsRequest{.database = *database,
                      .newDatabase = kind == Kind::kNew,
                      .comment = comment,
                      .change = session.Change(),
                      .files = files});
  view.Close();
  if (!session.Print(Summary(view, result))) return kExitFailed;
  return result.refused || result.error != 0 ? kExitFailed : kExitOk;
}

}  // namespace

const Command& AddCommand() {
  static const Command command{
      .name = "add",
      .synopsis = "DATENBANK DATEI|VERZEICHNIS... [--comment TEXT] [--duplicates]",
      .summary = "Texte zu einer Textdatenbank hinzufügen",
      .help = "Fügt die Dateien hinzu wie die Funktion des Hauptmenüs; eine Textdatenbank,\n"
              "von der es noch keine Datei gibt, wird angelegt (ihr Name: höchstens 8 Zeichen).\n"
              "Ein Verzeichnis steht für seine Dateien (ohne Unterverzeichnisse), in der\n"
              "Reihenfolge ihrer Namen und ohne die, die die Dateiauswahl nicht anbietet.\n"
              "Der Fortschritt steht auf der Fehlerausgabe, auf einem Terminal mit einem\n"
              "Balken; am Ende eine Zeile auf der Standardausgabe. Geht etwas schief oder\n"
              "wird belvox abgebrochen, bleibt die Textdatenbank, wie sie war.\n"
              "\n"
              "  --comment TEXT   der Kommentar der Titel (höchstens 42 Zeichen)\n"
              "  --duplicates     Dateien, die schon im Archiv sind, noch einmal speichern\n"
              "                   (sonst werden sie mit einer Zeile übersprungen)\n",
      .options = kOptions,
      .minArguments = 2,
      .maxArguments = kAnyNumber,
      .run = RunAdd,
  };
  return command;
}

}  // namespace bvx::cli

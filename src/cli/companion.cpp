/*
 * Decides from the first argument whether to start the terminal program or to run a command. No
 * argument or a path replaces this process with the terminal program, handing over the arguments;
 * a help word prints the overview; anything else is looked up in the command table. A found
 * command has its arguments parsed and counted before a Session is started, so help and usage
 * errors do not depend on the session starting. The result is the exit status.
 */
#include "cli/companion.h"

#include <array>
#include <string>
#include <vector>

#include "cli/add_command.h"
#include "cli/check_command.h"
#include "cli/export_command.h"
#include "cli/info_command.h"
#include "cli/query_command.h"
#include "cli/remove_command.h"
#include "cli/show_command.h"
#include "cli/title_command.h"
#include "cli/words_command.h"
#include "platform/cp437.h"
#include "platform/program_start.h"
#include "platform/standard_streams.h"

namespace bvx::cli {
namespace {

using platform::Cp437;

constexpr std::string_view kProgramName = "BELVOX.EXE";

// The order here is the order of the overview's list. A new command has to be entered here to be
// found and listed, and the array size must grow with it.
std::array<const Command*, 9> Commands() {
  return {&AddCommand(),   &QueryCommand(), &WordsCommand(),  &ShowCommand(), &ExportCommand(),
          &CheckCommand(), &InfoCommand(),  &RemoveCommand(), &TitleCommand()};
}

const Command* FindCommand(std::string_view name) {
  for (const Command* command : Commands())
    if (command->name == name) return command;
  return nullptr;
}

void PrintOverview() {
  std::string text =
      "Aufruf: belvox [BEFEHL ARGUMENTE ...]\n"
      "\n"
      "Ohne Befehl startet belvox das Textarchiv BELVOX (BELVOX.EXE) mit dem\n"
      "Hauptmenü; ein Pfad als Argument (./BRIEFE, ~/archiv/BRIEFE) öffnet dort die\n"
      "Abfrage dieser Textdatenbank.\n"
      "\n"
      "Befehle:\n";
  for (const Command* command : Commands()) {
    std::string name(command->name);
    // Pads the name to a column of 8; a longer name would be cut, not pushed to the right.
    name.resize(8, ' ');
    text += "  " + name + std::string(command->summary) + "\n";
  }
  text +=
      "\n"
      "\"belvox BEFEHL --help\" beschreibt einen Befehl.\n"
      "\n"
      "DATENBANK ist Pfad und Name einer Textdatenbank ohne Endung (./BRIEFE,\n"
      "~/archiv/BRIEFE oder C:\\ARCHIV\\BRIEFE). Die Befehle halten die Regeln des\n"
      "Hauptmenüs ein: Sperren im Netz (BVX_NET), Schutz vor Veränderungen und vor\n"
      "dem Auslagern; alle Einstellungen (BVX_DRIVES, BVX_TEMP) gelten wie dort.\n"
      "\n"
      "Exit-Status: 0 erledigt, 1 nichts gefunden oder Fehler in der Datenbank\n"
      "gefunden, 2 falscher Aufruf, 3 abgelehnt oder nicht ausführbar.\n";
  // The summaries are UTF-8 like the literals, so the whole text is converted once, after it has
  // been put together.
  platform::PrintOutputText(Cp437(text));
}

void PrintHelp(const Command& command) {
  platform::PrintOutputText(Cp437("Aufruf: belvox " + std::string(command.name) + " " + std::string(command.synopsis) +
                                  "\n\n" + std::string(command.help)));
}

// A first argument that is no command but a path (a database for the
// terminal program's query) has a separator or a drive letter in it.
bool LooksLikePath(std::string_view argument) {
  // "./BRIEFE" and "C:BRIEFE" count as paths. A bare "BRIEFE" does not and is looked up as a
  // command name.
  return argument.find_first_of("/\\") != std::string_view::npos ||
         (argument.size() >= 2 && argument[1] == ':');
}

int StartTerminalProgram(char** argv, int argc, std::string_view installedProgramDir) {
  const std::string own = platform::OwnProgramPath();
  // The slash is kept, so names can be appended directly. Without a slash, npos + 1 is 0 and the
  // directory is empty, which makes the program path relative.
  const std::string directory = own.substr(0, own.rfind('/') + 1);
  std::string program = directory + std::string(kProgramName);
  // The directory of this program is tried first, then installedProgramDir beneath it. If both
  // fail, the message names the second path.
  if (!platform::IsRunnable(program)) program = directory + std::string(installedProgramDir) + "/" + std::string(kProgramName);
  if (!platform::IsRunnable(program)) {
    ReportError("", Cp437(std::string(kProgramName) + " nicht gefunden (erwartet: " + program + ")"));
    return kExitFailed;
  }
  // The program's path takes the place of argv[0]; the user's arguments follow unchanged.
  std::vector<std::string> arguments{program};
  for (int i = 1; i < argc; ++i) arguments.push_back(argv[i]);
  platform::ReplaceProcess(program, arguments);
  // A successful replacement does not come back, so reaching this point means that the start
  // failed.
  ReportError("", Cp437(std::string(kProgramName) + " nicht zu starten (" + program + ")"));
  return kExitFailed;
}

int RunCommand(const Command& command, std::span<const std::string> rest) {
  ParsedArguments arguments;
  if (const std::string refusal = ParseArguments(rest, command.options, arguments); !refusal.empty()) {
    ReportError(command.name, refusal);
    return kExitUsage;
  }
  // Help is answered before the count is checked, so "belvox add --help" works without the two
  // arguments that add requires. Parsing comes earlier still, so an unknown option before or after
  // --help is refused instead.
  if (arguments.Has("help")) {
    PrintHelp(command);
    return kExitOk;
  }
  const size_t count = arguments.positional.size();
  // kAnyNumber lifts the upper limit only; the minimum still applies.
  if (count < command.minArguments || (command.maxArguments != kAnyNumber && count > command.maxArguments)) {
    ReportError(command.name, "Aufruf: belvox " + std::string(command.name) + " " + std::string(command.synopsis));
    return kExitUsage;
  }
  // The session lives until the command has returned, and run receives it only after Start has
  // succeeded.
  Session session(command.name);
  if (!session.Start()) return kExitFailed;
  return command.run(arguments, session);
}

}  // namespace

int RunCompanion(int argc, char** argv, std::string_view installedProgramDir) {
  // The argument count is tested first because argv[1] is no usable string without arguments. The
  // path test precedes the lookup, so "./add" opens a database named add instead of running the
  // command.
  if (argc < 2 || LooksLikePath(argv[1])) return StartTerminalProgram(argv, argc, installedProgramDir);
  const std::string first = argv[1];
  // These words are not in the command table and would be refused as unknown if the lookup came
  // first.
  if (first == "--help" || first == "help") {
    PrintOverview();
    return kExitOk;
  }
  const Command* command = FindCommand(first);
  if (command == nullptr) {
    ReportError("", "unbekannter Befehl '" + platform::Utf8ToCp437(first) + "' (belvox --help zeigt die Befehle)");
    return kExitUsage;
  }
  // The program name and the command name are left out, so positional[0] is the first argument
  // behind the command.
  const std::vector<std::string> rest(argv + 2, argv + argc);
  return RunCommand(*command, rest);
}

}  // namespace bvx::cli

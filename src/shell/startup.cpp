#include "shell/startup.h"

#include <memory>
#include <optional>
#include <string>

#include "dos/dos.h"
#include "dos/system.h"
#include "output/printer_driver.h"
#include "platform/console_message.h"
#include "platform/cp437.h"
#include "platform/environment.h"
#include "platform/host_files.h"
#include "platform/printer_port.h"
#include "platform/scripted_console.h"
#include "platform/signals.h"
#include "platform/stations.h"
#include "platform/terminal_console.h"
#include "screen/colour_scheme.h"
#include "screen/frame.h"
#include "screen/screen.h"
#include "search/query_driver.h"
#include "shell/application.h"
#include "shell/host_setup.h"
#include "shell/locks.h"
#include "shell/main_menu_loop.h"
#include "shell/startup_checks.h"

namespace bvx {
namespace {

// Console messages are written before any screen is drawn; the texts here
// are written in UTF-8 and shown as code page 437 would show them. Each
// ends with a line break, so the shell's prompt starts on a line of its own.
void Say(std::string_view utf8Lines) { platform::PrintConsoleMessage(platform::Cp437(utf8Lines)); }
void SayLine(std::string_view utf8Text) { Say(std::string(utf8Text) + "\n"); }

std::unique_ptr<platform::Console> MakeConsole(bool& colour, std::string& failure) {
  const std::optional<std::string> noColor = platform::GetEnv("NO_COLOR");
  const bool colourWanted = !noColor || noColor->empty();
  if (const std::optional<std::string> keys = platform::GetEnv("BVX_KEYS")) {
    const std::optional<std::string> attrs = platform::GetEnv("BVX_SCREEN_ATTRS");
    colour = colourWanted;
    return platform::ScriptedConsole::FromFile(*keys, platform::GetEnv("BVX_SCREEN").value_or(""),
                                               attrs && *attrs == "1",
                                               platform::ScriptedConsole::OnExhausted::kEndProgram, failure);
  }
  auto terminal = platform::TerminalConsole::Open(failure);
  if (!terminal) return nullptr;
  colour = colourWanted && terminal->HasColour();
  return terminal;
}

// The command-line start: the main frame, then the query on the named
// database; the program ends when the query returns.
void RunCommandLineQuery(Application& app, const std::string& database) {
  Screen& screen = app.screen;
  screen.HideCursor();
  DrawMainFrame(screen);
  RunQuery(app.screen, app.system, app.printer(), database, QueryOrigin::kCommandLine);
}

}  // namespace

int RunProgram(int argc, char** argv) {
  // The network: a station number from the shared registry, 0 without one.
  platform::Stations stations = platform::Stations::FromEnvironment();
  // Going on without locks would let two stations change one database at
  // once, so a network setting that cannot be used stops the program.
  if (!stations.Problem().empty()) {
    SayLine("*** Netzverzeichnis BVX_NET nicht nutzbar: " + stations.Problem() + " ***");
    return 0;
  }
  const int stationNumber = stations.Number();

  if (argc < 1 || !ProgramNameIsValid(argv[0])) {
    SayLine("*** Der Programmname muß 'BELVOX.EXE' sein ***");
    return 0;
  }

  HostSetup setup;
  const std::string refusal = SetUpHost(stationNumber, setup);
  if (setup.host && !setup.host->Notice().empty()) SayLine(setup.host->Notice());
  if (!refusal.empty()) {
    Say(refusal);
    return 0;
  }
  platform::HostFiles& host = *setup.host;
  Dos& dos = *setup.dos;
  WorkMemory work = setup.work;

  PrinterDriver driver;
  switch (LoadPrinterDriver(dos, work, driver)) {
    case PrinterDriverLoad::kLoaded: break;
    case PrinterDriverLoad::kNotFound:
      SayLine("*** Druckertreiber STANDARD.PRT nicht gefunden ***");
      return 0;
    case PrinterDriverLoad::kMalformed:
      SayLine("*** Druckertreiber STANDARD.PRT ist fehlerhaft ***");
      return 0;
  }

  std::vector<char> drives;
  const int driveCount = std::min(dos.SelectDrive(100), 26);
  for (int drive = 1; drive <= driveCount; ++drive)
    if (dos.DriveTest(drive) == 0) drives.push_back(static_cast<char>('A' + drive - 1));

  const std::string currentDir = CurrentDirectoryOf(dos);
  if (currentDir.size() > 99) {
    SayLine("*** Pfad des aktuellen Verzeichnisses zu lang (höchstens 99 Zeichen) ***");
    return 0;
  }

  std::optional<std::string> database;
  if (argc > 1) {
    const std::string argument = argv[1];
    database = CommandLinePathToDos(host, argument);
    const int handle = database ? dos.Open(*database + ".$TX", kOpenRead) : -1;
    if (handle < 0) {
      SayLine("*** Textdatenbank '" + argument + "' nicht gefunden ***");
      return 0;
    }
    dos.Close(handle);
  }

  bool colour = true;
  std::string failure;
  std::unique_ptr<platform::Console> console = MakeConsole(colour, failure);
  if (!console) {
    SayLine(failure);
    return 0;
  }
  // Without a terminal screen a printer command may print on standard
  // output ("|cat"); in front of the terminal its messages would spoil it.
  const bool noTerminal = dynamic_cast<platform::ScriptedConsole*>(console.get()) != nullptr;
  platform::PrinterPorts ports = platform::PrinterPorts::FromEnvironment(noTerminal);
  Screen screen(*console, colour ? kColourScheme : kMonochromeScheme);
  System system(dos, console->Exit());
  system.work = work;
  system.stationNumber = stationNumber;
  system.driveList = drives;
  system.databaseDir = currentDir;
  system.textDir = currentDir;
  system.utf8Lines = setup.utf8Lines;
  Application app{screen, system, driver, ports};

  // The exit path: no lock of this station (nor the change lock of the
  // function it ends in) stays behind, and the screen is
  // left blank in 07h with a visible cursor at the top. It also runs when a
  // signal or the end of a key script ends the program.
  const auto exitPath = [&] {
    if (app.heldChange != nullptr) app.heldChange->Unlock();
    RemoveOwnLock(system);
    screen.ClearForExit();
    screen.ShowCursor();
    screen.Flush();
    console->Close();
  };
  platform::InstallTerminationHandlers();
  console->Exit().SetExitPath(exitPath);

  if (database)
    RunCommandLineQuery(app, *database);
  else
    RunMainMenu(app, stations);
  console->Exit().SetExitPath(nullptr);
  exitPath();
  return 0;
}

}  // namespace bvx

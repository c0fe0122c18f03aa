#include "shell/main_menu_loop.h"

#include <optional>
#include <string>

#include "platform/cp437.h"
#include "screen/frame.h"
#include "screen/line_editor.h"
#include "screen/main_menu.h"
#include "screen/picker.h"
#include "shell/function_codes.h"
#include "archive/change_recovery.h"
#include "shell/database_access.h"
#include "shell/locks.h"
#include "shell/rename.h"
#include "shell/status_guard.h"

namespace bvx {
namespace {

constexpr int kNoGuard = -1;
constexpr int kCommentWidth = 42;

// How the loop treats each function code 0..7.
struct Dispatch {
  bool acceptsNew;   // selection result 2 (a newly named database) is accepted
  int guardMode;     // kNoGuard: the function runs without the guard
  bool redrawAfterRefusal;
};
constexpr std::array<Dispatch, 8> kDispatch = {{
    {false, kGuardFormat, true},    // query
    {true, kGuardChanges, false},   // add texts
    {false, kGuardChanges, true},   // remove texts
    {false, kGuardExport, false},   // export texts
    {false, kNoGuard, true},        // show database contents
    {false, kGuardChanges, true},   // edit document titles
    {false, kGuardChanges, false},  // rename
    {false, kNoGuard, true},        // information and status
}};

int PickDatabase(Application& app, int choice, MenuState& state) {
  System& system = app.system;
  const bool forAdding = choice == kFunctionAddTexts;
  const std::string hint =
      platform::Cp437(forAdding ? "Textdatenbank auswählen, EINFÜG = Neu anlegen" : "Textdatenbank auswählen");
  PickerRequest request;
  request.mask = "*.$DN";
  request.title = "Textdatenbanken";
  request.withoutExtension = true;
  request.mode = forAdding ? kPickSelectOrCreate : kPickSelect;
  request.hint = hint;
  // A database an interrupted change left unlisted is listed again.
  request.beforeListing = [&system](std::string_view directory) {
    RecoverDirectory(system.dos, std::string(directory) + "\\");
  };
  return RunPicker(app.screen, system, system.databaseDir, request, state.databaseName);
}

void AddTextsDialogue(Application& app, const MenuModule& module, MenuState& state, bool newDatabase,
                      DatabaseChange& change) {
  System& system = app.system;
  Screen& screen = app.screen;
  const std::string hint = platform::Cp437("Texte auswählen, EINFÜG=Alles an/aus, ESC=Start, F1=Suchmaske");
  PickerRequest request;
  request.mask = "*.*";
  request.title = "Dateien:       ";
  request.mode = kPickMarkFiles;
  request.hint = hint;
  std::string unused;
  int marked = 0;
  RunPicker(screen, system, system.textDir, request, unused, &marked);

  if (marked > 0 && module) {
    ShowHint(screen, platform::Cp437("Sollen die Dateien hinzugefügt werden (j) -->"), screen.Colours().hint);
    screen.SetCursor(kHintRow, 59);
    screen.ShowCursor();
    const uint8_t answer = static_cast<uint8_t>(screen.ReadKeyIntoLast() & 0xFF);
    screen.HideCursor();
    if (answer == 'j' || answer == 'J') {
      ShowHint(screen, "Kommentar:", screen.Colours().hint);
      EditLine(screen, kHintRow, 24, state.comment, kCommentWidth, screen.Colours().input);
      module(app, ModuleCall{state.databaseName, newDatabase, state.comment, {}, &change});
      DrawMainFrame(screen);
    }
  }
  system.dos.Delete(kSelectionFile);
}

void ExportDialogue(Application& app, const MenuModule& module, MenuState& state) {
  System& system = app.system;
  if (PickTargetDirectory(app.screen, system, system.textDir) == kPickChosen && module)
    module(app, ModuleCall{state.databaseName, false, state.comment, system.textDir});
  DrawMainFrame(app.screen);
}

// One pass after the menu returned a function 0..7.
void RunFunction(Application& app, const platform::Stations& stations, const MenuModules& modules,
                 MenuState& state, int choice) {
  System& system = app.system;
  const int selection = PickDatabase(app, choice, state);

  // The lock is taken even when the picker was cancelled: the buffer then
  // holds the previous name, and another station may be changing it.
  const int conflict = TakeLock(system, stations, choice, state.databaseName);
  if (conflict > 0) {
    ShowLockConflict(app.screen, stations, conflict);
    return;
  }

  const Dispatch& dispatch = kDispatch[static_cast<size_t>(choice)];
  const bool accepted = selection == kPickChosen || (dispatch.acceptsNew && selection == kPickNewDatabase);
  if (!accepted || (choice == kFunctionRename && state.databaseName.empty())) return;

  // A changing function holds the database's own lock until it returns,
  // whatever name, drive or directory another program reaches it by.
  std::optional<DatabaseChange> change;
  if (IsChangingFunction(choice) &&
      !LockForChange(app.screen, system, stations, change.emplace(system.dos, state.databaseName)))
    return;
  struct Held {
    Application& app;
    ~Held() { app.heldChange = nullptr; }
  } held{app};
  if (change) app.heldChange = &*change;

  if (dispatch.guardMode != kNoGuard && StatusGuard(app.screen, system, state.databaseName, dispatch.guardMode) != 0) {
    if (dispatch.redrawAfterRefusal) DrawMainFrame(app.screen);
    return;
  }
  // Every function finds the database settled and undamaged (the query
  // checks the files it keeps open itself).
  const bool newDatabase = selection == kPickNewDatabase;
  if (!newDatabase && choice != kFunctionQuery && !CheckedForUse(app.screen, system, state.databaseName)) return;

  const MenuModule& module = modules.run[static_cast<size_t>(choice)];
  switch (choice) {
    case kFunctionAddTexts:
      AddTextsDialogue(app, module, state, newDatabase, *change);
      return;
    case kFunctionExportTexts:
      ExportDialogue(app, module, state);
      return;
    case kFunctionRename:
      RenameDialogue(app.screen, system, *change);
      return;
    default:
      if (module) module(app, ModuleCall{state.databaseName, false, state.comment, {}, change ? &*change : nullptr});
      DrawMainFrame(app.screen);
      return;
  }
}

}  // namespace

int RunMainMenuLoop(Application& app, const platform::Stations& stations, const MenuModules& modules,
                    MenuState& state) {
  Screen& screen = app.screen;
  screen.HideCursor();
  DrawMainFrame(screen);
  for (;;) {
    RemoveOwnLock(app.system);
    ShowHint(screen, platform::Cp437("Gewünschte Funktion mit Cursortasten oder durch Ziffer wählen"),
             screen.Colours().alert);
    state.lastChoice = RunMainMenuWidget(screen, state.lastChoice);
    if (state.lastChoice == kMenuQuit) {
      RemoveOwnLock(app.system);
      return 0;
    }
    RunFunction(app, stations, modules, state, state.lastChoice);
  }
}

int RunMainMenu(Application& app, const platform::Stations& stations) {
  MenuState state;
  return RunMainMenuLoop(app, stations, InstalledMenuModules(), state);
}

}  // namespace bvx

// The main menu loop, the program's home: each pass removes this station's
// lock, lets the user pick a function and a database, takes the lock (and
// for a changing function the database's change lock), checks the
// database for damage, applies the status guard and runs one module. Modules plug into the loop
// through MenuModules; a function whose module is not installed runs the
// picker, the lock and the guard and then returns to the menu.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "archive/database_change.h"
#include "platform/stations.h"
#include "shell/application.h"

namespace bvx {

// What a module gets from the menu.
struct ModuleCall {
  const std::string& database;         // path and base name, no extension
  bool newDatabase = false;            // add texts: the name was just given with Insert
  const std::string& comment;          // add texts: the comment of this run
  const std::string& targetDirectory;  // export: the confirmed directory
  // A changing function: the database's change lock, held by the menu for
  // as long as the module runs; every change goes through it. nullptr for
  // a reading function.
  DatabaseChange* change = nullptr;
};

using MenuModule = std::function<void(Application&, const ModuleCall&)>;

// One entry per function code 0..7; rename (6) is the shell's own and
// needs no entry. An empty entry means the module is not installed.
struct MenuModules {
  std::array<MenuModule, 8> run;
};

// The modules this build has.
MenuModules InstalledMenuModules();

// The loop's state that lives from pass to pass.
struct MenuState {
  int lastChoice = 0;
  std::string databaseName;  // as the picker left it; kept when it is cancelled
  std::string comment;       // at most 42 characters
};

// Runs passes until "Programmende" (Escape or '0'); the own lock is removed
// on the way out. `stations` answers who is logged in on a connection (its
// own number is app.system.stationNumber). Returns 0.
int RunMainMenuLoop(Application& app, const platform::Stations& stations, const MenuModules& modules,
                    MenuState& state);

// The loop with the installed modules: what start-up calls. Returns 0.
int RunMainMenu(Application& app, const platform::Stations& stations);

}  // namespace bvx

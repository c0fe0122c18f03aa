// The modules the main menu runs, by function code. A module that is built
// puts its call here; until then its entry stays empty and the menu runs
// only the picker, the lock and the guard for it.
#include "maintenance/add_texts_screen.h"
#include "search/query_driver.h"
#include "shell/main_menu_loop.h"

namespace bvx {

MenuModules InstalledMenuModules() {
  MenuModules modules;
  modules.run[0] = [](Application& app, const ModuleCall& call) {
    RunQuery(app.screen, app.system, app.printer(), call.database, QueryOrigin::kMenu);
  };
  modules.run[1] = [](Application& app, const ModuleCall& call) {
    RunAddTexts(app.screen, app.system, AddTextsRequest{call.database, call.newDatabase, call.comment});
  };
  // 2 remove texts, 3 export texts, 4 show contents,
  // 5 edit titles, 7 information and status: not installed yet.
  return modules;
}

}  // namespace bvx

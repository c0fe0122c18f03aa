// The modules the main menu runs, by function code. A module that is built
// puts its call here; until then its entry stays empty and the menu runs
// only the picker, the lock and the guard for it.
#include "maintenance/add_texts_screen.h"
#include "maintenance/database_information.h"
#include "maintenance/edit_titles.h"
#include "maintenance/export_texts.h"
#include "maintenance/remove_texts.h"
#include "maintenance/show_contents.h"
#include "search/query_driver.h"
#include "shell/function_codes.h"
#include "shell/main_menu_loop.h"

namespace bvx {

MenuModules InstalledMenuModules() {
  MenuModules modules;
  modules.run[kFunctionQuery] = [](Application& app, const ModuleCall& call) {
    RunQuery(app.screen, app.system, app.printer(), call.database, QueryOrigin::kMenu);
  };
  modules.run[kFunctionAddTexts] = [](Application& app, const ModuleCall& call) {
    RunAddTexts(app.screen, app.system, AddTextsRequest{call.database, call.newDatabase, call.comment, call.change});
  };
  modules.run[kFunctionRemoveTexts] = [](Application& app, const ModuleCall& call) {
    RemoveTexts(app.screen, app.system, *call.change);
  };
  modules.run[kFunctionExportTexts] = [](Application& app, const ModuleCall& call) {
    ExportTexts(app.screen, app.system, call.database);
  };
  modules.run[kFunctionShowContents] = [](Application& app, const ModuleCall& call) {
    ShowContents(app.screen, app.system, call.database);
  };
  modules.run[kFunctionEditTitles] = [](Application& app, const ModuleCall& call) {
    EditTitles(app.screen, app.system, *call.change);
  };
  modules.run[kFunctionInformation] = [](Application& app, const ModuleCall& call) {
    ShowDatabaseInformation(app.screen, app.system, call.database, call.change);
  };
  return modules;
}

}  // namespace bvx

// A database on a test drive and runs of a maintenance screen over it:
// the database is added from host files (or built from sample documents),
// and every run gets a screen of its own with its own key script, its
// error tones counted.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "indexer/add_texts.h"
#include "indexer/add_texts_support.h"
#include "maintenance/add_texts_screen.h"
#include "platform/scripted_console.h"
#include "screen/test_system.h"
#include "support/sample_database.h"
#include "support/screen_dump.h"

namespace bvx::test {

// A finished or stopped run of a screen: what it showed last and how often
// it beeped.
struct ScreenRun {
  std::unique_ptr<TestScreen> screen;
  bool waiting = false;  // the script ran out while the screen waited for a key
  int tones = 0;
  std::vector<ScreenDump> dumps;  // what each {DUMP} of the script saw

  std::string Row(int row) const { return screen->Row(row); }
  std::string Text(int row, int column, int length) const { return screen->Text(row, column, length); }
  uint8_t Attribute(int row, int column) const { return screen->screen->AttributeAt(row, column); }
};

class MaintenanceFixture : public ::testing::Test {
 protected:
  // `base` may lie in a directory below C; the directory is made.
  explicit MaintenanceFixture(std::string base = "C:\\ARCHIV") : kBase(std::move(base)) {
    const size_t cut = kBase.find_last_of('\\');
    if (cut > 2) sys.MakeDir(kBase.substr(3, cut - 3));
  }

  // Adds host files (paths relative to the C root) to the database in one
  // run, each file with its host date.
  void Add(const std::vector<std::string>& relativePaths, bool newDatabase, const std::string& comment = "") {
    std::vector<std::string> dosPaths;
    for (const auto& path : relativePaths) {
      std::string dos = "C:\\" + path;
      for (char& c : dos)
        if (c == '/') c = '\\';
      dosPaths.push_back(dos);
    }
    WriteHostFile(sys.root + "/$$ZWLIST", SelectionFile(dosPaths));
    ASSERT_TRUE(RunAddTexts(sys.Scr(), *sys.system, AddTextsRequest{kBase, newDatabase, comment}).added);
    sys.dos->Delete("$$ZWLIST");
  }

  void Build(const std::vector<SampleDocument>& documents) {
    ASSERT_TRUE(BuildSampleDatabase(*sys.dos, kBase, documents, sys.memory).ok());
  }

  // Runs `call` on a fresh screen that types `script`.
  ScreenRun RunScreen(const std::string& script, const std::function<void(Screen&)>& call) {
    const std::string dumps = MakeTempDir("dump") + "/screen";
    ScreenRun run;
    run.screen = std::make_unique<TestScreen>(script, kColourScheme, dumps);
    try {
      call(*run.screen->screen);
    } catch (const platform::ScriptExhausted&) {
      run.waiting = true;
    }
    DumpFile file = ParseDumps(ReadFile(dumps));
    for (const auto& event : file.events) run.tones += event == "=== tone error";
    run.dumps = std::move(file.screens);
    return run;
  }

  std::vector<CatalogRecord> Catalog() { return ReadCatalog(*sys.dos, kBase); }
  // The DOS date and time of a file, as GetFileTime gives them.
  uint32_t DosStamp(const std::string& dosPath) {
    const int handle = sys.dos->Open(dosPath, kOpenRead);
    const auto stamp = static_cast<uint32_t>(sys.dos->GetFileTime(handle));
    sys.dos->Close(handle);
    return stamp;
  }

  const std::string kBase;
  // The final keys of adding runs; the work memory of a real start.
  TestSystem sys{"{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}", {}, "", 640000};
};

}  // namespace bvx::test

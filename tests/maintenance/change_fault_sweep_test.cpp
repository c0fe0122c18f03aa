// Every file operation of a removal run and of a title edit fails in turn,
// one per run, from the first until a run passes without meeting its
// fault: afterwards the database is byte for byte what it was or what the
// run without a fault made (for a removal whose save failed: what removing
// only the other document makes, and the log says the saved one stays)
// once the next start has settled what the failure left, and nothing of
// the change is left beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "archive/change_recovery.h"
#include "maintenance/edit_titles.h"
#include "maintenance/maintenance_fixture.h"
#include "maintenance/remove_texts.h"
#include "platform/cp437.h"
#include "support/locked_change.h"

namespace bvx {
namespace {

namespace fs = std::filesystem;
using test::FileOp;

struct SweepCase {
  const char* name;
  void (*function)(Screen&, System&, DatabaseChange&);
  const char* script;
  // A second complete outcome: the script of a run that makes it, and the
  // log text that must come with it.
  const char* partialScript;
  const char* partialLog;
};

const SweepCase kCases[] = {
    // Documents 0 (saved) and 2 (not saved) go.
    {"Removal", RemoveTexts, "{ENTER}{DOWN}{DOWN}{ENTER}{ESC}jjn{ENTER}{ESC}", "{DOWN}{DOWN}{ENTER}{ESC}jn{ENTER}{ESC}",
     "bleibt in der Textdatenbank"},
    {"TitleEdit", EditTitles, "{DOWN}{ENTER}{CTRL-ENTER}Aaron{ENTER}{ESC}", nullptr, nullptr},
};

class ChangeFaultSweep : public test::MaintenanceFixture, public ::testing::WithParamInterface<SweepCase> {
 protected:
  ChangeFaultSweep() : MaintenanceFixture("C:\\DB\\ARCHIV") {}

  std::map<std::string, std::string> Database() { return test::DirectoryBytes(sys.root + "/DB"); }
  void Restore(const std::map<std::string, std::string>& files) {
    for (const auto& entry : fs::directory_iterator(sys.root)) fs::remove_all(entry);
    for (const auto& [name, bytes] : files) test::WriteHostFile(sys.root + "/DB/" + name, bytes);
  }
  // The whole log area of the last screen.
  test::ScreenRun Run(const std::string& script) {
    return RunScreen(script, [&](Screen& screen) {
      test::LockedChange lock(*sys.dos, kBase);
      if (lock.locked) GetParam().function(screen, *sys.system, lock.change);
    });
  }
  static std::string Log(const test::ScreenRun& run) {
    std::string log;
    for (const auto& dump : run.dumps)
      for (int row = 4; row <= 21; ++row) log += dump.Text(row, 1, 78) + "\n";
    return log;
  }
};

TEST_P(ChangeFaultSweep, EveryFailedOperationLeavesTheDatabaseBeforeOrAfter) {
  const SweepCase& c = GetParam();
  Build({{"A.TXT", "Caesar", 0x00C0, {"gemeinsam anfang\r\n"}},
         {"B.TXT", "Berta", 0x00C0, {"gemeinsam mitte\r\n", "und mehr\r\n"}},
         {"C.TXT", "Anton", 0x00C0, {"gemeinsam schluss\r\n"}},
         {"D.TXT", "Dora", 0x00C0, {"noch einer\r\n"}}});
  const auto before = Database();
  std::map<std::string, std::string> partial;
  if (c.partialScript != nullptr) {
    ASSERT_FALSE(Run(c.partialScript).waiting);
    partial = Database();
    Restore(before);
  }
  sys.faults->ResetCounts();
  ASSERT_FALSE(Run(c.script).waiting);
  const uint64_t operations = sys.faults->Count();
  const auto after = Database();
  ASSERT_NE(after, before);

  uint64_t n = 1;
  for (;; ++n) {
    SCOPED_TRACE("operation " + std::to_string(n) + " of " + std::to_string(operations));
    Restore(before);
    sys.faults->FailAt(FileOp::kAny, n, kDosNotReady);
    // Every question is answered, so the script always ends the function;
    // {DUMP} before each key shows the log wherever the run stops.
    std::string script;
    for (const char* k = c.script; *k != '\0';) {
      const char* end = *k == '{' ? std::strchr(k, '}') + 1 : k + 1;
      script += "{DUMP}" + std::string(k, end);
      k = end;
    }
    const test::ScreenRun run = Run(script + "{ENTER}{ESC}");
    if (!sys.faults->Struck()) break;
    const std::string failed = sys.faults->StruckOperation();
    SCOPED_TRACE("failed: " + failed);
    sys.faults->Clear();

    // The next start settles what the failure left (a journal that could
    // not be deleted, a staged file that could not go).
    RecoverDatabaseDirectory(*sys.dos, kBase);
    const auto files = Database();
    const std::string log = Log(run);
    if (files == after) {
      EXPECT_EQ(test::Violations(*sys.dos, kBase), "");
    } else if (!partial.empty() && files == partial) {
      EXPECT_NE(log.find(c.partialLog), std::string::npos) << log;
    } else {
      EXPECT_EQ(files, before) << log;
    }
    if (HasFailure()) break;
  }
  EXPECT_EQ(n, operations + 1);
  RecordProperty("operations", static_cast<int>(operations));
}

INSTANTIATE_TEST_SUITE_P(Functions, ChangeFaultSweep, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bvx

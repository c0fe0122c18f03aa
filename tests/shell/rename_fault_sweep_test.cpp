// Every file operation of renaming a database fails in turn, one per
// dialogue, until a dialogue passes without meeting its fault: afterwards
// the database has its old name and bytes (and the hint line says it kept
// its name) or every file has the new name and the database is valid.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "archive/database_change.h"
#include "archive/invariants.h"
#include "indexer/add_texts_support.h"
#include "screen/frame.h"
#include "screen/test_system.h"
#include "shell/rename.h"
#include "support/sample_database.h"

namespace bvx {
namespace {

using test::FileOp;
using test::TestSystem;

// The files of the database's directory (C:\DB) with their bytes, each
// name with `from` as its base put under `to`.
std::map<std::string, std::string> Renamed(const std::map<std::string, std::string>& files, const std::string& from,
                                           const std::string& to) {
  std::map<std::string, std::string> out;
  for (const auto& [name, bytes] : files)
    out[name.rfind(from + ".", 0) == 0 ? to + name.substr(from.size()) : name] = bytes;
  return out;
}

TEST(RenameFaultSweep, EveryFailedOperationKeepsOneWholeDatabase) {
  std::map<std::string, std::string> before;
  {
    TestSystem maker("");
    std::vector<uint8_t> work(64000);
    const std::vector<test::SampleDocument> documents = {
        {"BRIEF.TXT", "Ein Brief", 0x00C0, {"Sehr geehrte Frau Meier", "anbei die Unterlagen"}},
        {"NOTIZ.TXT", "Eine Notiz", 0x00C0, {"Termin am Montag"}},
    };
    maker.MakeDir("DB");
    ASSERT_TRUE(test::BuildSampleDatabase(*maker.dos, "C:\\DB\\ARCHIV", documents, work).ok());
    maker.Touch("DB/ARCHIV.$VS", "Hinweis");
    maker.Touch("DB/ANDERE.TXT", "bleibt");
    before = test::DirectoryBytes(maker.root + "/DB");
  }
  const std::map<std::string, std::string> after = Renamed(before, "ARCHIV", "NEU");
  const std::string kept = "Umbenennen nicht möglich, die Datenbank behält ihren Namen";

  uint64_t operations = 0;
  for (uint64_t n = 0;; ++n) {
    SCOPED_TRACE("operation " + std::to_string(n));
    TestSystem t("{CTRL-ENTER}NEU{ENTER}{ESC}");
    t.MakeDir("DB");
    for (const auto& [name, bytes] : before) test::WriteHostFile(t.root + "/DB/" + name, bytes);
    if (n > 0) t.faults->FailAt(FileOp::kAny, n, kDosNotReady);
    DrawMainFrame(t.Scr());
    // As the main menu runs it: under the database's change lock.
    bool locked = false;
    {
      DatabaseChange change(*t.dos, "C:\\DB\\ARCHIV");
      JournalHolder holder;
      locked = change.Lock({}, holder) == DatabaseChange::LockResult::kTaken;
      if (locked) RenameDialogue(t.Scr(), *t.system, change);
    }
    std::map<std::string, std::string> files = test::DirectoryBytes(t.root + "/DB");
    if (n == 0) {
      operations = t.faults->Count();
      ASSERT_EQ(files, after);
      continue;
    }
    if (!t.faults->Struck()) {
      EXPECT_EQ(n, operations + 1);
      break;
    }
    const std::string failed = t.faults->StruckOperation();
    SCOPED_TRACE("failed: " + failed);
    t.faults->Clear();
    // A journal whose delete failed stays for the next start, which finds
    // nothing left to do in it.
    if (failed.rfind("delete ", 0) == 0) {
      const std::string name = failed.substr(failed.find_last_of(" \\") + 1);
      if (name.size() > 4 && name.substr(name.size() - 4) == ".$JR") files.erase(name);
    }
    if (files == after) {
      EXPECT_EQ(test::Violations(*t.dos, "C:\\DB\\NEU"), "");
    } else {
      EXPECT_EQ(files, before);
      if (locked) {
        EXPECT_NE(t.screen.Row(23).find(kept), std::string::npos) << t.screen.Row(23);
      }
    }
    if (HasFailure()) break;
  }
  EXPECT_GT(operations, 10u);
  RecordProperty("operations", static_cast<int>(operations));
}

}  // namespace
}  // namespace bvx

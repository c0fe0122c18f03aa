// The program stopped at every file operation of adding texts (to a new and
// to an existing database), of renaming, of removing documents (some, or
// all of them) and of editing a title, as a crash or a kill would stop it,
// and cut off by a power cut that loses everything not yet synced; then
// started again and run once more. After the start the database is byte for
// byte as before or as after the stopped run, passes the invariant check,
// is listed (or, a new database before, is not there at all), and no file
// of the change is left; the next run adds its text to it.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "archive/change_recovery.h"
#include "archive/database_change.h"
#include "archive/database_open.h"
#include "archive/document_removal.h"
#include "archive/title_edit.h"
#include "indexer/add_texts.h"
#include "indexer/add_texts_support.h"
#include "screen/test_system.h"
#include "shell/rename.h"
#include "support/run_program.h"
#include "support/screen_dump.h"

namespace bvx {
namespace {

using test::CrLf;
using test::FileOp;
using Files = std::map<std::string, std::string>;

// The files of database `name` among `files`.
Files Of(Files files, const std::string& name) {
  std::erase_if(files, [&](const auto& file) { return file.first.rfind(name + ".", 0) != 0; });
  return files;
}

const std::string kBase = "C:\\ARCHIV";

class StopSweep : public ::testing::Test {
 protected:
  StopSweep() : sources_(test::MakeTempDir("stop-src")), sys_("", {{'D', sources_}}) {
    test::WriteHostFile(sources_ + "/BRIEF.TXT", CrLf({"Sehr geehrte Frau Meier,", "anbei die Unterlagen."}));
    test::WriteHostFile(sources_ + "/NOTIZ.TXT", CrLf({"Notiz zum Termin am Montag"}));
    test::WriteHostFile(sources_ + "/ALT.TXT", CrLf({"Ein alter Text aus dem Archiv"}));
    test::WriteHostFile(sources_ + "/DANACH.TXT", CrLf({"Der Text der naechsten Runde"}));
  }

  AddTextsResult Add(const std::string& base, const std::vector<std::string>& names, bool newDatabase) {
    std::vector<std::string> paths;
    for (const auto& name : names) paths.push_back("D:\\" + name);
    test::WriteHostFile(sys_.root + "/$$ZWLIST", test::SelectionFile(paths));
    SilentAddTextsView view('j');
    return AddTexts(*sys_.system, view, AddTextsRequest{base, newDatabase, "Akte"});
  }

  // What a start does before anything is listed or opened: settle the
  // directory's interrupted changes.
  void Start() { RecoverDirectory(*sys_.dos, "C:\\"); }

  bool Listed(const std::string& name) {
    FindBlock block;
    for (int found = sys_.dos->FindFirst("C:\\*.$DN", 0, block); found == 0; found = sys_.dos->FindNext(block))
      if (block.Name() == name + ".$DN") return true;
    return false;
  }

  // Puts the directory back as it was before the stopped run.
  void Restore(const Files& files) const {
    for (const auto& entry : std::filesystem::directory_iterator(sys_.root)) std::filesystem::remove_all(entry);
    for (const auto& [name, bytes] : files) test::WriteHostFile(sys_.root + "/" + name, bytes);
  }

  // Stops `run` before every file operation that changes a file, in turn
  // (in a child process, which ends there without a word), starts again,
  // `check`s, and runs `next`. A stop before any other operation leaves the
  // files as the stop before the next changing one does, so every state a
  // stop at any operation leaves is met; a stop that leaves the files as an
  // earlier one did leads to the same start and next run, which were
  // checked then. Returns the number of changing operations of the run.
  template <typename Run, typename Check, typename Next>
  uint64_t Sweep(const Files& before, Run run, Check check, Next next) {
    return Sweep(before, [this](uint64_t n) { sys_.faults->CrashAt(FileOp::kChange, n); }, run, check, next);
  }

  // The same with the stop `arm` sets for the n-th time.
  template <typename Arm, typename Run, typename Check, typename Next>
  uint64_t Sweep(const Files& before, Arm arm, Run run, Check check, Next next) {
    const auto start = std::chrono::steady_clock::now();
    std::set<Files> stopped;
    uint64_t n = 1;
    for (;; ++n) {
      SCOPED_TRACE("stopped at operation " + std::to_string(n));
      Restore(before);
      const test::ChildEnd end = test::RunInChild([&] {
        arm(n);
        run();
      });
      if (!end.crashed) {
        EXPECT_EQ(end.exitCode, 0);
        break;
      }
      if (!stopped.insert(test::DirectoryBytes(sys_.root)).second) continue;
      if (beforeStart_) beforeStart_();
      Start();
      check();
      if (!HasFailure()) next();
      if (HasFailure()) break;
    }
    RecordProperty("distinct_stops", static_cast<int>(stopped.size()));
    RecordProperty("sweep_ms", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                    std::chrono::steady_clock::now() - start)
                                                    .count()));
    return n - 1;
  }

  // Adding two texts, stopped at each operation (or cut off by a power cut
  // before each sync, when `powerCut`: what was not synced is gone, and the
  // durable state changes only there); the next run adds a third.
  void SweepAdding(bool existing, bool powerCut = false) {
    if (existing) {
      ASSERT_TRUE(Add(kBase, {"ALT.TXT"}, true).added);
    }
    const Files before = test::DirectoryBytes(sys_.root);
    const std::vector<std::string> names = {"BRIEF.TXT", "NOTIZ.TXT"};
    ASSERT_TRUE(Add(kBase, names, !existing).added);
    const Files after = Of(test::DirectoryBytes(sys_.root), "ARCHIV");
    const size_t documentsAfter = test::ReadCatalog(*sys_.dos, kBase).size();
    int befores = 0, afters = 0;
    bool wasAfter = false;

    const auto check = [&] {
          const Files files = Of(test::DirectoryBytes(sys_.root), "ARCHIV");
          wasAfter = files == after;
          if (wasAfter) {
            ++afters;
            EXPECT_EQ(test::Violations(*sys_.dos, kBase), "");
            EXPECT_TRUE(Listed("ARCHIV"));
          } else {
            ++befores;
            EXPECT_EQ(files, Of(before, "ARCHIV")) << "neither before nor after";
            EXPECT_EQ(Listed("ARCHIV"), existing);
          }
        };
    const auto next = [&] {
          ASSERT_TRUE(Add(kBase, {"DANACH.TXT"}, !existing && !wasAfter).added);
          EXPECT_EQ(test::Violations(*sys_.dos, kBase), "");
          EXPECT_EQ(test::ReadCatalog(*sys_.dos, kBase).size(), (wasAfter ? documentsAfter : documentsAfter - 2) + 1);
          EXPECT_TRUE(Listed("ARCHIV"));
        };
    const auto run = [&] { Add(kBase, names, !existing); };
    uint64_t operations = 0;
    if (!powerCut) {
      operations = Sweep(before, run, check, next);
    } else {
      for (const FileOp sync : {FileOp::kSync, FileOp::kSyncDirectory})
        operations += Sweep(before, [&](uint64_t n) { sys_.faults->PowerCutAt(sync, n, sys_.root); }, run, check, next);
    }
    EXPECT_GT(operations, powerCut ? 5u : 40u);
    EXPECT_GT(befores, 0);
    EXPECT_GT(afters, 0);
    RecordProperty("operations", static_cast<int>(operations));
  }

  // A change made by `change` (removing documents, editing a title) under
  // the database's lock, stopped at each operation and cut off before each
  // sync: after the start the database is as before (listed) or as after
  // (listed and valid, or gone when `gone`), and the next run adds a text.
  void SweepChange(const std::function<void(DatabaseChange&)>& change, bool gone) {
    ASSERT_TRUE(Add(kBase, {"ALT.TXT", "BRIEF.TXT", "NOTIZ.TXT"}, true).added);
    test::WriteHostFile(sys_.root + "/ARCHIV.$VS", "Hinweis");
    const Files before = test::DirectoryBytes(sys_.root);
    const auto run = [&] {
      DatabaseChange locked(*sys_.dos, kBase);
      JournalHolder holder;
      if (locked.Lock({}, holder) == DatabaseChange::LockResult::kTaken) change(locked);
    };
    run();
    const Files after = Of(test::DirectoryBytes(sys_.root), "ARCHIV");
    ASSERT_EQ(after.empty(), gone);
    const size_t documentsAfter = test::ReadCatalog(*sys_.dos, kBase).size();
    int befores = 0, afters = 0;
    bool wasAfter = false;
    const auto check = [&] {
      const Files files = Of(test::DirectoryBytes(sys_.root), "ARCHIV");
      wasAfter = files == after;
      if (wasAfter) {
        ++afters;
        if (!gone) {
          EXPECT_EQ(test::Violations(*sys_.dos, kBase), "");
        }
      } else {
        ++befores;
        EXPECT_EQ(files, Of(before, "ARCHIV")) << "neither before nor after";
      }
      EXPECT_EQ(Listed("ARCHIV"), !(gone && wasAfter));
    };
    const auto next = [&] {
      ASSERT_TRUE(Add(kBase, {"DANACH.TXT"}, gone && wasAfter).added);
      EXPECT_EQ(test::Violations(*sys_.dos, kBase), "");
      EXPECT_EQ(test::ReadCatalog(*sys_.dos, kBase).size(), (wasAfter ? documentsAfter : 3) + 1);
    };
    const uint64_t operations = Sweep(before, run, check, next);
    EXPECT_GT(operations, 10u);
    EXPECT_GT(befores, 0);
    EXPECT_GT(afters, 0);
    RecordProperty("operations", static_cast<int>(operations));

    befores = afters = 0;
    for (const FileOp sync : {FileOp::kSync, FileOp::kSyncDirectory})
      Sweep(before, [&](uint64_t n) { sys_.faults->PowerCutAt(sync, n, sys_.root); }, run, check, next);
    EXPECT_GT(befores, 0);
    EXPECT_GT(afters, 0);
  }

  // Renaming the database (its notice file too), stopped at each operation
  // and cut off before each sync: after the start the set is whole under
  // one of the names, and the next run adds a text to it. With
  // `openNewFirst` the new name is opened before the start.
  void SweepRenaming(bool openNewFirst) {
    ASSERT_TRUE(Add(kBase, {"ALT.TXT", "BRIEF.TXT"}, true).added);
    test::WriteHostFile(sys_.root + "/ARCHIV.$VS", "Hinweis");
    const Files before = test::DirectoryBytes(sys_.root);
    Files renamed;
    for (const auto& [name, bytes] : Of(before, "ARCHIV")) renamed["NEU" + name.substr(6)] = bytes;
    auto rename = [&] {
      DatabaseChange change(*sys_.dos, kBase);
      JournalHolder holder;
      if (change.Lock({}, holder) == DatabaseChange::LockResult::kTaken) RenameDatabaseFiles(change, "NEU");
    };
    int opened = 0;
    if (openNewFirst) {
      beforeStart_ = [&] {
        CheckBeforeUse(*sys_.dos, "C:\\NEU");
        const Files now = Of(test::DirectoryBytes(sys_.root), "NEU");
        if (now.empty()) return;
        ++opened;
        EXPECT_EQ(now, renamed) << "the new name holds part of the set";
        EXPECT_TRUE(Of(test::DirectoryBytes(sys_.root), "ARCHIV").empty());
      };
    }
    int befores = 0, afters = 0;
    std::string name;
    const auto check = [&] {
      const Files old = Of(test::DirectoryBytes(sys_.root), "ARCHIV");
      const Files now = Of(test::DirectoryBytes(sys_.root), "NEU");
      if (now.empty()) {
        ++befores;
        EXPECT_EQ(old, Of(before, "ARCHIV"));
        name = "ARCHIV";
      } else {
        ++afters;
        EXPECT_TRUE(old.empty());
        EXPECT_EQ(now, renamed);
        name = "NEU";
      }
      EXPECT_TRUE(Listed(name));
      EXPECT_EQ(test::Violations(*sys_.dos, "C:\\" + name), "");
    };
    const auto next = [&] {
      ASSERT_TRUE(Add("C:\\" + name, {"DANACH.TXT"}, false).added);
      EXPECT_EQ(test::Violations(*sys_.dos, "C:\\" + name), "");
      EXPECT_EQ(test::ReadCatalog(*sys_.dos, "C:\\" + name).size(), 3u);
    };

    const uint64_t operations = Sweep(before, rename, check, next);
    EXPECT_GT(operations, 10u);
    EXPECT_GT(befores, 0);
    EXPECT_GT(afters, 0);
    if (openNewFirst) {
      EXPECT_GT(opened, 0);
    }
    RecordProperty("operations", static_cast<int>(operations));

    // Cut off by a power cut before each sync instead.
    befores = afters = 0;
    for (const FileOp sync : {FileOp::kSync, FileOp::kSyncDirectory})
      Sweep(before, [&](uint64_t n) { sys_.faults->PowerCutAt(sync, n, sys_.root); }, rename, check, next);
    EXPECT_GT(befores, 0);
    EXPECT_GT(afters, 0);
    beforeStart_ = nullptr;
  }

  // Run after a stop, before the start.
  std::function<void()> beforeStart_;
  std::string sources_;
  test::TestSystem sys_;
};

TEST_F(StopSweep, AddingTextsToANewDatabase) { SweepAdding(false); }

TEST_F(StopSweep, AddingTextsToAnExistingDatabase) { SweepAdding(true); }

TEST_F(StopSweep, AddingTextsCutOffByAPowerCut) {
  SweepAdding(false, true);
  Restore({});
  SweepAdding(true, true);
}

TEST_F(StopSweep, Renaming) { SweepRenaming(false); }

// The same, but before any start the renamed database is opened by its new
// name, as a query on the command line does: it finds all of the set under
// that name, or none of it.
TEST_F(StopSweep, RenamingThenOpeningTheNewNameFirst) { SweepRenaming(true); }

TEST_F(StopSweep, RemovingDocuments) {
  SweepChange([&](DatabaseChange& c) {
    RemovalSummary summary;
    const uint16_t removed[] = {1};
    RemoveDocuments(*sys_.dos, sys_.system->work, c, removed, summary);
  }, false);
}

TEST_F(StopSweep, RemovingEveryDocument) {
  SweepChange([&](DatabaseChange& c) {
    RemovalSummary summary;
    const uint16_t removed[] = {0, 1, 2};
    RemoveDocuments(*sys_.dos, sys_.system->work, c, removed, summary);
  }, true);
}

TEST_F(StopSweep, EditingATitle) {
  SweepChange([&](DatabaseChange& c) { SetDocumentTitle(*sys_.dos, sys_.system->work, c, 2, "Aaron"); }, false);
}

// The real program started from the command line on a database whose
// adding run was stopped after its commit point, one new file in its
// place: the query finds the run's documents, and nothing of the change is
// left.
TEST_F(StopSweep, TheCommandLineQueryCompletesAStoppedChange) {
  ASSERT_TRUE(Add(kBase, {"ALT.TXT"}, true).added);
  const test::ChildEnd end = test::RunInChild([&] {
    sys_.faults->CrashAt(FileOp::kReplace, 2);
    Add(kBase, {"BRIEF.TXT", "NOTIZ.TXT"}, false);
  });
  ASSERT_TRUE(end.crashed);
  ASSERT_TRUE(std::filesystem::exists(sys_.root + "/ARCHIV.$JR"));
  test::WriteStandardPrt(sys_.root);
  test::ProgramOptions o;
  o.workDir = sys_.root;
  o.arguments = {"ARCHIV"};
  o.keys = "{F3}{DUMP}";
  o.environment["BVX_DRIVES"] = "C=" + sys_.root;
  const test::ProgramRun run = test::RunBelvox(o);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const test::DumpFile dumps = test::ParseDumps(run.dumps);
  ASSERT_FALSE(dumps.screens.empty());
  EXPECT_EQ(dumps.screens[0].Text(20, 59, 17), "      1 /      3 ");
  for (const auto& [name, bytes] : test::DirectoryBytes(sys_.root)) {
    EXPECT_NE(name, "ARCHIV.$JR");
    EXPECT_NE(name.rfind("ARCHIV.#", 0), 0u) << name;
  }
  EXPECT_EQ(test::Violations(*sys_.dos, kBase), "");
}

}  // namespace
}  // namespace bvx

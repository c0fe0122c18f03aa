// The change protocol on a small file set: a change committed, abandoned,
// stopped at every file operation (then recovered, also with the recovery
// itself stopped at every one of its operations), the lock against a second
// program, a rename, and what a reader trusts beside a change.
#include "archive/database_change.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "archive/change_recovery.h"
#include "archive/database_open.h"
#include "archive/journal_file.h"
#include "indexer/add_texts_support.h"
#include "platform/host_files.h"
#include "support/fault_file_system.h"
#include "support/run_program.h"

namespace bvx {
namespace {

using test::FileOp;
using Files = std::map<std::string, std::string>;

// Drive maps C: and D: to the same host directory, so D:\ARCHIV is this database under another
// name.
const std::string kBase = "C:\\ARCHIV";

// The DOS services over an existing directory, through a fault file system.
struct Drive {
  // The members are built in the order of their declaration, each on the one before: the host
  // files, the faults laid over them, then the DOS services. A fault armed in faults thus strikes
  // whatever goes through dos.
  explicit Drive(const std::string& root) : root(root), host({{'C', root}, {'D', root}}, root) {}
  std::string root;
  platform::HostFiles host;
  test::FaultFileSystem faults{host};
  Dos dos{faults};
};

// Empties the directory first, so a journal or staged file left by a stopped run cannot leak into
// the next one.
void Put(const std::string& root, const Files& files) {
  for (const auto& entry : std::filesystem::directory_iterator(root)) std::filesystem::remove_all(entry.path());
  for (const auto& [name, bytes] : files) test::WriteHostFile(root + "/" + name, bytes);
}

// Appending needs an existing file and starts at its end; otherwise the file is created anew. A
// short write counts as failure.
bool WriteFile(Dos& dos, const std::string& path, const std::string& bytes, bool append) {
  const int h = append ? dos.Open(path, kOpenReadWrite) : dos.Create(path);
  if (h < 0) return false;
  bool ok = !append || dos.Seek(h, 0, kSeekEnd) >= 0;
  ok = ok && dos.Write(h, bytes.data(), static_cast<uint32_t>(bytes.size())) == static_cast<int32_t>(bytes.size());
  // Close comes first in the condition so that the handle is released even when the write failed.
  return dos.Close(h) == 0 && ok;
}

// ANDERE.TXT belongs to no database and must survive everything. The notice is there to be deleted
// by the change. Whole directories are compared with these maps, so a leftover journal or staged
// file fails a test too.
const Files kBefore = {{"ARCHIV.$DC", "catalog"}, {"ARCHIV.$TX", "text"},     {"ARCHIV.$MX", "old table"},
                       {"ARCHIV.$DN", "old order"}, {"ARCHIV.$VS", "notice"}, {"ANDERE.TXT", "stays"}};
const Files kAfter = {{"ARCHIV.$DC", "catalog+record"}, {"ARCHIV.$TX", "text+lines"}, {"ARCHIV.$MX", "new table"},
                      {"ARCHIV.$DN", "new order"}, {"ANDERE.TXT", "stays"}};

// These files grow in place, so undoing a change means cutting them back to their old lengths. The
// targets below are written under staged names and take effect with the commit.
constexpr DbFile kAppended[] = {DbFile::kCatalog, DbFile::kTextStore};
constexpr TargetFile kTargets[] = {{DbFile::kPrefixTable, TargetAction::kReplace},
                                   {DbFile::kNameOrder, TargetAction::kReplace},
                                   {DbFile::kNotice, TargetAction::kDelete}};

// The change from kBefore to kAfter; false when a step failed.
bool MakeChange(DatabaseChange& change, Dos& dos) {
  // Begin has to come before the first append, since the old lengths are what an undo returns to,
  // and Commit after the last staged file is written. The chain ends at the first failure and
  // leaves the change open, neither committed nor abandoned.
  return change.Begin(kAppended, kTargets).ok() && WriteFile(dos, kBase + ".$DC", "+record", true) &&
         WriteFile(dos, kBase + ".$TX", "+lines", true) &&
         WriteFile(dos, change.StagedName(DbFile::kPrefixTable), "new table", false) &&
         WriteFile(dos, change.StagedName(DbFile::kNameOrder), "new order", false) && change.Commit().ok();
}

// There is no Unlock here: the destructor of change gives up the lock and removes the journal.
// Results are ignored because the callers judge by the files left in the directory.
void LockAndChange(Dos& dos) {
  DatabaseChange change(dos, kBase);
  JournalHolder other;
  if (change.Lock({0, "anna"}, other) == DatabaseChange::LockResult::kTaken) MakeChange(change, dos);
}

TEST(DatabaseChange, ACommittedChangeIsWholeAndTheJournalGone) {
  Drive d(test::MakeTempDir("change"));
  Put(d.root, kBefore);
  {
    // The inner scope ends the life of change, and with it the lock, before the directory is
    // compared with kAfter.
    DatabaseChange change(d.dos, kBase);
    JournalHolder other;
    ASSERT_EQ(change.Lock({2, "anna"}, other), DatabaseChange::LockResult::kTaken);
    ASSERT_TRUE(MakeChange(change, d.dos));
    Files locked = kAfter;
    // The journal's bytes are taken from the disk, so this comparison shows just that no other
    // file is left over. What the journal says is checked through ReadJournal below.
    locked["ARCHIV.$JR"] = test::ReadHostFile(d.root + "/ARCHIV.$JR");
    EXPECT_EQ(test::DirectoryBytes(d.root), locked) << "only the holder is left in the journal";
    JournalContents contents;
    ASSERT_EQ(ReadJournal(d.dos, kBase, contents), JournalState::kRead);
    EXPECT_EQ(contents.holder, (JournalHolder{2, "anna"}));
    // With no plan left, a recovery would find nothing to undo or complete.
    EXPECT_FALSE(contents.plan);
  }
  EXPECT_EQ(test::DirectoryBytes(d.root), kAfter);
}

TEST(DatabaseChange, AnAbandonedChangeLeavesEverythingAsBefore) {
  Drive d(test::MakeTempDir("change"));
  // In the new database the files to append to do not exist yet. Abandoning must then remove the
  // catalog again, not cut it back to an old length.
  for (const bool newDatabase : {false, true}) {
    SCOPED_TRACE(newDatabase ? "new database" : "existing database");
    Files before = kBefore;
    if (newDatabase) before = {{"ANDERE.TXT", "stays"}};
    Put(d.root, before);
    DatabaseChange change(d.dos, kBase);
    JournalHolder other;
    ASSERT_EQ(change.Lock({}, other), DatabaseChange::LockResult::kTaken);
    ASSERT_TRUE(change.Begin(kAppended, kTargets).ok());
    ASSERT_TRUE(WriteFile(d.dos, kBase + ".$DC", "+record", newDatabase ? false : true));
    ASSERT_TRUE(WriteFile(d.dos, change.StagedName(DbFile::kPrefixTable), "new table", false));
    EXPECT_TRUE(change.Abandon().ok());
    // The journal exists as long as the lock is held, so the comparison has to wait for this.
    change.Unlock();
    EXPECT_EQ(test::DirectoryBytes(d.root), before);
  }
}

// Stops the program at every file operation of a change, then starts it
// again (the recovery a reader runs), also stopping that recovery at every
// one of its operations (once for each state the change can leave) before
// a last, whole start. The files are always
// exactly as before or exactly as after.
TEST(DatabaseChange, StoppedAtEveryOperationItIsUndoneOrCompleted) {
  const std::string root = test::MakeTempDir("change");
  uint64_t operations = 0, recoveries = 0, befores = 0, afters = 0;
  std::set<Files> states;
  // Runs the change again from the start, stopped one operation later each time, until a run gets
  // through. Were there 12 operations, run 13 would finish and operations would be 12.
  for (uint64_t n = 1;; ++n) {
    SCOPED_TRACE("change stopped at operation " + std::to_string(n));
    Put(root, kBefore);
    // The stop ends the whole process, so it happens in a child. No destructor tidies up there,
    // and the directory is left as the stop found it.
    const test::ChildEnd end = test::RunInChild([&] {
      Drive d(root);
      d.faults.CrashAt(FileOp::kChange, n);
      LockAndChange(d.dos);
    });
    if (!end.crashed) {
      ASSERT_EQ(end.exitCode, 0);
      operations = n - 1;
      EXPECT_EQ(test::DirectoryBytes(root), kAfter);
      break;
    }
    const Files stopped = test::DirectoryBytes(root);
    // A state met before (a stop at an operation that only reads) has been
    // recovered, and its recoveries stopped, already.
    if (!states.insert(stopped).second) continue;
    // Each round starts from the same stopped state and stops the recovery one operation later.
    // The first recovery that gets through ends the loop, after its result has been checked as
    // well.
    for (uint64_t m = 1;; ++m) {
      SCOPED_TRACE("recovery stopped at operation " + std::to_string(m));
      Put(root, stopped);
      const test::ChildEnd again = test::RunInChild([&] {
        Drive d(root);
        d.faults.CrashAt(FileOp::kChange, m);
        RecoverDirectory(d.dos, "C:\\");
      });
      ++recoveries;
      // The last start has no fault set. It must cope with whatever the stopped recovery left,
      // which shows that a recovery can be repeated.
      Drive d(root);
      RecoverDirectory(d.dos, "C:\\");
      const Files files = test::DirectoryBytes(root);
      if (files == kBefore) ++befores;
      else if (files == kAfter) ++afters;
      else ADD_FAILURE() << "neither before nor after";
      if (!again.crashed || HasFailure()) break;
    }
    if (HasFailure()) break;
  }
  // If the faults did not strike, the first run would get through with 0 operations and prove
  // nothing. Both outcomes must occur, so the stops fall on either side of the point from which a
  // change is completed.
  EXPECT_GT(operations, 10u);
  EXPECT_GT(befores, 0u);
  EXPECT_GT(afters, 0u);
  RecordProperty("operations", static_cast<int>(operations));
  RecordProperty("recoveries", static_cast<int>(recoveries));
}

// A power cut at every file operation of a change: what was not synced is
// gone (support/durable_state.h). The syncs come in an order that makes the
// next start find the change undone or completed all the same.
TEST(DatabaseChange, APowerCutAtEveryOperationLeavesItUndoneOrCompleted) {
  const std::string root = test::MakeTempDir("change");
  uint64_t befores = 0, afters = 0, n = 1;
  for (;; ++n) {
    SCOPED_TRACE("power cut at operation " + std::to_string(n));
    Put(root, kBefore);
    const test::ChildEnd end = test::RunInChild([&] {
      Drive d(root);
      // The root is passed because the cut takes back what was not synced there, unlike a plain
      // stop, which keeps every write made so far.
      d.faults.PowerCutAt(FileOp::kAny, n, root);
      LockAndChange(d.dos);
    });
    Drive d(root);
    // Also runs after the round that got through, where it must leave the finished change alone.
    RecoverDirectory(d.dos, "C:\\");
    const Files files = test::DirectoryBytes(root);
    if (files == kBefore) ++befores;
    else if (files == kAfter) ++afters;
    else ADD_FAILURE() << "neither before nor after";
    if (!end.crashed || HasFailure()) break;
  }
  EXPECT_GT(n, 40u);
  EXPECT_GT(befores, 0u);
  EXPECT_GT(afters, 0u);
}

TEST(DatabaseChange, ASecondProgramIsRefusedHoweverItNamesTheDatabase) {
  Drive d(test::MakeTempDir("change"));
  Put(d.root, kBefore);
  DatabaseChange first(d.dos, kBase);
  JournalHolder holder;
  ASSERT_EQ(first.Lock({3, "anna"}, holder), DatabaseChange::LockResult::kTaken);
  // The second name differs in drive letter and case, the third has no directory at all; all three
  // lead to the same files. A refused program learns who holds the lock.
  for (const char* name : {"C:\\ARCHIV", "D:\\archiv", "ARCHIV"}) {
    SCOPED_TRACE(name);
    DatabaseChange second(d.dos, name);
    EXPECT_EQ(second.Lock({5, "otto"}, holder), DatabaseChange::LockResult::kBusy);
    EXPECT_EQ(holder, (JournalHolder{3, "anna"}));
  }
  // The lock goes with the database, not with the name or object that first took it, so the next
  // one may come by way of D:.
  first.Unlock();
  DatabaseChange third(d.dos, "D:\\ARCHIV");
  EXPECT_EQ(third.Lock({5, "otto"}, holder), DatabaseChange::LockResult::kTaken);
}

TEST(DatabaseChange, RenameMovesTheSetAndKeepsTheLock) {
  Drive d(test::MakeTempDir("change"));
  Put(d.root, kBefore);
  DatabaseChange change(d.dos, kBase);
  JournalHolder holder;
  ASSERT_EQ(change.Lock({}, holder), DatabaseChange::LockResult::kTaken);
  // A single file under the new name is enough to refuse it. The refusal leaves the set and the
  // lock as they were, and the next Rename succeeds.
  test::WriteHostFile(d.root + "/TAKEN.$DS", "x");
  EXPECT_EQ(change.Rename("TAKEN"), DatabaseChange::RenameResult::kNameTaken);
  ASSERT_EQ(change.Rename("neu"), DatabaseChange::RenameResult::kRenamed);
  // Base() keeps the spelling passed to Rename, while the files on disk are in capitals, as the
  // map below expects.
  EXPECT_EQ(change.Base(), "C:\\neu");
  DatabaseChange other(d.dos, "C:\\NEU");
  EXPECT_EQ(other.Lock({}, holder), DatabaseChange::LockResult::kBusy);
  change.Unlock();
  Files expected = {{"TAKEN.$DS", "x"}, {"ANDERE.TXT", "stays"}};
  // ARCHIV has six letters, so substr(6) keeps the rest from the dot on: ARCHIV.$DC becomes
  // NEU.$DC.
  for (const auto& [name, bytes] : kBefore)
    if (name.rfind("ARCHIV.", 0) == 0) expected["NEU" + name.substr(6)] = bytes;
  EXPECT_EQ(test::DirectoryBytes(d.root), expected);
}

TEST(DatabaseChange, StoppedRenamesEndUnderOneName) {
  const std::string root = test::MakeTempDir("change");
  Files renamed;
  for (const auto& [name, bytes] : kBefore)
    renamed[name.rfind("ARCHIV.", 0) == 0 ? "NEU" + name.substr(6) : name] = bytes;
  uint64_t n = 1;
  for (;; ++n) {
    SCOPED_TRACE("rename stopped at operation " + std::to_string(n));
    Put(root, kBefore);
    const test::ChildEnd end = test::RunInChild([&] {
      Drive d(root);
      d.faults.CrashAt(FileOp::kAny, n);
      DatabaseChange change(d.dos, kBase);
      JournalHolder holder;
      // The result is not looked at, as the files show which name won. No Unlock is needed when
      // the run gets through; the destructor does it.
      if (change.Lock({}, holder) == DatabaseChange::LockResult::kTaken) change.Rename("NEU");
    });
    Drive d(root);
    RecoverDirectory(d.dos, "C:\\");
    const Files files = test::DirectoryBytes(root);
    // The maps are compared whole, so a set with some files under ARCHIV and others under NEU
    // fails.
    EXPECT_TRUE(files == kBefore || files == renamed);
    if (!end.crashed || HasFailure()) break;
  }
  EXPECT_GT(n, 15u);
}

TEST(ReadSnapshot, TrustsOnlyWhatTheLastChangeCommitted) {
  Drive d(test::MakeTempDir("change"));
  Put(d.root, kBefore);
  DatabaseChange change(d.dos, kBase);
  JournalHolder holder;
  ASSERT_EQ(change.Lock({}, holder), DatabaseChange::LockResult::kTaken);
  ASSERT_TRUE(change.Begin(kAppended, kTargets).ok());
  ASSERT_TRUE(WriteFile(d.dos, kBase + ".$DC", "+record", true));
  {
    ReadSnapshot reader(d.dos, kBase);
    // "catalog" has 7 bytes and "+record" adds 7, so the file is 14 long but only the first 7 are
    // committed. The prefix table is not appended to, and its 9 bytes are trusted in full.
    EXPECT_EQ(reader.Trusted(DbFile::kCatalog, 14), 7u);
    EXPECT_EQ(reader.Trusted(DbFile::kPrefixTable, 9), 9u);
    // While a reader opens its files no change puts new ones in place.
    DosFileLock installing;
    // The reader must be gone before Commit, which needs the directory to put the new files in
    // place; hence the inner scope.
    EXPECT_EQ(installing.TakeDirectoryOf(d.dos, kBase + ".$WX", DosFileLock::Mode::kExclusive, false),
              DosFileLock::Result::kBusy);
  }
  ASSERT_TRUE(change.Commit().ok());
  // A new snapshot taken after the commit trusts all 14 bytes, though the change still holds its
  // lock.
  ReadSnapshot reader(d.dos, kBase);
  EXPECT_EQ(reader.Trusted(DbFile::kCatalog, 14), 14u);
}

}  // namespace
}  // namespace bvx

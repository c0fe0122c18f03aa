// Locks through DOS paths: one database reached by two drive letters, in
// another case and through a relative name meets the same lock.
#include "dos/dos_file_lock.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "dos/dos.h"
#include "platform/host_files.h"
#include "support/run_program.h"

namespace bvx {
namespace {

using Mode = DosFileLock::Mode;
using Result = DosFileLock::Result;

TEST(DosFileLock, TheSameFileUnderEveryName) {
  const std::string root = test::MakeTempDir("doslock");
  // Both drives lead to one host directory, but D is given with a trailing slash, so comparing the
  // host paths as text would not be enough to see that they are the same.
  platform::HostFiles host({{'C', root}, {'D', root + "/"}}, root);
  Dos dos(host);
  DosFileLock holder;
  // The holder keeps its lock to the end of the test. This call also creates the lock file, which
  // the identity checks further down need.
  ASSERT_EQ(holder.Take(dos, "C:\\BRIEFE.$JR", Mode::kExclusive, true, false), Result::kTaken);
  for (const char* name : {"D:\\BRIEFE.$JR", "c:\\briefe.$jr", "BRIEFE.$JR"}) {
    SCOPED_TRACE(name);
    DosFileLock other;
    EXPECT_EQ(other.Take(dos, name, Mode::kExclusive, true, false), Result::kBusy);
  }
  DosFileLock missing;
  // The fourth argument allows creating the file. Without it an absent file is kMissing; with it,
  // the unmapped drive Q still gives kFailed.
  EXPECT_EQ(missing.Take(dos, "C:\\ANDERE.$JR", Mode::kExclusive, false, false), Result::kMissing);
  EXPECT_EQ(missing.Take(dos, "Q:\\ANDERE.$JR", Mode::kExclusive, true, false), Result::kFailed);

  platform::FileIdentity a, b;
  ASSERT_TRUE(IdentityOfDosPath(dos, "C:\\BRIEFE.$JR", a));
  ASSERT_TRUE(IdentityOfDosPath(dos, "d:\\Briefe.$jr", b));
  EXPECT_EQ(a, b);
  EXPECT_FALSE(IdentityOfDosPath(dos, "C:\\ANDERE.$JR", b));
}

TEST(DosFileLock, SameDirectoryEntryHoweverReached) {
  const std::string root = test::MakeTempDir("doslock");
  std::filesystem::create_directories(root + "/ARCHIV");
  // The current directory is ARCHIV, so a bare name, a name on D and C:\ARCHIV all reach the same
  // entry.
  platform::HostFiles host({{'C', root}, {'D', root + "/ARCHIV"}}, root + "/ARCHIV");
  Dos dos(host);
  // The entry need not exist: a database about to be made.
  EXPECT_TRUE(SameDirectoryEntry(dos, "C:\\ARCHIV\\NEU.$DC", "D:\\neu.$dc"));
  EXPECT_TRUE(SameDirectoryEntry(dos, "C:\\ARCHIV\\NEU.$DC", "NEU.$DC"));
  EXPECT_FALSE(SameDirectoryEntry(dos, "C:\\ARCHIV\\NEU.$DC", "C:\\NEU.$DC"));
  EXPECT_FALSE(SameDirectoryEntry(dos, "C:\\ARCHIV\\NEU.$DC", "D:\\ALT.$DC"));
  // Equal text is not enough: the directory FEHLT does not exist, so there is no entry to compare.
  EXPECT_FALSE(SameDirectoryEntry(dos, "C:\\FEHLT\\NEU.$DC", "C:\\FEHLT\\NEU.$DC"));
}

TEST(DosFileLock, TheDirectoryOfADatabase) {
  const std::string root = test::MakeTempDir("doslock");
  platform::HostFiles host({{'C', root}, {'D', root}}, root);
  Dos dos(host);
  DosFileLock installing, reading;
  // The lock belongs to the directory, not to the named file, so NEU and ALT exclude each other
  // although their names differ and they are reached through different drives.
  ASSERT_EQ(installing.TakeDirectoryOf(dos, "C:\\NEU.$WX", Mode::kExclusive, false), Result::kTaken);
  EXPECT_EQ(reading.TakeDirectoryOf(dos, "D:\\ALT.$WX", Mode::kShared, false), Result::kBusy);
  // The shared lock can be taken only after the exclusive one is given up.
  installing.Release();
  EXPECT_EQ(reading.TakeDirectoryOf(dos, "D:\\ALT.$WX", Mode::kShared, false), Result::kTaken);
}

}  // namespace
}  // namespace bvx

// Locks on host files: which modes exclude each other, a missing file, a
// holder that deletes its file, and one file reached by two names.
#include "platform/file_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/run_program.h"

namespace bvx::platform {
namespace {

using Mode = FileLock::Mode;
using Result = FileLock::Result;

TEST(FileLock, ExclusiveKeepsEveryOtherHolderOut) {
  const std::string path = test::MakeTempDir("lock") + "/A.$JR";
  // Only two shared holders go together; a pair with an exclusive lock in it is refused, whichever
  // came first.
  const struct {
    Mode first, second;
    Result expected;
  } cases[] = {
      {Mode::kExclusive, Mode::kExclusive, Result::kBusy},
      {Mode::kExclusive, Mode::kShared, Result::kBusy},
      {Mode::kShared, Mode::kExclusive, Result::kBusy},
      {Mode::kShared, Mode::kShared, Result::kTaken},
  };
  for (const auto& c : cases) {
    // Both holders live in one process, so the lock must belong to the FileLock object. A lock
    // owned by the process, as with classic POSIX fcntl locks, would let the second one through.
    FileLock a, b;
    ASSERT_EQ(a.Take(path, c.first, true, false), Result::kTaken);
    EXPECT_EQ(b.Take(path, c.second, true, false), c.expected);
    EXPECT_EQ(b.Held(), c.expected == Result::kTaken);
    a.Release();
    // In the busy cases b holds nothing, so Release has to accept that too.
    b.Release();
    FileLock again;
    // Creation is off here, so this also shows that Release leaves the file in place; otherwise
    // the answer would be kMissing.
    EXPECT_EQ(again.Take(path, Mode::kExclusive, false, false), Result::kTaken) << "a released lock is free";
  }
}

TEST(FileLock, CreatesOnlyWhenAsked) {
  const std::string dir = test::MakeTempDir("lock");
  FileLock lock;
  EXPECT_EQ(lock.Take(dir + "/B.$JR", Mode::kExclusive, false, false), Result::kMissing);
  EXPECT_FALSE(std::filesystem::exists(dir + "/B.$JR"));
  EXPECT_EQ(lock.Take(dir + "/B.$JR", Mode::kExclusive, true, false), Result::kTaken);
  EXPECT_EQ(std::filesystem::file_size(dir + "/B.$JR"), 0u);
  // A missing directory is kFailed, not kMissing, since creating the file was asked for and could
  // not be done.
  EXPECT_EQ(lock.Take(dir + "/fehlt/B.$JR", Mode::kExclusive, true, false), Result::kFailed);
}

TEST(FileLock, AFileItsHolderDeletedIsNotTheLockAnyMore) {
  const std::string path = test::MakeTempDir("lock") + "/C.$JR";
  FileLock holder;
  ASSERT_EQ(holder.Take(path, Mode::kExclusive, true, false), Result::kTaken);
  // Takes away the name only: the holder keeps its lock on the file that no longer has one.
  holder.RemoveFile();
  EXPECT_FALSE(std::filesystem::exists(path));
  // The name is free again: a new file, and its lock, while the old holder
  // still holds the deleted one.
  FileLock next;
  EXPECT_EQ(next.Take(path, Mode::kExclusive, true, false), Result::kTaken);
  EXPECT_TRUE(holder.Held());
}

TEST(FileLock, OneFileThroughTwoNamesAndADirectory) {
  const std::string dir = test::MakeTempDir("lock");
  std::filesystem::create_directory(dir + "/real");
  std::filesystem::create_directory_symlink(dir + "/real", dir + "/link");
  // The file has to exist beforehand, because the Take calls below do not create it.
  std::ofstream(dir + "/real/D.$JR").put('x');
  FileLock a, b;
  ASSERT_EQ(a.Take(dir + "/real/D.$JR", Mode::kExclusive, false, false), Result::kTaken);
  // The path differs but the file is the same, so the lock must go by the file and not by the
  // spelling of its path.
  EXPECT_EQ(b.Take(dir + "/link/D.$JR", Mode::kExclusive, false, false), Result::kBusy);

  // An identity is taken after following symbolic links, which makes the two routes compare equal.
  FileIdentity viaReal, viaLink, other;
  ASSERT_TRUE(IdentityOf(dir + "/real/D.$JR", viaReal));
  ASSERT_TRUE(IdentityOf(dir + "/link/D.$JR", viaLink));
  EXPECT_EQ(viaReal, viaLink);
  ASSERT_TRUE(IdentityOf(dir + "/real", other));
  EXPECT_NE(viaReal, other);
  EXPECT_FALSE(IdentityOf(dir + "/fehlt", other));

  // Directories can be locked as well, under the same rules. The exclusive lock that a still holds
  // on a file inside does not stand in the way of a shared lock on the directory.
  FileLock shared1, shared2, exclusive;
  ASSERT_EQ(shared1.Take(dir + "/real", Mode::kShared, false, false), Result::kTaken);
  EXPECT_EQ(shared2.Take(dir + "/link", Mode::kShared, false, false), Result::kTaken);
  EXPECT_EQ(exclusive.Take(dir + "/link", Mode::kExclusive, false, false), Result::kBusy);
}

}  // namespace
}  // namespace bvx::platform

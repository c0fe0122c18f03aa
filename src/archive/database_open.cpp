/*
 * Gives a reader a consistent view of database files that a change may be extending. The check
 * opens the files that exist under the shared lock, measures them, cuts the lengths to what the
 * snapshot trusts, and releases the lock before the damage search, which then runs on handles
 * already open.
 */
#include "archive/database_open.h"

#include "archive/change_recovery.h"
#include "archive/file_stream.h"
#include "archive/journal_file.h"
#include "dos/dos.h"

namespace bvx {

ReadSnapshot::ReadSnapshot(Dos& dos, std::string_view base) : dos_(dos), base_(base) {
  RecoverDatabaseDirectory(dos_, base_);
  installing_.TakeDirectoryOf(dos_, JournalFileName(base_), DosFileLock::Mode::kShared, true);
}

uint32_t ReadSnapshot::Trusted(DbFile file, uint32_t size) {
  if (!journalRead_) {
    journalRead_ = true;
    JournalContents contents;
    // A change that has not committed: what it appended is not the
    // database's yet. (One that committed has installed its files before
    // the shared lock was given.)
    if (ReadJournal(dos_, base_, contents) == JournalState::kRead && contents.plan && !contents.committed) {
      // A file the change itself created has no trusted bytes, hence 0. With a recorded length of
      // 1000, a measured 1400 becomes 1000, while 800 stays 800.
      for (const AppendedFile& appended : contents.plan->appended)
        limit_[static_cast<size_t>(appended.file)] = appended.existed ? appended.length : 0;
    }
  }
  const auto& limit = limit_[static_cast<size_t>(file)];
  return limit && *limit < size ? *limit : size;
}

DamageFinding CheckBeforeUse(Dos& dos, std::string_view base) {
  ReadSnapshot snapshot(dos, base);
  OpenDatabaseFiles files;
  for (const DbFile file : kRenameOrder) {
    const int handle = dos.Open(DatabaseFileName(base, file), kOpenRead);
    if (handle < 0) continue;
    const int64_t size = FileSizeOf(dos, handle);
    files.handle[static_cast<size_t>(file)] = handle;
    files.length[static_cast<size_t>(file)] = size < 0 ? 0 : static_cast<uint32_t>(size);
  }
  // Asked only after the files are measured, because the first call reads the journal; a change
  // that starts appending later cannot lengthen sizes already taken.
  for (const DbFile file : kRenameOrder) {
    uint32_t& length = files.length[static_cast<size_t>(file)];
    length = snapshot.Trusted(file, length);
  }
  snapshot.Release();
  const DamageFinding finding = FindDamage(dos, files);
  for (const int handle : files.handle)
    if (handle >= 0) dos.Close(handle);
  return finding;
}

}  // namespace bvx

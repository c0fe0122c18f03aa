// A file system for tests that passes every operation to a real one and
// can make it go wrong on purpose: fail the n-th operation of a kind (or of
// any kind) with a DOS error code, cut a write short as a full disk does,
// cap the size of files or the space of a directory, or end the process at
// the n-th operation as a crash would, leaving the files exactly as they
// are on disk. It counts the operations, so a test can first measure how
// many a run does and then fail each of them in turn. The drive and path
// queries (HasDrive, ResolvePath, ...) pass through uncounted. Syncs are
// counted and can fail, but do not wait for the disk: a test stops a
// process, it does not cut the power, so the files it leaves are the same.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "support/durable_state.h"

namespace bvx::test {

// The operations that are counted and can be made to fail.
enum class FileOp {
  kCreate,
  kOpen,
  kClose,
  kRead,
  kWrite,
  kSeek,
  kTruncate,
  kSync,
  kSyncDirectory,
  kGetFileInfo,
  kSetFileTime,
  kDelete,
  kRename,
  kReplace,
  kFindFirst,
  kFindNext,
  // Every kind that changes the files: create, write, truncate, set file
  // time, delete, rename, replace. A process stopped before any other
  // operation leaves the files as one stopped before the next of these.
  kChange,
  kAny,  // every kind above together
};
inline constexpr size_t kFileOpKinds = static_cast<size_t>(FileOp::kAny) + 1;

const char* FileOpName(FileOp op);  // "write", "any", ...
bool Changes(FileOp op);            // one of the kinds kChange counts

// The exit code of a process that CrashAt ended.
inline constexpr int kCrashExitCode = 86;

class FaultFileSystem final : public platform::FileSystem {
 public:
  explicit FaultFileSystem(platform::FileSystem& real) : real_(real) {}

  // Operations of `op` run (or refused by a fault) since construction or
  // the last ResetCounts.
  uint64_t Count(FileOp op = FileOp::kAny) const { return counts_[static_cast<size_t>(op)]; }
  void ResetCounts() { counts_.fill(0); }

  // The n-th operation of `op` from now on (1: the next one) does nothing
  // and fails with `dosCode`; once. A failed Close still releases the handle,
  // as the host does.
  void FailAt(FileOp op, uint64_t n, int dosCode);
  // The n-th write from now on stores only its first `keep` bytes and
  // returns that count, as a write to a full disk does; once.
  void ShortWriteAt(uint64_t n, uint32_t keep = 0);
  // From now on the n-th operation of `op` ends the process with
  // _exit(kCrashExitCode) before it runs: no destructor, no clean-up, the
  // files stay as they are. Use it in a child process (RunInChild).
  void CrashAt(FileOp op, uint64_t n);
  // As CrashAt, but the process ends as in a power cut: the files in
  // `hostDir` lose what was not synced (support/durable_state.h), counted
  // from now, when everything there is taken as on the medium.
  void PowerCutAt(FileOp op, uint64_t n, const std::string& hostDir);
  // Reads of a file opened by a DOS path ending in `pathEnd` that reach
  // beyond `offset` fail with `dosCode` from the second such read on: a part
  // of the disk that became unreadable after a reader's checks at open had
  // read it.
  void FailLaterReadsOf(std::string pathEnd, uint32_t offset, int dosCode);
  // No file grows beyond `bytes` through a write: one across the limit
  // stores the part below it and returns that short count.
  void LimitFileSize(uint64_t bytes);
  // The regular files directly in `hostDir` together hold at most `bytes`:
  // a write to a file there that would need more stores what still fits.
  // Freed space (a delete, a truncate) can be written again, as on a disk.
  void LimitDiskSpace(std::string hostDir, uint64_t bytes);
  // Removes every fault and limit.
  void Clear();

  // True when an armed FailAt or ShortWriteAt has struck since it was armed.
  bool Struck() const { return struck_; }
  // The operation it struck, for messages: "open D:\BRIEF.TXT", "write to
  // /tmp/x/ARCHIV.$TX".
  const std::string& StruckOperation() const { return struckOperation_; }

  int Create(std::string_view dosPath) override;
  int Open(std::string_view dosPath, int mode) override;
  int Close(int handle) override;
  int32_t Read(int handle, void* buffer, uint32_t count) override;
  int32_t Write(int handle, const void* buffer, uint32_t count) override;
  int32_t Seek(int handle, int32_t offset, int origin) override;
  int Truncate(int handle) override;
  int Sync(int handle) override;
  int SyncDirectory(std::string_view dosPath) override;
  int GetFileInfo(int handle, platform::DosDateTime& stamp, uint32_t& size) override;
  int SetFileTime(int handle, platform::DosDateTime stamp) override;
  int Delete(std::string_view dosPath) override;
  int Rename(std::string_view from, std::string_view to) override;
  int Replace(std::string_view from, std::string_view to) override;
  // Counted and failed as the calls without "Exact" (ExistsExact as an open).
  int CreateExact(std::string_view dosPath) override;
  int OpenExact(std::string_view dosPath, int mode) override;
  int DeleteExact(std::string_view dosPath) override;
  int ExistsExact(std::string_view dosPath) override;
  int FindFirst(std::string_view pattern, uint8_t attributeMask, uint32_t& searchId,
                platform::FindEntry& entry) override;
  int FindNext(uint32_t searchId, platform::FindEntry& entry) override;

  bool HasDrive(char letter) const override { return real_.HasDrive(letter); }
  int CurrentDrive() const override { return real_.CurrentDrive(); }
  std::string CurrentDirectory() const override { return real_.CurrentDirectory(); }
  int SelectDrive(int drive) override { return real_.SelectDrive(drive); }
  int ResolvePath(std::string_view dosPath, bool mustExist, std::string& hostPath) override {
    return real_.ResolvePath(dosPath, mustExist, hostPath);
  }
  int ResolveExact(std::string_view dosPath, std::string& hostPath) override {
    return real_.ResolveExact(dosPath, hostPath);
  }
  bool PathTooLong() const override { return real_.PathTooLong(); }
  std::string SettledStamp(int handle) override { return real_.SettledStamp(handle); }
  bool PassedBefore(std::string_view key) override { return real_.PassedBefore(key); }
  void RecordPassed(std::string_view key) override { real_.RecordPassed(key); }
  // What the real one says, and no more than a LimitDiskSpace leaves there.
  int64_t FreeSpace(std::string_view dosPath) override;

 private:
  struct Trigger {
    FileOp op = FileOp::kAny;
    uint64_t at = 0;  // the value of the op's count that strikes
  };

  // Counts one operation of `op`: 0, or the negative DOS code of a fault
  // that makes it fail. A crash armed for it ends the process here.
  int Step(FileOp op, std::string_view target);
  std::string HandleTarget(int handle) const;
  bool Hits(const std::optional<Trigger>& trigger, FileOp op) const;
  // How many of `count` bytes at the handle's position fit under the limits.
  uint32_t Room(int handle, uint32_t count);
  int Opened(int handle, std::string_view dosPath);

  platform::FileSystem& real_;
  std::array<uint64_t, kFileOpKinds> counts_{};
  std::optional<Trigger> fail_;
  int failCode_ = 0;
  std::optional<Trigger> shortWrite_;
  uint32_t shortKeep_ = 0;
  std::optional<Trigger> crash_;
  std::optional<Trigger> powerCut_;
  std::optional<DurableState> durable_;
  std::optional<uint64_t> fileLimit_;
  std::string unreadablePathEnd_;
  uint32_t unreadableFrom_ = 0;
  int unreadableCode_ = 0;
  bool unreadableReadOnce_ = false;
  std::string spaceDir_;
  uint64_t spaceLimit_ = 0;
  struct OpenFile {
    std::string dosPath;   // as opened
    std::string hostPath;  // only while a disk space is limited
  };
  std::map<int, OpenFile> open_;
  bool struck_ = false;
  std::string struckOperation_;
};

// What became of a child process that RunInChild started.
struct ChildEnd {
  bool crashed = false;  // ended by CrashAt
  int exitCode = -1;     // its exit code, -1 when a signal ended it
};

// Runs `body` in a forked child that ends with _exit(0) after it, and
// waits for it. The parent then sees the files as the child left them.
ChildEnd RunInChild(const std::function<void()>& body);

}  // namespace bvx::test

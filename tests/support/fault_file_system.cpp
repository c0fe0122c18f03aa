/*
 * Passes DOS file calls on to a real file system and makes chosen ones fail, fall short or end the
 * process. The calls that go through Step are counted there by kind before anything is done, and
 * the triggers set by FailAt, CrashAt and the like are compared with these counts. Opened
 * remembers the paths behind each handle, which the space limit, the unreadable range and the sync
 * model need later. Crashes end the process for good, so a test runs them through RunInChild.
 */
#include "support/fault_file_system.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/dos_codes.h"

namespace bvx::test {

namespace {

// Indexed by the value of FileOp, so the order must be that of the enumeration, with the two
// collective kinds "change" and "any" included.
constexpr const char* kOpNames[kFileOpKinds] = {
    "create", "open",   "close",  "read",    "write",      "seek",      "truncate", "sync", "sync directory",
    "get file info", "set file time", "delete", "rename", "replace", "find first", "find next", "change", "any",
};

// Directories are compared as text further down, so both sides must first be brought to the same
// form. If that fails the path is used as given.
std::string SameDirectoryForm(const std::string& path) {
  std::error_code error;
  std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
  return error ? path : canonical.string();
}

uint64_t BytesIn(const std::string& dir) {
  uint64_t total = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error))
    if (entry.is_regular_file(error)) total += entry.file_size(error);
  return total;
}

}  // namespace

// The operations that also count as kChange. Syncs are not among them, so a test that wants to
// stop at a sync has to name that kind or kAny.
bool Changes(FileOp op) {
  switch (op) {
    case FileOp::kCreate: case FileOp::kWrite: case FileOp::kTruncate: case FileOp::kSetFileTime:
    case FileOp::kDelete: case FileOp::kRename: case FileOp::kReplace: return true;
    default: return false;
  }
}

const char* FileOpName(FileOp op) { return kOpNames[static_cast<size_t>(op)]; }

void FaultFileSystem::FailAt(FileOp op, uint64_t n, int dosCode) {
  // n counts from now: with four such operations already done, n = 1 gives 5, and the next one
  // brings the count to 5 and strikes. With n = 0 the trigger would never strike, as the count has
  // already reached that number.
  fail_ = Trigger{op, Count(op) + n};
  failCode_ = dosCode;
  struck_ = false;
}

void FaultFileSystem::ShortWriteAt(uint64_t n, uint32_t keep) {
  shortWrite_ = Trigger{FileOp::kWrite, Count(FileOp::kWrite) + n};
  shortKeep_ = keep;
  struck_ = false;
}

void FaultFileSystem::CrashAt(FileOp op, uint64_t n) { crash_ = Trigger{op, Count(op) + n}; }

void FaultFileSystem::PowerCutAt(FileOp op, uint64_t n, const std::string& hostDir) {
  powerCut_ = Trigger{op, Count(op) + n};
  // Takes the present contents of the directory as being on the medium. Only syncs after this call
  // are recorded, so the directory must be in its starting state by now.
  durable_.emplace(hostDir);
}

void FaultFileSystem::LimitFileSize(uint64_t bytes) { fileLimit_ = bytes; }

void FaultFileSystem::FailLaterReadsOf(std::string pathEnd, uint32_t offset, int dosCode) {
  unreadablePathEnd_ = std::move(pathEnd);
  unreadableFrom_ = offset;
  unreadableCode_ = dosCode;
  // The first read that reaches the range still succeeds; the later ones fail.
  unreadableReadOnce_ = false;
}

void FaultFileSystem::LimitDiskSpace(std::string hostDir, uint64_t bytes) {
  spaceDir_ = SameDirectoryForm(hostDir);
  spaceLimit_ = bytes;
}

// Lifts the triggers and limits but leaves the counts running, which does no harm because new
// triggers are set relative to them.
void FaultFileSystem::Clear() {
  fail_.reset();
  shortWrite_.reset();
  crash_.reset();
  powerCut_.reset();
  durable_.reset();
  struckOperation_.clear();
  fileLimit_.reset();
  unreadablePathEnd_.clear();
  spaceDir_.clear();
  struck_ = false;
}

bool FaultFileSystem::Hits(const std::optional<Trigger>& trigger, FileOp op) const {
  // A trigger on a collective kind is compared with the collective count: CrashAt(kChange, 2)
  // passes over opens, reads and closes and strikes at the second changing operation.
  return trigger &&
         (trigger->op == FileOp::kAny || trigger->op == op || (trigger->op == FileOp::kChange && Changes(op))) &&
         Count(trigger->op) == trigger->at;
}

std::string FaultFileSystem::HandleTarget(int handle) const {
  const auto file = open_.find(handle);
  return file != open_.end() ? file->second.dosPath : "handle " + std::to_string(handle);
}

int FaultFileSystem::Step(FileOp op, std::string_view target) {
  // Counting comes before the comparison, and the comparison before the real call, so an operation
  // that is struck has not been carried out.
  ++counts_[static_cast<size_t>(op)];
  ++counts_[static_cast<size_t>(FileOp::kAny)];
  if (Changes(op)) ++counts_[static_cast<size_t>(FileOp::kChange)];
  // _exit runs no destructors and flushes no stream buffers, so nothing is tidied up on the way
  // out, as in a real crash.
  if (Hits(crash_, op)) _exit(kCrashExitCode);
  if (Hits(powerCut_, op)) {
    durable_->Cut();
    _exit(kCrashExitCode);
  }
  if (Hits(fail_, op)) {
    // The failure strikes once; a repeated attempt goes through to the real file system.
    fail_.reset();
    struck_ = true;
    struckOperation_ = std::string(FileOpName(op)) + " " + std::string(target);
    return -failCode_;
  }
  return 0;
}

int FaultFileSystem::Opened(int handle, std::string_view dosPath) {
  if (handle < 0) return handle;
  OpenFile& file = open_[handle];
  file.dosPath = dosPath;
  file.hostPath.clear();
  // The host path is found only while a space limit is set. LimitDiskSpace must therefore come
  // before the files are opened: a handle opened earlier has no host path and Room does not apply
  // the limit to it.
  if (std::string hostPath; !spaceDir_.empty() && real_.ResolvePath(dosPath, true, hostPath) == 0)
    file.hostPath = SameDirectoryForm(hostPath);
  return handle;
}

// How many of `count` bytes may be written at the current position under the two limits. The
// smaller limit wins, and without one the whole count is allowed.
uint32_t FaultFileSystem::Room(int handle, uint32_t count) {
  const auto file = open_.find(handle);
  const bool inSpace = !spaceDir_.empty() && file != open_.end() && !file->second.hostPath.empty() &&
                       std::filesystem::path(file->second.hostPath).parent_path() == spaceDir_;
  if (!fileLimit_ && !inSpace) return count;
  const int32_t position = real_.Seek(handle, 0, 1);
  if (position < 0) return count;  // the real write reports the bad handle
  const uint64_t at = static_cast<uint64_t>(position);
  uint64_t room = count;
  // With a limit of 100 and the position at 90, a write of 20 bytes gets 10; at or beyond the
  // limit it gets none.
  if (fileLimit_) room = std::min(room, *fileLimit_ > at ? *fileLimit_ - at : 0);
  if (inSpace) {
    std::error_code error;
    const uint64_t size = std::filesystem::file_size(file->second.hostPath, error);
    const uint64_t used = BytesIn(spaceDir_);
    const uint64_t free = spaceLimit_ > used ? spaceLimit_ - used : 0;
    const uint64_t inside = size > at ? size - at : 0;  // overwritten without growing
    // With a file of 50 bytes, the position at 40 and 5 bytes free, 10 bytes overwrite old ones
    // and 5 more extend the file, so 15 fit.
    room = std::min(room, inside + free);
  }
  return static_cast<uint32_t>(room);
}

int64_t FaultFileSystem::FreeSpace(std::string_view dosPath) {
  const int64_t real = real_.FreeSpace(dosPath);
  std::string hostPath;
  if (real < 0 || spaceDir_.empty() || real_.ResolvePath(dosPath, false, hostPath) != 0 ||
      std::filesystem::path(SameDirectoryForm(hostPath)).parent_path() != spaceDir_)
    return real;
  const uint64_t used = BytesIn(spaceDir_);
  // The limit can only lower the real figure, and a directory already over it reports 0, not a
  // negative number.
  return std::min<int64_t>(real, spaceLimit_ > used ? static_cast<int64_t>(spaceLimit_ - used) : 0);
}

int FaultFileSystem::Create(std::string_view dosPath) {
  if (int r = Step(FileOp::kCreate, dosPath); r < 0) return r;
  return Opened(real_.Create(dosPath), dosPath);
}

int FaultFileSystem::Open(std::string_view dosPath, int mode) {
  if (int r = Step(FileOp::kOpen, dosPath); r < 0) return r;
  return Opened(real_.Open(dosPath, mode), dosPath);
}

int FaultFileSystem::CreateExact(std::string_view dosPath) {
  if (int r = Step(FileOp::kCreate, dosPath); r < 0) return r;
  return Opened(real_.CreateExact(dosPath), dosPath);
}

int FaultFileSystem::OpenExact(std::string_view dosPath, int mode) {
  if (int r = Step(FileOp::kOpen, dosPath); r < 0) return r;
  return Opened(real_.OpenExact(dosPath, mode), dosPath);
}

int FaultFileSystem::ExistsExact(std::string_view dosPath) {
  if (int r = Step(FileOp::kOpen, dosPath); r < 0) return r;
  return real_.ExistsExact(dosPath);
}

int FaultFileSystem::DeleteExact(std::string_view dosPath) {
  if (int r = Step(FileOp::kDelete, dosPath); r < 0) return r;
  return real_.DeleteExact(dosPath);
}

int FaultFileSystem::Close(int handle) {
  // The name is looked up before the handle is forgotten. An injected failure is reported only
  // after the real close, so the handle does not stay open.
  const int fault = Step(FileOp::kClose, HandleTarget(handle));
  open_.erase(handle);
  const int r = real_.Close(handle);
  return fault < 0 ? fault : r;
}

int32_t FaultFileSystem::Read(int handle, void* buffer, uint32_t count) {
  if (int r = Step(FileOp::kRead, HandleTarget(handle)); r < 0) return r;
  const std::string target = HandleTarget(handle);
  const std::string& end = unreadablePathEnd_;
  if (!end.empty() && target.size() >= end.size() && target.compare(target.size() - end.size(), end.size(), end) == 0) {
    const int32_t position = real_.Seek(handle, 0, 1);
    // True when the read touches the byte at unreadableFrom_ or one behind it. With the range
    // starting at 100, 10 bytes from position 90 pass and 11 do not. The sum is taken in 64 bits
    // so that a large count cannot wrap.
    if (position >= 0 && uint64_t{static_cast<uint32_t>(position)} + count > unreadableFrom_) {
      if (unreadableReadOnce_) return -unreadableCode_;
      unreadableReadOnce_ = true;
    }
  }
  return real_.Read(handle, buffer, count);
}

int32_t FaultFileSystem::Write(int handle, const void* buffer, uint32_t count) {
  if (int r = Step(FileOp::kWrite, HandleTarget(handle)); r < 0) return r;
  uint32_t room = Room(handle, count);
  if (Hits(shortWrite_, FileOp::kWrite)) {
    shortWrite_.reset();
    struck_ = true;
    struckOperation_ = "write to " + HandleTarget(handle);
    // A short write is no error: the caller gets a count smaller than it asked for and has to
    // compare the two.
    room = std::min(room, shortKeep_);
  }
  // Answered here, because in DOS a write of length zero sets the end of the file at the current
  // position and would cut the file instead of writing nothing.
  if (room == 0 && count > 0) return 0;
  return real_.Write(handle, buffer, room);
}

int32_t FaultFileSystem::Seek(int handle, int32_t offset, int origin) {
  if (int r = Step(FileOp::kSeek, HandleTarget(handle)); r < 0) return r;
  return real_.Seek(handle, offset, origin);
}

int FaultFileSystem::Truncate(int handle) {
  if (int r = Step(FileOp::kTruncate, HandleTarget(handle)); r < 0) return r;
  return real_.Truncate(handle);
}

int FaultFileSystem::Sync(int handle) {
  if (int r = Step(FileOp::kSync, HandleTarget(handle)); r < 0) return r;
  const auto file = open_.find(handle);
  if (file == open_.end()) return -platform::dos_error::kInvalidHandle;
  // The sync is only noted in the model, after Step, so a sync that is made to fail leaves the
  // bytes unsynced. The real file system is not asked to sync.
  if (std::string hostPath; durable_ && real_.ResolvePath(file->second.dosPath, true, hostPath) == 0)
    durable_->Synced(hostPath);
  return 0;
}

int FaultFileSystem::SyncDirectory(std::string_view dosPath) {
  if (int r = Step(FileOp::kSyncDirectory, dosPath); r < 0) return r;
  if (std::string hostPath; durable_ && real_.ResolvePath(dosPath, false, hostPath) == 0)
    durable_->DirectorySynced(hostPath);
  return 0;
}

int FaultFileSystem::GetFileInfo(int handle, platform::DosDateTime& stamp, uint32_t& size) {
  if (int r = Step(FileOp::kGetFileInfo, HandleTarget(handle)); r < 0) return r;
  return real_.GetFileInfo(handle, stamp, size);
}

int FaultFileSystem::SetFileTime(int handle, platform::DosDateTime stamp) {
  if (int r = Step(FileOp::kSetFileTime, HandleTarget(handle)); r < 0) return r;
  return real_.SetFileTime(handle, stamp);
}

int FaultFileSystem::Delete(std::string_view dosPath) {
  if (int r = Step(FileOp::kDelete, dosPath); r < 0) return r;
  return real_.Delete(dosPath);
}

int FaultFileSystem::Rename(std::string_view from, std::string_view to) {
  if (int r = Step(FileOp::kRename, std::string(from) + " to " + std::string(to)); r < 0) return r;
  return real_.Rename(from, to);
}

int FaultFileSystem::Replace(std::string_view from, std::string_view to) {
  if (int r = Step(FileOp::kReplace, std::string(from) + " to " + std::string(to)); r < 0) return r;
  return real_.Replace(from, to);
}

int FaultFileSystem::FindFirst(std::string_view pattern, uint8_t attributeMask, uint32_t& searchId,
                               platform::FindEntry& entry) {
  if (int r = Step(FileOp::kFindFirst, pattern); r < 0) return r;
  return real_.FindFirst(pattern, attributeMask, searchId, entry);
}

int FaultFileSystem::FindNext(uint32_t searchId, platform::FindEntry& entry) {
  if (int r = Step(FileOp::kFindNext, "search " + std::to_string(searchId)); r < 0) return r;
  return real_.FindNext(searchId, entry);
}

ChildEnd RunInChild(const std::function<void()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    body();
    // Ends the child here; otherwise it would return into the test program and run the remaining
    // tests a second time. What the body changes in memory stays in the child, and the parent sees
    // only its files and exit code.
    _exit(0);
  }
  ChildEnd end;
  int status = 0;
  // If the fork or the wait fails, or a signal ended the child, the result keeps its default
  // values.
  if (child < 0 || waitpid(child, &status, 0) != child) return end;
  if (WIFEXITED(status)) {
    end.exitCode = WEXITSTATUS(status);
    end.crashed = end.exitCode == kCrashExitCode;
  }
  return end;
}

}  // namespace bvx::test

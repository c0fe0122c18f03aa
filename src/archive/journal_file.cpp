/*
 * Reads, creates and extends a database's journal file through the DOS services, leaving the
 * meaning of its bytes to the journal codec. Both writing paths end in WriteSyncClose, so success
 * is reported only after the data was written, synced and closed.
 */
#include "archive/journal_file.h"

#include <string>
#include <vector>

#include "dos/dos.h"

namespace bvx {
namespace {

// Far more than a journal of the ten files holds.
constexpr uint32_t kMaxJournalSize = 4096;

// Writes all of `bytes` at the handle's position, syncs and closes the file.
Status WriteSyncClose(Dos& dos, int handle, std::span<const uint8_t> bytes) {
  Status s;
  const int32_t written = dos.Write(handle, bytes.data(), static_cast<uint32_t>(bytes.size()));
  // A short write without a DOS error is reported with code 0.
  if (written != static_cast<int32_t>(bytes.size())) s = Status::WriteFailed(written < 0 ? dos.LastError() : 0);
  else if (dos.Sync(handle) < 0) s = Status::WriteFailed(dos.LastError());
  // Closes on failure too, but an earlier error takes precedence over one from closing.
  if (dos.Close(handle) < 0 && s.ok()) s = Status::WriteFailed(dos.LastError());
  return s;
}

}  // namespace

JournalState ReadJournal(Dos& dos, std::string_view base, JournalContents& contents) {
  contents = JournalContents{};
  const int handle = dos.OpenExact(JournalFileName(base), kOpenRead);
  if (handle < 0) {
    const uint16_t error = dos.LastError();
    // Only a file or path not found counts as missing; any other open error means a journal may
    // exist.
    return error == kDosFileNotFound || error == kDosPathNotFound ? JournalState::kMissing : JournalState::kUnreadable;
  }
  std::vector<uint8_t> bytes(kMaxJournalSize);
  const int32_t got = dos.Read(handle, bytes.data(), kMaxJournalSize);
  dos.Close(handle);
  if (got < 0) return JournalState::kUnreadable;
  // Drops the unread rest of the buffer, so that its zeros are not decoded as journal bytes.
  bytes.resize(static_cast<size_t>(got));
  // The result can be ignored: without a valid header `contents` stays empty, which is how kRead
  // reports such a file.
  DecodeJournal(bytes, contents);
  return JournalState::kRead;
}

Status WriteJournal(Dos& dos, std::string_view base, std::span<const uint8_t> bytes) {
  const std::string path = JournalFileName(base);
  const int handle = dos.CreateExact(path);
  if (handle < 0) return Status::WriteFailed(dos.LastError());
  if (Status s = WriteSyncClose(dos, handle, bytes); !s.ok()) return s;
  if (dos.SyncDirectory(path) < 0) return Status::WriteFailed(dos.LastError());
  return Status::Ok();
}

Status AppendJournal(Dos& dos, std::string_view base, std::span<const uint8_t> bytes) {
  const int handle = dos.OpenExact(JournalFileName(base), kOpenReadWrite);
  if (handle < 0) return Status::WriteFailed(dos.LastError());
  if (dos.Seek(handle, 0, kSeekEnd) < 0) {
    // The error is fetched before Close, so that the seek's own code is reported.
    const Status failed = Status::WriteFailed(dos.LastError());
    dos.Close(handle);
    return failed;
  }
  return WriteSyncClose(dos, handle, bytes);
}

}  // namespace bvx

/*
 * Converts the prefix table's six header bytes to and from a DatabaseHeader and works on them in a
 * database's file. Reading takes just those bytes through a plain handle. Toggling flag bits loads
 * the whole table, changes one byte in memory and writes a complete replacement through the
 * caller's DatabaseChange, in the order Begin, staged write, Commit. The caller's header is filled
 * only when everything has succeeded.
 */
#include "archive/database_header.h"

#include <vector>

#include "dos/byte_order.h"
#include "archive/database_change.h"
#include "archive/file_handle.h"
#include "archive/file_set.h"
#include "archive/file_stream.h"
#include "archive/journal_codec.h"
#include "dos/dos.h"

namespace bvx {

std::array<uint8_t, kDatabaseHeaderSize> EncodeDatabaseHeader(const DatabaseHeader& header) {
  std::array<uint8_t, kDatabaseHeaderSize> b{};
  b[0] = header.byte0;
  b[1] = header.byte1;
  PutLe32(&b[2], header.wordCount);
  return b;
}

DatabaseHeader DecodeDatabaseHeader(const uint8_t* bytes) {
  return {bytes[0], bytes[1], GetLe32(&bytes[2])};
}

Status ReadDatabaseHeader(Dos& dos, std::string_view base, DatabaseHeader& header) {
  const int h = dos.Open(DatabaseFileName(base, DbFile::kPrefixTable), kOpenRead);
  if (h < 0) return Status::OpenFailed(dos.LastError());
  uint8_t bytes[kDatabaseHeaderSize];
  const int32_t got = dos.Read(h, bytes, sizeof bytes);
  // Taken before Close, which is another DOS call and could replace the error. A short read
  // without a DOS failure, such as 4 of 6 bytes, reports 0 instead.
  const uint16_t error = dos.LastError();
  dos.Close(h);
  if (got != static_cast<int32_t>(sizeof bytes)) return Status::ReadFailed(got < 0 ? error : 0);
  header = DecodeDatabaseHeader(bytes);
  return Status::Ok();
}

}  // namespace bvx

namespace bvx {

Status ToggleHeaderBits(Dos& dos, DatabaseChange& change, int byteIndex, uint8_t mask, DatabaseHeader& header) {
  if (byteIndex < 0 || byteIndex > 1) return Status::TooLarge();
  const std::string path = DatabaseFileName(change.Base(), DbFile::kPrefixTable);
  std::vector<uint8_t> table;
  {
    FileHandle in(dos);
    if (const Status s = in.Open(path, kOpenRead); !s.ok()) return s;
    const int64_t size = FileSizeOf(dos, in.Get());
    if (size < 0) return Status::ReadFailed(dos.LastError());
    if (size < kDatabaseHeaderSize) return Status::ReadFailed();
    if (size > kMaxPrefixTableBytes) return Status::Damaged();
    table.resize(static_cast<size_t>(size));
    if (dos.Seek(in.Get(), 0, kSeekStart) != 0) return Status::ReadFailed(dos.LastError());
    FileReader reader(dos, in.Get());
    if (reader.Read(table.data(), table.size()) != table.size())
      return reader.status().ok() ? Status::ReadFailed() : reader.status();
  }
  // XOR flips, so the same call made twice restores the byte: 0x94 with mask 0x40 becomes 0xD4,
  // then 0x94 again.
  table[static_cast<size_t>(byteIndex)] ^= mask;

  // The whole table anew beside the old one, put in place at the commit.
  const TargetFile targets[] = {{DbFile::kPrefixTable, TargetAction::kReplace}};
  if (const Status s = change.Begin({}, targets); !s.ok()) return s;
  Status s;
  {
    FileHandle out(dos);
    s = out.Create(change.StagedName(DbFile::kPrefixTable));
    if (s.ok()) {
      FileWriter writer(dos, out.Get());
      writer.Write(table.data(), table.size());
      s = writer.Flush();
    }
    // The file is closed even after a failed write, and a failed close counts as a failure, but
    // the earlier error is the one kept.
    if (const Status closed = out.Close(); s.ok()) s = closed;
  }
  if (s.ok()) s = change.Commit();
  if (!s.ok()) {
    change.Abandon();
    return s;
  }
  header = DecodeDatabaseHeader(table.data());
  return Status::Ok();
}

}  // namespace bvx

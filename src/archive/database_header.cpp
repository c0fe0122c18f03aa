#include "archive/database_header.h"

#include "dos/byte_order.h"
#include "archive/file_set.h"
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
  const uint16_t error = dos.LastError();
  dos.Close(h);
  if (got != static_cast<int32_t>(sizeof bytes)) return Status::ReadFailed(got < 0 ? error : 0);
  header = DecodeDatabaseHeader(bytes);
  return Status::Ok();
}

}  // namespace bvx

namespace bvx {

Status ToggleHeaderBits(Dos& dos, std::string_view base, int byteIndex, uint8_t mask, DatabaseHeader& header) {
  if (byteIndex < 0 || byteIndex > 1) return Status::TooLarge();
  const int h = dos.Open(DatabaseFileName(base, DbFile::kPrefixTable), kOpenReadWrite);
  if (h < 0) return Status::OpenFailed(dos.LastError());
  uint8_t bytes[kDatabaseHeaderSize];
  Status s;
  const int32_t got = dos.Read(h, bytes, sizeof bytes);
  if (got != static_cast<int32_t>(sizeof bytes)) {
    s = Status::ReadFailed(got < 0 ? dos.LastError() : 0);
  } else {
    bytes[byteIndex] ^= mask;
    if (dos.Seek(h, byteIndex, kSeekStart) != byteIndex || dos.Write(h, &bytes[byteIndex], 1) != 1) {
      s = Status::WriteFailed(dos.LastError());
    }
  }
  if (dos.Close(h) < 0 && s.ok()) s = Status::WriteFailed(dos.LastError());
  if (s.ok()) header = DecodeDatabaseHeader(bytes);
  return s;
}

}  // namespace bvx

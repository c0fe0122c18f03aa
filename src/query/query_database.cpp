/*
 * Opens the database files read-only and fetches single records from them by number or offset.
 * Open stores a handle and a size for each file, and the read methods test a request against both
 * before they move the file position, so a file that is not open simply makes a read fail. Results
 * are handed over only after the reads they depend on have succeeded.
 */
#include "query/query_database.h"

#include "dos/byte_order.h"
#include "dos/dos.h"

namespace bvx {
namespace {

constexpr uint32_t kWordRecordSize = 11;
constexpr uint32_t kMaxStoredWordLength = 50;

}  // namespace

QueryDatabase::QueryDatabase(Dos& dos, std::string basePath) : dos_(dos), basePath_(std::move(basePath)) {
  handles_.fill(-1);
  sizes_.fill(0);
}

QueryDatabase::~QueryDatabase() { CloseAll(); }

std::string QueryDatabase::FileName(DbFile file) const { return DatabaseFileName(basePath_, file); }

bool QueryDatabase::Open(DbFile file) {
  // Reopening first gives up the old handle, which would otherwise be lost when the new one is
  // stored.
  Close(file);
  const int handle = dos_.Open(FileName(file), kOpenRead);
  if (handle < 0) return false;
  const int32_t size = dos_.Seek(handle, 0, kSeekEnd);
  // Goes back to the start, because some callers read on from the current position instead of
  // giving an offset.
  if (size < 0 || dos_.Seek(handle, 0, kSeekStart) != 0) {
    dos_.Close(handle);
    return false;
  }
  handles_[Index(file)] = handle;
  sizes_[Index(file)] = size;
  return true;
}

void QueryDatabase::Close(DbFile file) {
  int& handle = handles_[Index(file)];
  if (handle >= 0) dos_.Close(handle);
  // Only the handle is reset; Size keeps returning the last known figure, and the -1 is what
  // blocks further reads.
  handle = -1;
}

void QueryDatabase::CloseAll() {
  for (size_t i = 0; i < handles_.size(); ++i) Close(static_cast<DbFile>(i));
}

int32_t QueryDatabase::DocumentCount() const {
  // The division ignores an incomplete record at the end of the file.
  const int64_t records = Size(DbFile::kCatalog) / kCatalogRecordSize;
  return static_cast<int32_t>(records > kMaxDocuments ? kMaxDocuments : records);
}

bool QueryDatabase::ReadAt(DbFile file, int64_t offset, void* buffer, uint32_t count) {
  const int handle = Handle(file);
  // The sum is formed in 64 bits and cannot wrap. Sizes come from a 32-bit seek, so an offset that
  // passes also fits the cast below.
  if (handle < 0 || offset < 0 || offset + count > Size(file)) return false;
  if (dos_.Seek(handle, static_cast<int32_t>(offset), kSeekStart) != offset) return false;
  return dos_.Read(handle, buffer, count) == static_cast<int32_t>(count);
}

bool QueryDatabase::ReadCatalog(int32_t number, CatalogRecord& record) {
  if (number < 0 || number >= DocumentCount()) return false;
  CatalogBytes bytes{};
  if (!ReadAt(DbFile::kCatalog, int64_t{number} * kCatalogRecordSize, bytes.data(), kCatalogRecordSize))
    return false;
  record = DecodeCatalogRecord(bytes.data());
  lastCatalog_ = record;
  return true;
}

bool QueryDatabase::ReadOrderEntry(DbFile order, int32_t position, uint16_t& number) {
  uint8_t bytes[2];
  if (position < 0 || !ReadAt(order, int64_t{position} * 2, bytes, 2)) return false;
  number = GetLe16(bytes);
  return true;
}

bool QueryDatabase::ReadWordRecord(uint32_t number, CurrentWord& word) {
  uint8_t bytes[kWordRecordSize];
  if (!ReadAt(DbFile::kWordRecords, int64_t{number} * kWordRecordSize, bytes, kWordRecordSize)) return false;
  const uint32_t length = bytes[0];
  // The length byte comes from the file and decides how much is read into the fixed buffer below,
  // so it has to be checked first.
  if (length == 0 || length > kMaxStoredWordLength) return false;
  char text[kMaxStoredWordLength];
  const uint32_t textOffset = GetLe32(bytes + 5);
  if (!ReadAt(DbFile::kWordTexts, textOffset, text, length)) return false;
  // word is filled only now, so a failed read leaves the caller's word as it was.
  word.referenceOffset = GetLe32(bytes + 1);
  word.textOffset = textOffset;
  word.referenceCount = GetLe16(bytes + 9);
  word.text.assign(text, length);
  return true;
}

// count is in 16-bit words, so target needs room for that many and the file must hold twice as
// many bytes from offset on.
bool QueryDatabase::ReadReferenceList(uint32_t offset, uint32_t count, uint16_t* target) {
  const int handle = Handle(DbFile::kReferences);
  if (handle < 0 || int64_t{offset} + int64_t{count} * 2 > Size(DbFile::kReferences)) return false;
  if (dos_.Seek(handle, static_cast<int32_t>(offset), kSeekStart) != static_cast<int32_t>(offset)) return false;
  return dos_.ReadWords(handle, target, count) == static_cast<int32_t>(count);
}

}  // namespace bvx

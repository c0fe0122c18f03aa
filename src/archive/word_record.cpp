/*
 * Turns word records into their stored bytes, orders words and fetches a single word by its
 * number. The lookup goes from the record file to the text file: the decoded record is checked
 * against the limits before its offset and length are used for the second read. The output word is
 * assigned at the very end, so a failed lookup leaves the caller's value as it was.
 */
#include "archive/word_record.h"

#include <algorithm>
#include <cstring>

#include "dos/byte_order.h"
#include "dos/dos.h"

namespace bvx {

std::array<uint8_t, kWordRecordSize> EncodeWordRecord(const WordRecord& r) {
  std::array<uint8_t, kWordRecordSize> b{};
  b[0] = r.length;
  PutLe32(&b[1], r.referenceOffset);
  PutLe32(&b[5], r.textOffset);
  PutLe16(&b[9], r.referenceCount);
  return b;
}

int CompareWords(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  // memcmp is skipped for an empty word because a default string_view has a null pointer, which
  // memcmp does not allow.
  if (const int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n); c != 0) return c;
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

Status ReadWordAt(Dos& dos, int recordHandle, int textHandle, uint32_t n, uint32_t textFileSize, Word& word) {
  // The product needs 64 bits: record 400000000 lies at 4400000000, which 32 bits would wrap to
  // 105032704, a plausible but wrong offset.
  const uint64_t at = uint64_t{n} * kWordRecordSize;
  if (at > INT32_MAX || dos.Seek(recordHandle, static_cast<int32_t>(at), kSeekStart) != static_cast<int32_t>(at)) {
    return Status::ReadFailed(dos.LastError());
  }
  uint8_t bytes[kWordRecordSize];
  const int32_t got = dos.Read(recordHandle, bytes, sizeof bytes);
  // A short read sets no DOS error, so it is reported with code 0; a negative result carries the
  // last error.
  if (got != static_cast<int32_t>(sizeof bytes)) return Status::ReadFailed(got < 0 ? dos.LastError() : 0);
  const WordRecord record = DecodeWordRecord(bytes);
  // The offset is compared first so that the subtraction cannot wrap. With a text file of 100
  // bytes and offset 95, length 5 passes and length 6 is damaged.
  if (record.length < 1 || record.length > kMaxWordLength || record.textOffset > textFileSize ||
      record.length > textFileSize - record.textOffset) {
    return Status::Damaged();
  }
  std::string text(record.length, '\0');
  if (dos.Seek(textHandle, static_cast<int32_t>(record.textOffset), kSeekStart) !=
          static_cast<int32_t>(record.textOffset) ||
      dos.Read(textHandle, text.data(), record.length) != record.length) {
    return Status::ReadFailed(dos.LastError());
  }
  word.record = record;
  word.text = std::move(text);
  return Status::Ok();
}

}  // namespace bvx

/*
 * Converts catalog records between their fields and their stored bytes, and makes the file name
 * and default title that go into them. Encode and decode use the same offsets, so a change to one
 * needs the same change in the other and in the layout table of the header. The full decoder calls
 * the one without a title and then adds the title.
 */
#include "archive/catalog_record.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "dos/byte_order.h"

namespace bvx {
namespace {

// Writes no NUL itself: it fills at most fieldSize - 1 bytes and relies on the caller's zeroed
// buffer for the rest. A 20-byte name in the 15-byte field keeps 14 bytes.
void PutText(uint8_t* field, size_t fieldSize, const std::string& text) {
  const size_t n = std::min(text.size(), fieldSize - 1);
  std::memcpy(field, text.data(), n);
}

std::string GetText(const uint8_t* field, size_t fieldSize) {
  // The search stops at the field's size, so a field without a NUL doesn't run on into the next
  // one.
  const auto* end = static_cast<const uint8_t*>(std::memchr(field, 0, fieldSize));
  return std::string(reinterpret_cast<const char*>(field), end ? static_cast<size_t>(end - field) : fieldSize);
}

}  // namespace

CatalogBytes EncodeCatalogRecord(const CatalogRecord& r) {
  CatalogBytes b{};
  PutLe16(&b[0], r.typeWord);
  PutLe32(&b[2], r.lineCount);
  PutLe32(&b[6], r.firstLineOffset);
  PutLe32(&b[10], r.dataOffset);
  // The cast keeps the bit pattern, which GetLe16Signed turns back into the same signed value.
  PutLe16(&b[14], static_cast<uint16_t>(r.headerLength));
  PutLe16(&b[16], static_cast<uint16_t>(r.indexEntries));
  PutLe32(&b[18], r.indexOffset);
  PutLe16(&b[22], r.fileTime);
  PutLe16(&b[24], r.fileDate);
  PutLe32(&b[26], r.fileSize);
  PutLe32(&b[30], r.stretchLength);
  PutText(&b[kFileNameFieldOffset], kFileNameFieldSize, r.fileName);
  PutText(&b[kTitleFieldOffset], kTitleFieldSize, r.title);
  return b;
}

CatalogRecord DecodeCatalogRecord(const uint8_t* b) {
  CatalogRecord r = DecodeCatalogRecordWithoutTitle(b);
  r.title = GetText(&b[kTitleFieldOffset], kTitleFieldSize);
  return r;
}

CatalogRecord DecodeCatalogRecordWithoutTitle(const uint8_t* b) {
  CatalogRecord r;
  r.typeWord = GetLe16(&b[0]);
  r.lineCount = GetLe32(&b[2]);
  r.firstLineOffset = GetLe32(&b[6]);
  r.dataOffset = GetLe32(&b[10]);
  r.headerLength = GetLe16Signed(&b[14]);
  r.indexEntries = GetLe16Signed(&b[16]);
  r.indexOffset = GetLe32(&b[18]);
  r.fileTime = GetLe16(&b[22]);
  r.fileDate = GetLe16(&b[24]);
  r.fileSize = GetLe32(&b[26]);
  r.stretchLength = GetLe32(&b[30]);
  r.fileName = GetText(&b[kFileNameFieldOffset], kFileNameFieldSize);
  return r;
}

std::string FileNameOfPath(std::string_view path) {
  const size_t cut = path.find_last_of(":\\/");
  // A path that ends in a separator gives an empty name.
  std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
  return std::string(name.substr(0, 12));
}

std::string DefaultTitle(std::string_view fileName, uint16_t fileDate, std::string_view comment) {
  std::string title(fileName);
  if (title.size() < 20) title.resize(20, ' ');
  char date[32];
  // The packed date holds the day in bits 0-4, the month in bits 5-8 and the years since 1980
  // above. 7269 gives day 5, month 3 and year 1980 + 14, printed as "( 5. 3.1994)" and then turned
  // into "(05.03.1994)".
  std::snprintf(date, sizeof date, "(%2d.%2d.%4d)", fileDate & 31, (fileDate >> 5) & 15, 1980 + (fileDate >> 9));
  std::string dateText = date;
  std::replace(dateText.begin(), dateText.end(), ' ', '0');
  title += dateText;
  if (!comment.empty()) {
    // 20 characters of name, 12 of date and 3 blanks put the comment at kCommentColumn, 35. A file
    // name longer than 20 moves it right.
    title += "   ";
    title += comment;
  }
  if (title.size() > kMaxTitleLength) title.resize(kMaxTitleLength);
  return title;
}

}  // namespace bvx

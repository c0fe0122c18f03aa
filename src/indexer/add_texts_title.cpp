/*
 * Builds a catalog title either from a document's first line or from a name, date and comment, and
 * cuts both to the same limit. The name is worked out separately by DefaultTitleName and passed in
 * as `titleName`; nothing here keeps state between calls.
 */
#include "indexer/add_texts_title.h"

#include <vector>

#include "archive/catalog_record.h"
#include "archive/document_kind.h"
#include "indexer/plain_text.h"
#include "platform/dos_names.h"
#include "platform/utf8_line.h"

namespace bvx {

namespace {

constexpr size_t kTitleNameLength = 19;  // of the 20 columns before the date

}  // namespace

// Negative modes count as mode 0 here.
bool MakesDefaultTitle(int nameDisplayMode, int kind) { return nameDisplayMode <= 0 || IsDbaseKind(kind); }

std::string MakeDocumentTitle(int nameDisplayMode, int kind, std::span<const uint8_t> firstLine,
                              std::string_view titleName, uint16_t fileDate, std::string_view comment,
                              bool utf8Lines) {
  std::string title;
  if (!MakesDefaultTitle(nameDisplayMode, kind)) {
    if (kind == kKindTarvo) {
      std::vector<uint8_t> plain;
      MakePlainText(kind, firstLine, plain);
      title.assign(plain.begin(), plain.end());
    } else {
      std::vector<uint8_t> line(firstLine.begin(), firstLine.end());
      // Must precede the skip below, so that mode 2 drops 8 converted characters, not 8 UTF-8
      // bytes.
      if (utf8Lines && kind == kKindAscii) platform::SeeUtf8LineAsCp437(line);
      const size_t from = nameDisplayMode == 2 ? 8 : 0;
      // Control characters are dropped but still count towards the 8 skipped; in mode 2 a line of
      // 8 or fewer gives an empty title.
      for (size_t i = from; i < line.size(); ++i)
        if (line[i] >= 0x20) title.push_back(static_cast<char>(line[i]));
    }
  } else {
    title = DefaultTitle(titleName, fileDate, comment);
  }
  if (title.size() > kMaxTitleLength) title.resize(kMaxTitleLength);
  return title;
}

std::string DefaultTitleName(std::string_view fileName, std::string_view hostName) {
  bool exact = true;
  std::string name = platform::HostNameToCp437(hostName, exact);
  // A host name differing from the stored name only in case is no alias: "brief.txt" gives
  // "BRIEF.TXT".
  if (hostName.empty() || platform::DosUpper(name) == fileName) return std::string(fileName);
  if (name.size() > kTitleNameLength) name.resize(kTitleNameLength);
  return name;
}

}  // namespace bvx

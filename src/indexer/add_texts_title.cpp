#include "indexer/add_texts_title.h"

#include <vector>

#include "archive/catalog_record.h"
#include "archive/document_kind.h"
#include "indexer/plain_text.h"

namespace bvx {

std::string MakeDocumentTitle(int nameDisplayMode, int kind, std::span<const uint8_t> firstLine,
                              std::string_view fileName, uint16_t fileDate, std::string_view comment) {
  std::string title;
  if (nameDisplayMode > 0 && !IsDbaseKind(kind)) {
    if (kind == kKindTarvo) {
      std::vector<uint8_t> plain;
      MakePlainText(kind, firstLine, plain);
      title.assign(plain.begin(), plain.end());
    } else {
      const size_t from = nameDisplayMode == 2 ? 8 : 0;
      for (size_t i = from; i < firstLine.size(); ++i)
        if (firstLine[i] >= 0x20) title.push_back(static_cast<char>(firstLine[i]));
    }
  } else {
    title = DefaultTitle(fileName, fileDate, comment);
  }
  if (title.size() > kMaxTitleLength) title.resize(kMaxTitleLength);
  return title;
}

}  // namespace bvx

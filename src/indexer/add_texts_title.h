// The title a new document gets in its catalog record, by the database's
// name display mode: the first line of the document (without its first 8
// characters in mode 2, as plain text for TARVO), or for mode 0 and every
// dBase table the default title of file name, file date and comment.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace bvx {

// `firstLine` is the document's first line as read (empty for a document
// without lines). At most 77 characters. Cannot fail.
std::string MakeDocumentTitle(int nameDisplayMode, int kind, std::span<const uint8_t> firstLine,
                              std::string_view fileName, uint16_t fileDate, std::string_view comment);

}  // namespace bvx

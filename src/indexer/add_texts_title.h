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
// without lines); a UTF-8 first line of an ASCII document gives its code
// page 437 form with `utf8Lines`. `titleName` begins the default title (see
// DefaultTitleName). At most 77 characters. Cannot fail.
std::string MakeDocumentTitle(int nameDisplayMode, int kind, std::span<const uint8_t> firstLine,
                              std::string_view titleName, uint16_t fileDate, std::string_view comment,
                              bool utf8Lines = true);

// Whether MakeDocumentTitle gives the default title, the one that begins
// with the title name: name display mode 0, and every dBase table.
bool MakesDefaultTitle(int nameDisplayMode, int kind);

// The name a default title begins with: the file name (8.3, as stored in
// the catalog), or, for a file that is known by an alias because its host
// name has no 8.3 form, the host name (UTF-8) in code page 437, cut to 19
// characters so that a blank stays before the date in the title's 20
// columns of name.
std::string DefaultTitleName(std::string_view fileName, std::string_view hostName);

}  // namespace bvx

// The text of one document in the document list: its title, its file name,
// or (name display modes 2 and 3) the name field with points between the
// pairs of characters followed by the title.
#pragma once

#include <string>
#include <string_view>

#include "archive/catalog_record.h"

namespace bvx {

inline constexpr size_t kNameFieldWidth = 10;
inline constexpr size_t kEntryTextWidth = 77;  // columns 2..78

// The 10-column name field of a file name: the first character (mode 3 and
// above only), the second, then the rest in pairs, each behind a "." and
// without a leading "0", then one "."; padded with blanks, cut at 10.
std::string NameField(std::string_view fileName, int nameDisplayMode);

// The text shown for `record`, at most 77 characters.
std::string EntryText(const CatalogRecord& record, bool fileNamesView, int nameDisplayMode);

// The typed text of a file-name search in the stored name form: in mode 2
// the hidden first character comes first; the "." between groups are
// dropped and every single-character group after the first "." gets a "0"
// in front.
std::string EncodeNameForm(std::string_view typed, int nameDisplayMode, char hiddenFirst);

}  // namespace bvx

// The normalised key by which the order files sort titles and file names:
// umlauts spelled out ("ä" -> "ae", "ß" -> "ss"), capitals lowered, digits,
// lower-case letters and "." kept, everything else dropped. Keys compare
// as unsigned byte strings.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bvx {

inline constexpr size_t kTitleKeyLength = 79;  // title slot of 80 bytes less its NUL
inline constexpr size_t kNameKeyLength = 14;   // file-name slot of 15 bytes less its NUL

// The key of `text` (which ends at its first NUL, if any), cut to
// `maxLength` characters.
std::string SortKey(std::string_view text, size_t maxLength);

// SortKey(a, maxLength) against SortKey(b, maxLength), as unsigned byte
// strings: negative, 0 or positive. Made only as far as they agree, which
// is seldom far.
int CompareSortKeys(std::string_view a, std::string_view b, size_t maxLength);

}  // namespace bvx

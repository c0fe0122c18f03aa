// The help boxes of the document viewer (help contexts 1, 4 and 6) and
// the key reader that offers them behind F1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screen/screen.h"

namespace bvx {

inline constexpr int kHelpViewerHitList = 1;
inline constexpr int kHelpViewerAllDocuments = 4;
inline constexpr int kHelpViewerSearched = 6;

// The lines of a viewer help context in code page 437; empty for any other
// context. A line "─" is a rule across the box; the line beginning with
// "#" is the F9 line, replaced for dBase documents.
const std::vector<std::string>& ViewerHelpLines(int context);

// Reads one key into the last key. F1 shows the help box of `context`
// until the next key; F1 again only closes it, any other key closes it and
// is returned. `documentKind` picks the F9 line of dBase documents.
uint16_t ReadViewerKey(Screen& screen, int context, int documentKind);

}  // namespace bvx

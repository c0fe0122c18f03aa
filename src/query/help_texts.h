// The lines of the help boxes of the query screens, by help context. A
// line "─" is drawn as a rule across the box; a line beginning with "#"
// names a key of the dBase documents' viewer.
#pragma once

#include <string>
#include <vector>

namespace bvx {

inline constexpr int kHelpQueryInput = 0;
inline constexpr int kHelpWordList = 2;
inline constexpr int kHelpHitList = 3;
inline constexpr int kHelpAllDocuments = 5;

// The lines of `context` in code page 437; empty for a context that has no
// lines in this build.
const std::vector<std::string>& HelpLines(int context);

}  // namespace bvx

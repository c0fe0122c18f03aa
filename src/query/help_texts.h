// The lines of the help boxes of the query screens, by help context. A
// line "─" is drawn as a rule across the box; a line beginning with "#"
// is the viewer's F9 line, which dBase documents show in their own form.
#pragma once

#include <string>
#include <vector>

namespace bvx {

inline constexpr int kHelpQueryInput = 0;
inline constexpr int kHelpViewerHitList = 1;
inline constexpr int kHelpWordList = 2;
inline constexpr int kHelpHitList = 3;
inline constexpr int kHelpViewerAllDocuments = 4;
inline constexpr int kHelpAllDocuments = 5;
inline constexpr int kHelpViewerSearched = 6;  // opened from all documents, after a search
inline constexpr int kHelpOutputDocument = 7;  // the output menus: 7 + the kind of what is put out
inline constexpr int kHelpOutputHitList = 8;
inline constexpr int kHelpOutputWordList = 9;
inline constexpr int kHelpReferenceSelection = 10;  // picking a word in the viewer

// The lines of `context` in code page 437; empty for a context that has no
// lines in this build.
const std::vector<std::string>& HelpLines(int context);

}  // namespace bvx

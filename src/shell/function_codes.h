// The function codes of the main menu: an entry's index, which is also
// the digit a station's lock file records. 8 ends the program
// (kMenuQuit of the menu widget).
#pragma once

namespace bvx {

inline constexpr int kFunctionQuery = 0;
inline constexpr int kFunctionAddTexts = 1;
inline constexpr int kFunctionRemoveTexts = 2;
inline constexpr int kFunctionExportTexts = 3;
inline constexpr int kFunctionShowContents = 4;
inline constexpr int kFunctionEditTitles = 5;
inline constexpr int kFunctionRename = 6;
inline constexpr int kFunctionInformation = 7;

}  // namespace bvx

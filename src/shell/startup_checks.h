// The checks of start-up that need no files: the program's own name and the
// work-file directory from BVX_TEMP.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bvx {

// True when the file-name part of argv[0] (behind the last ':', '\' or
// '/', at most 12 characters) is exactly "BELVOX.EXE".
bool ProgramNameIsValid(std::string_view argv0);

// The longest WorkDir the work-file path buffer (112 characters with its
// terminator) holds together with the longest work-file name.
inline constexpr size_t kMaxWorkDirLength = 99;

// WorkDir from the value of BVX_TEMP (already in DOS form): unset gives "",
// empty gives "\", anything else gets a trailing backslash unless it has
// one. std::nullopt when the result is longer than kMaxWorkDirLength.
std::optional<std::string> WorkDirFromSetting(const std::optional<std::string>& value);

}  // namespace bvx

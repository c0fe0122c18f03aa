// Whether two DOS paths name one host file: the same file reached through
// another spelling, another drive letter, a relative path or an alias.
#pragma once

#include <string_view>

namespace bvx::platform {

class FileSystem;

// True when both paths name existing files and these are one file (same
// device and inode). False when either is missing or cannot be resolved.
bool NamesSameFile(FileSystem& host, std::string_view dosPathA, std::string_view dosPathB);

}  // namespace bvx::platform

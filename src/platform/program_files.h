// Files installed beside the program itself, read by their host path,
// whatever the drive map reaches: an installed copy keeps its printer
// description there.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace bvx::platform {

// The bytes of the file `name` in the directory of the running program
// (at most `maxBytes` of them); nullopt when the program's directory is
// unknown or the file cannot be opened or read.
std::optional<std::vector<uint8_t>> ReadFileBesideProgram(std::string_view name, size_t maxBytes);

}  // namespace bvx::platform

// Starting another program in place of this process: how the companion
// hands over to the terminal program, and where this program's own file
// lies (the terminal program is found relative to it).
#pragma once

#include <string>
#include <vector>

namespace bvx::platform {

// The host path of the running program's file; "" when it cannot be read.
std::string OwnProgramPath();

// True when `path` names a file this process may run.
bool IsRunnable(const std::string& path);

// Replaces this process with the program `path`, started with `arguments`
// (the first is its argv[0]), without a shell and with this environment.
// Returns only when that failed.
void ReplaceProcess(const std::string& path, const std::vector<std::string>& arguments);

}  // namespace bvx::platform

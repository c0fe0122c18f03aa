/*
 * Locates the running executable through /proc/self/exe and replaces the process image with
 * another program by execv().
 */
#include "platform/program_start.h"

#include <unistd.h>

namespace bvx::platform {

std::string OwnProgramPath() {
  std::string path(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<size_t>(length) >= path.size()) return "";
  path.resize(static_cast<size_t>(length));
  return path;
}

bool IsRunnable(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

void ReplaceProcess(const std::string& path, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  // execv() wants char* but does not change the strings; the pointers stay valid because arguments
  // outlives the call.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  ::execv(path.c_str(), argv.data());
}

}  // namespace bvx::platform

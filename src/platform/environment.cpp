/*
 * Reads environment variables first and falls back to the password database for the login name and
 * home directory; failures come back as empty or unset results.
 */
#include "platform/environment.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace bvx::platform {
namespace {

// The password entry of the real user id, copied out of the reentrant call.
bool UserEntry(std::string& name, std::string& home) {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf may return -1 when it has no limit to report, hence the fixed size.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // A call that succeeds but leaves found null means the user has no entry.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
    return false;
  // The strings lie in buffer, so they are copied before it goes away.
  name = found->pw_name ? found->pw_name : "";
  home = found->pw_dir ? found->pw_dir : "";
  return true;
}

}  // namespace

std::optional<std::string> GetEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::string LoginName() {
  if (auto logname = GetEnv("LOGNAME"); logname && !logname->empty()) return *logname;
  std::string name, home;
  return UserEntry(name, home) ? name : std::string();
}

std::string HomeDirectory() {
  if (auto home = GetEnv("HOME"); home && !home->empty()) return *home;
  std::string name, home;
  return UserEntry(name, home) ? home : std::string();
}

std::string HostCurrentDirectory() {
  std::vector<char> buffer(4096);
  // ERANGE means the buffer was too small; the tries use 4096, 16384, 65536 and 262144 bytes.
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (getcwd(buffer.data(), buffer.size()) != nullptr) return buffer.data();
    if (errno != ERANGE) return "";
    buffer.resize(buffer.size() * 4);
  }
  return "";
}

}  // namespace bvx::platform

// The process environment as the program needs it: variables (unset told
// apart from empty), the login name, the home directory and the current
// directory of the host.
#pragma once

#include <optional>
#include <string>

namespace bvx::platform {

// The value of the variable, or nullopt when it is not set (an empty value
// is a value).
std::optional<std::string> GetEnv(const char* name);

// The user's login name: LOGNAME when set and not empty, else the name of
// the real user id. "" when neither is known.
std::string LoginName();

// HOME when set and not empty, else the home directory of the real user id;
// "" when neither is known.
std::string HomeDirectory();

// The host's current directory, or "" when it cannot be read (removed, or a
// path longer than the system allows).
std::string HostCurrentDirectory();

}  // namespace bvx::platform

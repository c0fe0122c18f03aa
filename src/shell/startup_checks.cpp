/*
 * Plain string work without files or screen; callers decide what a refusal means.
 */
#include "shell/startup_checks.h"

namespace bvx {

bool ProgramNameIsValid(std::string_view argv0) {
  const size_t cut = argv0.find_last_of(":\\/");
  std::string_view name = cut == std::string_view::npos ? argv0 : argv0.substr(cut + 1);
  return name.substr(0, 12) == "BELVOX.EXE";
}

std::optional<std::string> WorkDirFromSetting(const std::optional<std::string>& value) {
  if (!value) return std::string();
  std::string dir = value->empty() ? "\\" : *value;
  if (dir.back() != '\\') dir += '\\';
  // Measured after the backslash is added: 99 characters without one become 100 and are refused.
  if (dir.size() > kMaxWorkDirLength) return std::nullopt;
  return dir;
}

}  // namespace bvx

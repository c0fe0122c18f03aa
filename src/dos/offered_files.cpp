/*
 * Decides whether a directory entry stays out of a file list, by attributes, then name, then
 * extension.
 */
#include "dos/offered_files.h"

#include <array>
#include <string>

namespace bvx {
namespace {

constexpr std::array<std::string_view, 15> kHiddenExtensions = {
    "EXE", "COM", "OBJ", "$DC", "$TX", "$MX", "$WX", "$WB", "$WT", "$DB", "$DN", "$DS", "$JR", "PRD", "PRT"};

std::string_view ExtensionOf(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  // Takes three characters at most; a name ending in a dot gives an empty extension.
  return name.substr(dot + 1, 3);
}

}  // namespace

bool IsLeftOutOfLists(const FindBlock& block, bool withExtensions) {
  if (block.Attribute() & (kAttrHidden | kAttrSystem | kAttrVolume)) return true;
  const std::string name = block.Name();
  if (name.empty() || name[0] == '.' || name == kSelectionFileName) return true;
  // Directories leave here, so one named "ALT.EXE" is still offered.
  if (!withExtensions || (block.Attribute() & kAttrDirectory)) return false;
  const std::string_view extension = ExtensionOf(name);
  for (std::string_view hidden : kHiddenExtensions)
    if (extension == hidden) return true;
  return false;
}

}  // namespace bvx

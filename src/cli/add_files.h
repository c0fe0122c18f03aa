// The files "belvox add" reads, from its arguments: a file as given, a
// directory as the files the picker offers in it (not its
// subdirectories), in name order, as the picker lists them after F10.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "cli/session.h"

namespace bvx::cli {

// The DOS paths of the files, in argument order. False after the refusal
// has been reported (exit status kExitUsage): an argument that names
// nothing, a path longer than a selection entry holds, or no file at all.
bool FilesToAdd(Session& session, std::span<const std::string> arguments, std::vector<std::string>& files);

}  // namespace bvx::cli

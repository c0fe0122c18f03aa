// The command-line companion "belvox": without a command it starts the
// terminal program BELVOX.EXE with the arguments given; "belvox COMMAND
// ..." runs one command on a database and exits with its status; "--help"
// describes the program or one command.
#pragma once

#include <string_view>

namespace bvx::cli {

// The exit status of the command (see cli/session.h); returns only when
// the terminal program could not be started. BELVOX.EXE is looked for
// beside the companion's own file (the build tree), then in
// `installedProgramDir` relative to it (an installed tree).
int RunCompanion(int argc, char** argv, std::string_view installedProgramDir);

}  // namespace bvx::cli

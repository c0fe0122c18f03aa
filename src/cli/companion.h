// The command-line companion "belvox": without a command it starts the
// terminal program BELVOX.EXE (found beside itself) with the arguments
// given; "belvox COMMAND ..." runs one command on a database and exits
// with its status; "--help" describes the program or one command.
#pragma once

namespace bvx::cli {

// The exit status of the command (see cli/session.h); returns only when
// the terminal program could not be started.
int RunCompanion(int argc, char** argv);

}  // namespace bvx::cli

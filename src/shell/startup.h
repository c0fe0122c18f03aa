// The program's entry: checks, configuration, the chosen start (main menu or
// query from the command line) and the exit path. Always returns 0, the
// program's exit code in every case.
#pragma once

namespace bvx {

int RunProgram(int argc, char** argv);

}  // namespace bvx

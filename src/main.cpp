/*
 * Passes the command line to RunProgram and returns its result as the exit code.
 */
#include "shell/startup.h"

int main(int argc, char** argv) { return bvx::RunProgram(argc, argv); }

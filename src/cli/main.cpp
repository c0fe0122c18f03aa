/*
 * Passes the command line and the build's program directory to RunCompanion.
 */
#include "cli/companion.h"

int main(int argc, char** argv) { return bvx::cli::RunCompanion(argc, argv, BVX_INSTALLED_PROGRAM_DIR); }

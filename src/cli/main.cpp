#include "cli/companion.h"

int main(int argc, char** argv) { return bvx::cli::RunCompanion(argc, argv); }

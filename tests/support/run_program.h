// Runs the real program (or a copy of it under another name) in a directory
// with a chosen environment and collects its standard output, the dump
// file and the exit code, for scenario tests.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bvx::test {

struct ProgramRun {
  int exitCode = -1;
  int signal = 0;      // the signal that ended the program, 0 when it exited
  std::string output;  // standard output
  std::string errors;  // standard error
  std::string dumps;   // contents of the BVX_SCREEN file ("" when there is none)
};

struct ProgramOptions {
  std::string workDir;                          // current directory of the program
  std::string programName = "BELVOX.EXE";       // the copy's file name inside `workDir`/bin
  std::string executable;                       // started instead of the built program when set
  std::vector<std::string> arguments;
  std::optional<std::string> keys;              // key script; nullopt: no BVX_KEYS
  // nullopt unsets. BVX_CACHE is a directory shared by the runs in `workDir` unless set here.
  std::map<std::string, std::optional<std::string>> environment;
  bool attributes = false;                      // BVX_SCREEN_ATTRS=1
};

// A program started and not yet waited for.
struct StartedProgram {
  int pid = -1;
  std::string workDir;
  // Waits for the program and collects what it left; fails the running
  // test (and kills the program) after 60 seconds.
  ProgramRun Wait();
};

// Starts the built BELVOX.EXE (copied when another name is asked for), or
// `executable`, and waits for it; fails the running test on a time-out of
// 60 seconds.
ProgramRun RunBelvox(const ProgramOptions& options);

// The same for the built companion "belvox" (programName and executable
// are not used), also without waiting for it.
ProgramRun RunCompanion(const ProgramOptions& options);
StartedProgram StartCompanion(const ProgramOptions& options);

// A fresh empty directory under the test temp directory.
std::string MakeTempDir(const std::string& tag);

// Writes the demo printer driver file into `dir`.
void WriteStandardPrt(const std::string& dir);

// Reads a whole file ("" when it is missing).
std::string ReadFile(const std::string& path);

}  // namespace bvx::test

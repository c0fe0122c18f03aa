/*
 * Runs a program as a child process with its own environment and reads back what it left. Start
 * and StartedProgram::Wait are tied together by fixed file names in the working directory, so a
 * run has to be collected before the next one starts there, or its output is overwritten.
 * Directories handed out on the way are registered and removed when the test process ends.
 */
#include "support/run_program.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace bvx::test {
namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

namespace {

// The directories a test process made, removed when it ends, so that runs
// do not pile up thousands of them in the temp directory. A forked child
// that ends leaves its parent's directories alone.
class TempDirs {
 public:
  ~TempDirs() {
    if (::getpid() != owner_ || std::getenv("BVX_KEEP_TEST_DIRS")) return;
    // The error_code form of remove_all does not throw on a file system error; an exception
    // leaving this destructor would terminate the process.
    std::error_code ignored;
    for (const fs::path& dir : dirs_) fs::remove_all(dir, ignored);
  }
  void Add(const fs::path& dir) { dirs_.push_back(dir); }

 private:
  pid_t owner_ = ::getpid();
  std::vector<fs::path> dirs_;
};

// The list is built on first use and destroyed at normal process exit, which is when the
// directories go.
TempDirs& MadeDirs() {
  static TempDirs dirs;
  return dirs;
}

}  // namespace

std::string MakeTempDir(const std::string& tag) {
  static int counter = 0;
  // Process id and counter keep names apart between parallel test processes and within one: tag
  // "cache" in process 4711 gives "bvx_cache_4711_1" on the first call.
  const fs::path dir = fs::path(::testing::TempDir()) /
                       ("bvx_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
  // An earlier process with the same id may have left a directory of this name, and callers expect
  // an empty one.
  fs::remove_all(dir);
  fs::create_directories(dir);
  MadeDirs().Add(dir);
  return dir.string();
}

void WriteStandardPrt(const std::string& dir) {
  const std::string command = std::string(BVX_MAKE_PRT) + " '" + dir + "/STANDARD.PRT'";
  // A failed ASSERT returns from this function only; the caller goes on without the file.
  ASSERT_EQ(std::system(command.c_str()), 0);
}

namespace {

// The runs in one working directory share a cache directory of their own:
// no run writes into the real home, and what one run records meets the
// next one's look-ups.
const std::string& CacheDirFor(const std::string& workDir) {
  static std::map<std::string, std::string> dirs;
  // operator[] adds an empty string for a directory not seen before, and that marks the cache
  // directory as still to be made.
  std::string& dir = dirs[workDir];
  if (dir.empty()) dir = MakeTempDir("cache");
  return dir;
}

StartedProgram Start(const std::string& binary, const ProgramOptions& options) {
  const std::string& cacheDir = CacheDirFor(options.workDir);
  // The child uses these paths after its chdir, so workDir has to be absolute; a relative one
  // would be resolved a second time from inside itself.
  const std::string outPath = options.workDir + "/.stdout";
  const std::string errPath = options.workDir + "/.stderr";
  const std::string dumpPath = options.workDir + "/.screen";
  const std::string keyPath = options.workDir + "/.keys";
  // Without this, a program that writes no dump would appear to have produced the previous run's.
  fs::remove(dumpPath);
  // The temporary stream closes at the end of the statement, so the script is complete on disk
  // before the fork.
  if (options.keys) std::ofstream(keyPath, std::ios::binary) << *options.keys;

  const pid_t pid = ::fork();
  if (pid == 0) {
    // _exit skips the exit handlers and stdio buffers copied from the test process, which must run
    // and be flushed only in the parent.
    if (::chdir(options.workDir.c_str()) != 0) _exit(127);
    ::unsetenv("BVX_KEYS");
    ::unsetenv("BVX_TEMP");
    ::unsetenv("BVX_NET");
    ::unsetenv("NO_COLOR");
    // Nothing of the caller's own set-up leaks in (a real printer, a real drive map).
    for (const char* name : {"BVX_DRIVES", "BVX_LPT1", "BVX_LPT2", "BVX_LPT3", "BVX_SCREEN_ATTRS"}) ::unsetenv(name);
    ::setenv("BVX_SCREEN", dumpPath.c_str(), 1);
    ::setenv("BVX_CACHE", cacheDir.c_str(), 1);
    if (options.keys) ::setenv("BVX_KEYS", keyPath.c_str(), 1);
    if (options.attributes) ::setenv("BVX_SCREEN_ATTRS", "1", 1);
    // Applied after the defaults, so a test can replace or unset even BVX_SCREEN, BVX_CACHE or
    // BVX_KEYS.
    for (const auto& [name, value] : options.environment) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
    if (!::freopen(outPath.c_str(), "w", stdout) || !::freopen(errPath.c_str(), "w", stderr)) _exit(127);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const std::string& a : options.arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(binary.c_str(), argv.data());
    // Reached only when execv fails; the caller then sees exit code 127.
    _exit(127);
  }
  return StartedProgram{pid, options.workDir};
}

}  // namespace

ProgramRun StartedProgram::Wait() {
  ProgramRun run;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // With WNOHANG, waitpid returns 0 while the child still runs, which leaves room for the deadline
  // check between polls.
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      // The killed child has been reaped by now and status holds its end, so the result carries
      // exitCode -1 and signal 9.
      ADD_FAILURE() << "program did not end within 60 seconds";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  run.output = ReadFile(workDir + "/.stdout");
  run.errors = ReadFile(workDir + "/.stderr");
  run.dumps = ReadFile(workDir + "/.screen");
  return run;
}

ProgramRun RunBelvox(const ProgramOptions& options) {
  std::string binary = options.executable.empty() ? BVX_BINARY : options.executable;
  // The copy is made anew for each such run and replaces one left by an earlier run in the same
  // directory.
  if (options.executable.empty() && options.programName != "BELVOX.EXE") {  // a copy, so the program sees the name under test
    const fs::path binDir = fs::path(options.workDir) / "bin";
    fs::create_directories(binDir);
    const fs::path copy = binDir / options.programName;
    fs::copy_file(BVX_BINARY, copy, fs::copy_options::overwrite_existing);
    binary = copy.string();
  }
  return Start(binary, options).Wait();
}

StartedProgram StartCompanion(const ProgramOptions& options) { return Start(BVX_COMPANION, options); }

ProgramRun RunCompanion(const ProgramOptions& options) { return StartCompanion(options).Wait(); }

}  // namespace bvx::test

// cmake --install into a fresh prefix, and the installed companion started
// from a directory that holds nothing of the program: without a command it
// starts BELVOX.EXE under its name, which finds its printer description
// beside itself; with one it runs it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/run_program.h"
#include "support/screen_dump.h"

namespace bvx::test {
namespace {
namespace fs = std::filesystem;

TEST(Install, TheInstalledProgramStartsFromAnotherDirectory) {
  const std::string prefix = MakeTempDir("prefix");
  const std::string install =
      std::string(BVX_CMAKE) + " --install '" + BVX_BUILD_DIR + "' --prefix '" + prefix + "' >/dev/null";
  ASSERT_EQ(std::system(install.c_str()), 0);
  for (const char* file : {"bin/belvox", "libexec/belvox/BELVOX.EXE", "libexec/belvox/STANDARD.PRT",
                           "share/man/man1/belvox.1"})
    EXPECT_TRUE(fs::exists(prefix + "/" + file)) << file;

  // Started as a user would: through the companion on the PATH, or through
  // a link to it in a directory of their own.
  const std::string home = MakeTempDir("home");
  fs::create_directories(home + "/bin");
  fs::create_symlink(prefix + "/bin/belvox", home + "/bin/belvox");
  for (const std::string& launcher : {prefix + "/bin/belvox", home + "/bin/belvox"}) {
    SCOPED_TRACE(launcher);
    ProgramOptions o;
    o.workDir = home;
    o.executable = launcher;
    o.keys = "{DUMP}";
    o.environment["BVX_DRIVES"] = "C=" + home;
    const ProgramRun run = RunBelvox(o);
    EXPECT_EQ(run.output, "");
    const DumpFile dumps = ParseDumps(run.dumps);
    ASSERT_FALSE(dumps.screens.empty());
    EXPECT_NE(dumps.screens[0].Row(1).find("Funktionsauswahl"), std::string::npos) << dumps.screens[0].Row(1);
  }
  EXPECT_FALSE(fs::exists(home + "/STANDARD.PRT"));

  ProgramOptions help;
  help.workDir = home;
  help.executable = prefix + "/bin/belvox";
  help.arguments = {"check", "--help"};
  const ProgramRun run = RunBelvox(help);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output.rfind("Aufruf: belvox check DATENBANK", 0), 0u) << run.output;
}

}  // namespace
}  // namespace bvx::test

// The README's shell session for the companion, line by line, in a
// directory that holds the demo texts in "texte": each command succeeds,
// and what it leaves is what the README says.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "support/menu_database.h"
#include "support/run_program.h"

namespace bvx::test {
namespace {
namespace fs = std::filesystem;

// The arguments of "$ belvox ..." lines of the README: blanks separate
// them, single quotes group.
std::vector<std::vector<std::string>> ReadmeSession() {
  std::istringstream readme(ReadFile(std::string(BVX_SOURCE_DIR) + "/README.md"));
  std::vector<std::vector<std::string>> session;
  for (std::string line; std::getline(readme, line);) {
    const std::string prompt = "    $ belvox ";
    if (line.rfind(prompt, 0) != 0) continue;
    std::vector<std::string> arguments(1);
    bool quoted = false;
    for (const char c : line.substr(prompt.size())) {
      if (c == '\'') quoted = !quoted;
      else if (c == ' ' && !quoted) arguments.emplace_back();
      else arguments.back() += c;
    }
    session.push_back(arguments);
  }
  return session;
}

TEST(CompanionReadme, TheShellSessionRuns) {
  const std::string root = MakeTempDir("companionreadme");
  fs::create_directories(root + "/texte");
  const std::vector<std::string> texts = WriteDemoTexts(root + "/texte");
  const auto session = ReadmeSession();
  ASSERT_EQ(session.size(), 5u);
  std::vector<std::string> commands;
  for (const auto& arguments : session) {
    SCOPED_TRACE(arguments[0]);
    commands.push_back(arguments[0]);
    ProgramOptions o;
    o.workDir = root;
    o.arguments = arguments;
    o.environment["BVX_DRIVES"] = "C=" + root;
    const ProgramRun run = RunCompanion(o);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    if (arguments[0] != "add") {
      EXPECT_EQ(run.errors, "");
    }
    if (arguments[0] == "query" || arguments[0] == "words") {
      EXPECT_NE(run.output, "");
    }
    if (arguments[0] == "check") {
      EXPECT_EQ(run.output, "");
    }
  }
  EXPECT_EQ(commands, (std::vector<std::string>{"add", "query", "words", "export", "check"}));
  EXPECT_EQ(ReadFile(root + "/" + texts[1]), ReadFile(root + "/texte/" + texts[1]));
}

}  // namespace
}  // namespace bvx::test

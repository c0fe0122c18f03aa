/*
 * Prepares databases by running separate programs. A generator fills a directory with texts, and
 * one scripted session of the terminal program then stores such texts under a new name. Success is
 * judged from outside, by exit code, screen dump and the files left behind.
 */
#include "support/menu_database.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "support/run_program.h"
#include "support/screen_dump.h"

namespace bvx::test {
namespace fs = std::filesystem;

std::vector<std::string> WriteDemoTexts(const std::string& dir) {
  std::vector<std::string> before;
  // Files already in the directory are noted first, so that the result names only what the
  // generator added.
  for (const auto& entry : fs::directory_iterator(dir)) before.push_back(entry.path().filename().string());
  if (std::system((std::string(BVX_MAKE_DEMO_TEXTS) + " '" + dir + "'").c_str()) != 0) return {};
  std::vector<std::string> texts;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (std::find(before.begin(), before.end(), name) == before.end()) texts.push_back(name);
  }
  std::sort(texts.begin(), texts.end());
  return texts;
}

bool AddTextsByMenu(const std::string& root, const std::string& work, const std::string& name,
                    const std::string& comment) {
  if (!fs::exists(work + "/STANDARD.PRT")) WriteStandardPrt(work);
  ProgramOptions o;
  o.workDir = work;
  o.keys = "2{INS}" + name + "{ENTER}{F10}{INS}{ESC}j" + comment + "{ENTER}{ENTER}{ESC}";
  o.environment["BVX_DRIVES"] = "C=" + root;
  const ProgramRun run = RunBelvox(o);
  const DumpFile dumps = ParseDumps(run.dumps);
  // The last event must be the normal end, since a session that stopped midway could already have
  // created files.
  return run.exitCode == 0 && !dumps.events.empty() && dumps.events.back() == "=== end exit" &&
         fs::exists(work + "/" + name + ".$DN");
}

}  // namespace bvx::test

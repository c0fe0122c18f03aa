// References through the real program: F6 in a document opened from a hit
// list picks a word, its hits are listed one level deeper, a document
// there picks again, and ESC through both levels brings back the first
// viewer cell for cell, attributes and cursor included.
#include <gtest/gtest.h>

#include <filesystem>

#include "dos/dos.h"
#include "platform/cp437.h"
#include "platform/host_files.h"
#include "support/run_program.h"
#include "support/sample_database.h"
#include "support/screen_dump.h"

namespace bvx::test {
namespace {
namespace fs = std::filesystem;

SampleDocument Letter(const std::string& fileName, const std::string& title, const std::vector<std::string>& lines) {
  SampleDocument d;
  d.fileName = fileName;
  d.title = platform::Cp437(title);
  for (const std::string& line : lines) d.lines.push_back(platform::Cp437(line) + "\r\n");
  return d;
}

// The cursor part of a dump's header ("cursor R,C shown|hidden").
std::string CursorOf(const ScreenDump& dump) { return dump.header.substr(dump.header.find(" cursor ")); }

TEST(ReferenceScenario, TwoReferencesDeepAndBackToTheFirstViewer) {
  const std::string root = MakeTempDir("referencescenario");
  const std::string work = root + "/WORK";
  fs::create_directories(work);
  WriteStandardPrt(work);
  {
    platform::HostFiles host({{'C', root}}, work);
    Dos dos(host);
    std::vector<uint8_t> memory(64000);
    ASSERT_TRUE(BuildSampleDatabase(dos, "C:\\WORK\\BRIEFE",
                                    {Letter("ANNA.TXT", "Brief an Anna", {"Das Haus steht am Garten.", "Viele Grüße"}),
                                     Letter("BERND.TXT", "Brief an Bernd", {"Im Garten ist ein Teich", "und ein Zaun."}),
                                     Letter("CARLA.TXT", "Brief an Carla", {"Ein Teich ohne Haus"})},
                                    memory)
                    .ok());
  }
  ProgramOptions o;
  o.workDir = work;
  o.arguments = {"BRIEFE"};
  o.attributes = true;
  o.environment["BVX_DRIVES"] = "C=" + root;
  // «haus» opens Anna's letter; F6 takes «Garten.» as «Garten» (four
  // words to the right); its list opens Bernd's letter, where F6 takes
  // «Teich». Five ESCs lead back through both lists and selections.
  o.keys = "haus{ENTER}{ENTER}{DUMP}"
           "{F6}{RIGHT}{RIGHT}{RIGHT}{RIGHT}{ENTER}{DUMP}"
           "{DOWN}{ENTER}{F6}{RIGHT}{RIGHT}{RIGHT}{RIGHT}{ENTER}{DUMP}"
           "{ESC}{ESC}{ESC}{ESC}{ESC}{DUMP}"
           "{ESC}{DUMP}{ESC}{SHIFT-F10}";
  const ProgramRun run = RunBelvox(o);
  EXPECT_EQ(run.exitCode, 0);
  const DumpFile dumps = ParseDumps(run.dumps);
  ASSERT_EQ(dumps.screens.size(), 5u);
  ASSERT_FALSE(dumps.events.empty());
  EXPECT_EQ(dumps.events.back(), "=== end exit");

  const ScreenDump& first = dumps.screens[0];
  EXPECT_EQ(first.Text(3, 1, 8), "ANNA.TXT");
  EXPECT_EQ(first.Attribute(4, 5), 0xE1);  // «Haus» marked

  const ScreenDump& garten = dumps.screens[1];
  EXPECT_EQ(garten.Text(20, 40, 12), " Referenz 1 ");
  EXPECT_EQ(garten.Text(4, 2, 13), "Brief an Anna");
  EXPECT_EQ(garten.Text(5, 2, 14), "Brief an Bernd");
  EXPECT_EQ(garten.Text(20, 59, 17), "      1 /      2 ");

  const ScreenDump& teich = dumps.screens[2];
  EXPECT_EQ(teich.Text(20, 40, 12), " Referenz 2 ");
  EXPECT_EQ(teich.Text(4, 2, 14), "Brief an Bernd");
  EXPECT_EQ(teich.Text(5, 2, 14), "Brief an Carla");

  const ScreenDump& back = dumps.screens[3];
  EXPECT_EQ(back.rows, first.rows);
  EXPECT_EQ(back.attributes, first.attributes);
  EXPECT_EQ(CursorOf(back), CursorOf(first));

  const ScreenDump& list = dumps.screens[4];
  EXPECT_EQ(list.Text(4, 0, 15), "► Brief an Anna");
  EXPECT_EQ(list.Text(5, 2, 14), "Brief an Carla");
  EXPECT_EQ(list.Text(20, 40, 12), "════════════");

  for (const auto& entry : fs::directory_iterator(work))
    EXPECT_NE(entry.path().filename().string().rfind("$$", 0), 0u) << entry.path();
}

}  // namespace
}  // namespace bvx::test

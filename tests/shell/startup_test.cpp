// Start-up through the real program: refusals on the console and the first
// screen in the scripted console.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/run_program.h"
#include "support/screen_dump.h"

namespace bvx::test {
namespace {
namespace fs = std::filesystem;

const char kNameRefusal[] = "*** Der Programmname mu\xC3\x9F 'BELVOX.EXE' sein ***\n";
const char kWorkFileRefusal[] =
    "*** Tempor\xC3\xA4re Arbeitsdateien k\xC3\xB6nnen nicht angelegt werden ***\n"
    "***      Bitte mit SET die Variable BVX_TEMP pr\xC3\xBC" "fen!      ***\n";

// A drive C: of its own with the program's current directory C:\WORK.
struct Station {
  Station() : root(MakeTempDir("startup")), work(root + "/WORK") {
    fs::create_directories(work);
    WriteStandardPrt(work);
  }
  ProgramOptions Options(std::optional<std::string> keys = "{DUMP}") const {
    ProgramOptions o;
    o.workDir = work;
    o.keys = std::move(keys);
    o.environment["BVX_DRIVES"] = "C=" + root;
    return o;
  }
  std::string root, work;
};

TEST(StartupRefusals, ProgramName) {
  for (const char* name : {"ARCHIV.EXE", "belvox.exe", "BELVOX.EX"}) {
    Station s;
    ProgramOptions o = s.Options();
    o.programName = name;
    const ProgramRun run = RunBelvox(o);
    EXPECT_EQ(run.exitCode, 0) << name;
    EXPECT_EQ(run.output, kNameRefusal) << name;
    EXPECT_EQ(run.dumps, "") << "the screen must stay untouched";
  }
}

TEST(StartupRefusals, WorkDirectory) {
  struct Case {
    const char* setting;
    bool refused;
  };
  const std::string tooLong = "C:\\" + std::string(97, 'A');
  const Case cases[] = {
      {"C:\\NOPE", true},       // missing directory
      {"C:\\TMP", false},       // exists as "tmp": names are found whatever their case
      {"C:\\TMP\\", false},     // trailing backslash
      {"", false},              // empty: the root of the current drive
      {tooLong.c_str(), true},  // would not fit the work-file path buffer
  };
  for (const Case& c : cases) {
    Station s;
    fs::create_directories(s.root + "/tmp");
    ProgramOptions o = s.Options();
    o.environment["BVX_TEMP"] = c.setting;
    const ProgramRun run = RunBelvox(o);
    EXPECT_EQ(run.exitCode, 0) << c.setting;
    if (c.refused) {
      EXPECT_EQ(run.output, kWorkFileRefusal) << c.setting;
      EXPECT_EQ(run.dumps, "") << c.setting;
    } else {
      EXPECT_EQ(run.output, "") << c.setting;
      EXPECT_NE(run.dumps.find("=== end keys-exhausted"), std::string::npos) << c.setting;
    }
    EXPECT_TRUE(fs::is_empty(s.root + "/tmp")) << "the test work file is removed again";
  }
}

TEST(StartupRefusals, HostPathInWorkSetting) {
  Station s;
  ProgramOptions o = s.Options();
  o.environment["BVX_TEMP"] = s.root + "/missing";
  EXPECT_EQ(RunBelvox(o).output, kWorkFileRefusal);
  fs::create_directories(s.root + "/tmp");
  o.environment["BVX_TEMP"] = s.root + "/tmp";
  EXPECT_EQ(RunBelvox(o).output, "");
  EXPECT_TRUE(fs::is_empty(s.root + "/tmp"));
}

TEST(StartupRefusals, PrinterDriver) {
  Station s;
  fs::remove(s.work + "/STANDARD.PRT");
  EXPECT_EQ(RunBelvox(s.Options()).output, "*** Druckertreiber STANDARD.PRT nicht gefunden ***\n");
  std::ofstream(s.work + "/STANDARD.PRT", std::ios::binary) << std::string("\x10\x00", 2) << std::string(100, '\0');
  const ProgramRun run = RunBelvox(s.Options());
  EXPECT_EQ(run.output, "*** Druckertreiber STANDARD.PRT ist fehlerhaft ***\n");
  EXPECT_EQ(run.exitCode, 0);
}

// An installed copy keeps its printer description beside itself: started
// in a directory without one, the program takes that one; one in the
// current directory comes first.
TEST(StartupPrinterDriver, BesideTheProgramWhenTheCurrentDirectoryHasNone) {
  Station s;
  fs::remove(s.work + "/STANDARD.PRT");
  const std::string programDir = s.root + "/PROGRAMM";
  fs::create_directories(programDir);
  fs::copy_file(BVX_BINARY, programDir + "/BELVOX.EXE");
  WriteStandardPrt(programDir);
  ProgramOptions o = s.Options();
  o.executable = programDir + "/BELVOX.EXE";
  const ProgramRun run = RunBelvox(o);
  EXPECT_EQ(run.output, "");
  const DumpFile dumps = ParseDumps(run.dumps);
  ASSERT_FALSE(dumps.screens.empty()) << run.output;
  EXPECT_EQ(dumps.screens[0].Text(1, 2, 6), "BELVOX");

  std::ofstream(s.work + "/STANDARD.PRT", std::ios::binary) << "x";
  EXPECT_EQ(RunBelvox(o).output, "*** Druckertreiber STANDARD.PRT ist fehlerhaft ***\n");
}

TEST(StartupRefusals, CommandLineDatabaseWithoutTextStore) {
  Station s;
  ProgramOptions o = s.Options();
  o.arguments = {"C:\\WORK\\BRIEFE"};
  std::ofstream(s.work + "/BRIEFE.$DC") << "x";  // other files of the set do not count
  ProgramRun run = RunBelvox(o);
  EXPECT_EQ(run.output, "*** Textdatenbank 'C:\\WORK\\BRIEFE' nicht gefunden ***\n");
  EXPECT_EQ(run.exitCode, 0);
  o.arguments = {"./briefe"};
  EXPECT_EQ(RunBelvox(o).output, "*** Textdatenbank './briefe' nicht gefunden ***\n");
}

TEST(StartupScreen, MainFrameInBothSchemes) {
  struct Case {
    std::optional<std::string> noColor;
    int heading, normal, hint;
  };
  const Case cases[] = {{std::nullopt, 0x1E, 0x1F, 0x1F}, {"", 0x1E, 0x1F, 0x1F}, {"1", 0x07, 0x07, 0x0F}};
  for (const Case& c : cases) {
    Station s;
    ProgramOptions o = s.Options();
    o.attributes = true;
    o.environment["NO_COLOR"] = c.noColor;
    const ProgramRun run = RunBelvox(o);
    EXPECT_EQ(run.exitCode, 0);
    const DumpFile dumps = ParseDumps(run.dumps);
    ASSERT_GE(dumps.screens.size(), 1u) << run.output;
    const ScreenDump& d = dumps.screens.front();
    EXPECT_EQ(d.Text(1, 2, 6), "BELVOX");
    EXPECT_EQ(d.Attribute(1, 2), c.heading);
    EXPECT_EQ(d.Text(2, 2, 5), "V3.10");
    EXPECT_EQ(d.Text(1, 52, 16), "Funktionsauswahl");
    EXPECT_EQ(d.Attribute(1, 52), c.hint);
    EXPECT_EQ(d.Text(23, 2, 8), "Hinweis:");
    EXPECT_EQ(d.Text(0, 0, 1), "╔");
    EXPECT_EQ(d.Text(0, 41, 1), "╦");
    EXPECT_EQ(d.Text(24, 79, 1), "╝");
    EXPECT_EQ(d.Attribute(0, 0), c.normal);
    EXPECT_EQ(d.Attribute(22, 11), c.normal);
    EXPECT_EQ(dumps.events.back(), "=== end keys-exhausted");
  }
}

// DatabaseDir and TextDir start as the current directory in DOS form: the
// drive alone at its root, a long host name by its alias.
TEST(StartupScreen, PickerStartsInTheCurrentDirectory) {
  struct Case {
    const char* directory;  // below the drive's root
    int width;              // cells of `header`
    std::string header;     // the picker's path in the frame, row 3 from column 1
  };
  const Case cases[] = {
      {"", 6, "═ C: ═"},
      {"WORK", 11, "═ C:\\WORK ═"},
      {"WORK/Meine Briefe", 20, "═ C:\\WORK\\MEI~0243 ═"},
  };
  for (const Case& c : cases) {
    Station s;
    ProgramOptions o = s.Options("1{DUMP}");
    o.workDir = s.root + "/" + c.directory;
    fs::create_directories(o.workDir);
    WriteStandardPrt(o.workDir);
    const DumpFile dumps = ParseDumps(RunBelvox(o).dumps);
    ASSERT_GE(dumps.screens.size(), 1u) << c.directory;
    EXPECT_EQ(dumps.screens.front().Text(3, 1, c.width), c.header)
        << c.directory;
  }
}

}  // namespace
}  // namespace bvx::test

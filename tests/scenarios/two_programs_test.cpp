// Two programs on one database at once, without a network: this test
// process adds texts to C:\ARCHIV and, while its run waits at the
// duplicate question, starts the real program, which reaches the same
// database as D:\ARCHIV from another working directory. Adding texts and
// renaming there are refused with the conflict box naming this process's
// user; a query runs and sees the database as it was before the run; once
// the run is over the other program adds texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "indexer/add_texts.h"
#include "indexer/add_texts_support.h"
#include "platform/cp437.h"
#include "platform/environment.h"
#include "screen/test_system.h"
#include "support/run_program.h"
#include "support/screen_dump.h"

namespace bvx::test {
namespace {
namespace fs = std::filesystem;

// Answers the duplicate question with 'j' after running `meanwhile`.
class WaitingView : public SilentAddTextsView {
 public:
  explicit WaitingView(std::function<void()> meanwhile) : SilentAddTextsView('j'), meanwhile_(std::move(meanwhile)) {}
  uint8_t Ask(std::string_view question) override {
    if (meanwhile_) meanwhile_();
    meanwhile_ = nullptr;
    return SilentAddTextsView::Ask(question);
  }

 private:
  std::function<void()> meanwhile_;
};

struct TwoPrograms {
  TwoPrograms() : sources(MakeTempDir("two-src")), sys("", {{'S', sources}}) {
    WriteHostFile(sources + "/ALT.TXT", CrLf({"Ein alter Text aus dem Archiv"}));
    WriteHostFile(sources + "/NEU.TXT", CrLf({"Ganz frische Zeilen"}));
    other = sys.root + "/ANDERS";
    fs::create_directories(other);
    WriteStandardPrt(other);
  }

  AddTextsResult Add(const std::vector<std::string>& names, bool newDatabase, AddTextsView& view) {
    std::vector<std::string> paths;
    for (const auto& name : names) paths.push_back("S:\\" + name);
    WriteHostFile(sys.root + "/$$ZWLIST", SelectionFile(paths));
    return AddTexts(*sys.system, view, AddTextsRequest{"C:\\ARCHIV", newDatabase, ""});
  }

  // The real program: drive D is this process's drive C, the working
  // directory D:\ANDERS.
  DumpFile Other(const std::string& keys, std::vector<std::string> arguments = {}) {
    ProgramOptions o;
    o.workDir = other;
    o.keys = keys;
    o.arguments = std::move(arguments);
    o.environment["BVX_DRIVES"] = "D=" + sys.root + ";S=" + sources;
    o.environment["BVX_NET"] = std::nullopt;
    const ProgramRun run = RunBelvox(o);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return ParseDumps(run.dumps);
  }

  std::string sources;
  TestSystem sys;
  std::string other;
};

// From D:\ANDERS up to D:\ and onto ARCHIV (ZURÜCK, ANDERS, ARCHIV).
constexpr char kPickArchiv[] = "{ENTER}{DOWN}{DOWN}{ENTER}";

TEST(TwoPrograms, AChangeRefusesTheOtherProgramsChangesAndItsQuerySeesTheOldDatabase) {
  TwoPrograms t;
  SilentAddTextsView plain('j');
  ASSERT_TRUE(t.Add({"ALT.TXT"}, true, plain).added);

  const std::string holder = "   '" + platform::Cp437(platform::LoginName()).substr(0, 15);
  DumpFile adding, renaming, newWord, everything;
  WaitingView waiting([&] {
    adding = t.Other(std::string("2") + kPickArchiv + "{DUMP}x{ESC}");
    renaming = t.Other(std::string("7") + kPickArchiv + "{DUMP}x{ESC}");
    newWord = t.Other("frische{ENTER}{DUMP}", {"D:\\ARCHIV"});
    everything = t.Other("{F3}{DUMP}", {"D:\\ARCHIV"});
  });
  // NEU.TXT is stored, then ALT.TXT asks the duplicate question.
  const AddTextsResult result = t.Add({"NEU.TXT", "ALT.TXT"}, false, waiting);
  EXPECT_TRUE(result.added);
  EXPECT_EQ(result.documentsAdded, 2u);
  EXPECT_EQ(Violations(*t.sys.dos, "C:\\ARCHIV"), "");

  for (const DumpFile* refused : {&adding, &renaming}) {
    ASSERT_FALSE(refused->screens.empty());
    const ScreenDump& box = refused->screens[0];
    EXPECT_EQ(box.Text(10, 10, 38), "  Die Textdatenbank ist durch Benutzer");
    EXPECT_EQ(box.Text(11, 10, static_cast<int>(platform::Cp437ToUtf8(holder).size())),
              platform::Cp437ToUtf8(holder));
    EXPECT_EQ(box.Text(12, 10, 36), "     Funktion z.Zt. nicht aufrufbar!");
  }
  ASSERT_FALSE(newWord.screens.empty());
  EXPECT_NE(newWord.screens[0].Text(22, 13, 60).find("nicht gefunden"), std::string::npos)
      << "the run's new document is not yet the database's";
  ASSERT_FALSE(everything.screens.empty());
  EXPECT_EQ(everything.screens[0].Text(20, 59, 17), "      1 /      1 ") << "all documents: the one before the run";

  // The run is over: the other program's change goes ahead.
  WriteHostFile(t.other + "/$$ZWLIST", "");
  const DumpFile after = t.Other(std::string("2") + kPickArchiv + "{DUMP}{ESC}{ESC}");
  ASSERT_FALSE(after.screens.empty());
  EXPECT_NE(after.screens[0].Text(10, 10, 38), "  Die Textdatenbank ist durch Benutzer");
  EXPECT_EQ(after.screens[0].Text(4, 62, 5), "Such:");
}

}  // namespace
}  // namespace bvx::test

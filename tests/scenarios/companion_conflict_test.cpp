// The companion's add while the main menu's adding run (here in this test
// process) changes the same database and waits at its duplicate question:
// belvox add is refused with the box's words naming the run's user, also
// when it reaches the database from another directory under another drive
// letter, and changes nothing; so is the check, which would take the half
// done change for damage. Once the run is over belvox add goes ahead.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "indexer/add_texts.h"
#include "indexer/add_texts_support.h"
#include "platform/environment.h"
#include "screen/test_system.h"
#include "support/menu_database.h"
#include "support/run_program.h"
#include "support/tmux_run.h"

namespace bvx::test {
namespace {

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

TEST(CompanionConflict, AddIsRefusedWhileTheMenusRunChangesTheDatabase) {
  TestSystem sys("");
  WriteHostFile(sys.root + "/ALT.TXT", CrLf({"Ein alter Text aus dem Archiv"}));
  WriteHostFile(sys.root + "/NEU.TXT", CrLf({"Ganz frische Zeilen"}));
  const std::vector<std::string> first = {"C:\\ALT.TXT"};
  SilentAddTextsView plain;
  ASSERT_TRUE(AddTexts(*sys.system, plain,
                       AddTextsRequest{.database = "C:\\ARCHIV", .newDatabase = true, .comment = "", .files = first})
                  .added);

  ProgramOptions o;
  o.workDir = sys.root;
  o.arguments = {"add", "ARCHIV", "NEU.TXT"};
  o.environment["BVX_DRIVES"] = "C=" + sys.root;
  ProgramOptions elsewhere;
  elsewhere.workDir = sys.root + "/ANDERS";
  std::filesystem::create_directories(elsewhere.workDir);
  elsewhere.arguments = {"add", "D:\\ARCHIV", "D:\\NEU.TXT"};
  elsewhere.environment["BVX_DRIVES"] = "D=" + sys.root;
  ProgramOptions checking = o;
  checking.arguments = {"check", "ARCHIV"};
  std::vector<ProgramRun> refused;
  std::map<std::string, std::string> during;
  WaitingView waiting([&] {
    refused = {RunCompanion(o), RunCompanion(elsewhere), RunCompanion(checking)};
    during = DirectoryBytes(sys.root);
  });
  // NEU.TXT is stored, then ALT.TXT asks the duplicate question.
  const std::vector<std::string> second = {"C:\\NEU.TXT", "C:\\ALT.TXT"};
  const auto before = DirectoryBytes(sys.root);
  EXPECT_TRUE(AddTexts(*sys.system, waiting,
                       AddTextsRequest{.database = "C:\\ARCHIV", .newDatabase = false, .comment = "", .files = second})
                  .added);
  ASSERT_EQ(refused.size(), 3u);
  for (size_t i = 0; i < refused.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(refused[i].exitCode, 3);
    EXPECT_EQ(refused[i].errors, std::string(i < 2 ? "belvox add" : "belvox check") + ": Die Textdatenbank ist durch Benutzer '" +
                                     platform::LoginName() + "' zur Änderung geöffnet! Funktion z.Zt. nicht aufrufbar!\n");
    EXPECT_EQ(refused[i].output, "");
  }
  for (const char* file : {"ARCHIV.$DC", "ARCHIV.$TX", "ARCHIV.$DB"})
    EXPECT_NE(during.at(file), before.at(file)) << file << ": the menu's run had stored NEU.TXT";
  EXPECT_EQ(test::ReadCatalog(*sys.dos, "C:\\ARCHIV").size(), 3u);

  // The run is over: the companion adds.
  const ProgramRun after = RunCompanion(o);
  EXPECT_EQ(after.exitCode, 0) << after.errors;
  EXPECT_EQ(test::ReadCatalog(*sys.dos, "C:\\ARCHIV").size(), 3u) << "NEU.TXT is a duplicate now";
  EXPECT_EQ(Violations(*sys.dos, "C:\\ARCHIV"), "");
}

// The terminal program itself, in a real terminal, adding texts to the
// database and waiting at its duplicate question: belvox add and belvox
// check are refused; once the user has answered and the run is over,
// belvox add goes ahead.
TEST(CompanionConflict, TheTerminalProgramsRunRefusesTheCompanion) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const std::string root = MakeTempDir("companionterminal");
  ASSERT_EQ(WriteDemoTexts(root).size(), 13u);
  WriteStandardPrt(root);
  ProgramOptions o;
  o.workDir = root;
  o.environment["BVX_DRIVES"] = "C=" + root;
  o.arguments = {"add", "DEMO", "."};
  ASSERT_EQ(RunCompanion(o).exitCode, 0);
  const std::string before = ReadFile(root + "/DEMO.$DC");

  // 2: add texts; Enter: DEMO; Insert marks every text (all of them in the
  // archive already); Esc; j; an empty comment: the run asks its question.
  TmuxRun terminal(80, 25, root, BVX_BINARY);
  ASSERT_TRUE(terminal.started());
  ASSERT_NE(terminal.WaitFor("Funktionsauswahl").find("Funktionsauswahl"), std::string::npos);
  terminal.Send("2");
  ASSERT_NE(terminal.WaitFor("Textdatenbanken").find("Textdatenbanken"), std::string::npos);
  terminal.Send("Enter");
  ASSERT_NE(terminal.WaitFor("Such:").find("Such:"), std::string::npos);
  terminal.Send("IC");
  terminal.Send("Escape");
  ASSERT_NE(terminal.WaitFor("Sollen die Dateien").find("Sollen die Dateien"), std::string::npos);
  terminal.Send("j");
  ASSERT_NE(terminal.WaitFor("Kommentar:").find("Kommentar:"), std::string::npos);
  terminal.Send("Enter");
  ASSERT_NE(terminal.WaitFor("Schon im Archiv").find("Schon im Archiv"), std::string::npos);

  const std::string holder = "Die Textdatenbank ist durch Benutzer '" + platform::LoginName() +
                             "' zur Änderung geöffnet! Funktion z.Zt. nicht aufrufbar!\n";
  o.arguments = {"add", "DEMO", "BRIEF2.TXT", "--duplicates"};
  const ProgramRun adding = RunCompanion(o);
  EXPECT_EQ(adding.exitCode, 3);
  EXPECT_EQ(adding.errors, "belvox add: " + holder);
  o.arguments = {"check", "DEMO"};
  const ProgramRun checking = RunCompanion(o);
  EXPECT_EQ(checking.exitCode, 3);
  EXPECT_EQ(checking.errors, "belvox check: " + holder);

  // Every question declined, a key on the final hint, Esc ends the program.
  std::string screen;
  for (int i = 0; i < 13 && screen.find("Taste dr") == std::string::npos; ++i) {
    terminal.Send("n");
    screen = terminal.WaitFor(i < 12 ? "Schon im Archiv" : "Taste dr");
  }
  EXPECT_NE(screen.find("Texte wurden NICHT"), std::string::npos) << screen;
  terminal.Send("Enter");
  ASSERT_NE(terminal.WaitFor("Funktionsauswahl").find("Funktionsauswahl"), std::string::npos);
  terminal.Send("Escape");
  ASSERT_NE(terminal.WaitFor("BVX-ENDED").find("BVX-ENDED"), std::string::npos);
  EXPECT_EQ(ReadFile(root + "/DEMO.$DC"), before);

  o.arguments = {"add", "DEMO", "BRIEF2.TXT", "--duplicates"};
  const ProgramRun after = RunCompanion(o);
  EXPECT_EQ(after.exitCode, 0) << after.errors;
  EXPECT_EQ(ReadFile(root + "/DEMO.$DC").size(), before.size() + 129);
}

}  // namespace
}  // namespace bvx::test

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
#include "support/run_program.h"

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

}  // namespace
}  // namespace bvx::test

// "belvox check" of the real companion: each damage of the table is
// reported line by line as the check in process finds it, with exit status
// 1, and every kind of database the suite builds passes without a word.
#include <gtest/gtest.h>

#include <filesystem>

#include "archive/invariants.h"
#include "platform/cp437.h"
#include "support/database_damage.h"
#include "support/menu_database.h"
#include "support/run_program.h"
#include "support/temp_drive.h"
#include "support/test_database.h"

namespace bvx::test {
namespace {
namespace fs = std::filesystem;

ProgramRun Check(const std::string& root, const std::string& work, const std::string& database) {
  ProgramOptions o;
  o.workDir = work;
  o.arguments = {"check", database};
  o.environment["BVX_DRIVES"] = "C=" + root;
  return RunCompanion(o);
}

TEST(CompanionCheck, ReportsEveryDamageOfTheTable) {
  TempDrive drive("companioncheck");
  std::vector<uint8_t> memory(64000);
  ASSERT_TRUE(BuildSampleDatabase(drive.dos, "C:\\ARCHIV", DamageTestDocuments(), memory).ok());
  for (const Damage& damage : SampleDatabaseDamages()) {
    SCOPED_TRACE(damage.name);
    const std::vector<uint8_t> original = drive.Bytes(damage.file);
    std::vector<uint8_t> spoilt = original;
    damage.spoil(spoilt);
    drive.Put(damage.file, spoilt);
    std::string expected;
    for (const InvariantViolation& v : CheckDatabase(drive.dos, "C:\\ARCHIV"))
      expected += platform::Cp437ToUtf8(v.detail) + "\n";
    const ProgramRun run = Check(drive.root, drive.root, "ARCHIV");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(run.output.empty());
    EXPECT_EQ(run.output, expected);
    EXPECT_EQ(run.errors, "");
    drive.Put(damage.file, original);
  }
}

TEST(CompanionCheck, NamesEachMissingFile) {
  TempDrive drive("companioncheckmissing");
  std::vector<uint8_t> memory(64000);
  ASSERT_TRUE(BuildSampleDatabase(drive.dos, "C:\\ARCHIV", DamageTestDocuments(), memory).ok());
  fs::remove(drive.HostPath("ARCHIV.$TX"));
  fs::remove(drive.HostPath("ARCHIV.$WB"));
  const ProgramRun run = Check(drive.root, drive.root, "./ARCHIV");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.output, "Datei $TX fehlt\nDatei $WB fehlt\n");
}

TEST(CompanionCheck, PassesTheDatabasesTheSuiteBuilds) {
  const std::string root = MakeTempDir("companioncheckpass");
  // Every kind of document through the archive library.
  {
    TempDrive drive("companioncheckpass");
    std::vector<uint8_t> memory(64000);
    ASSERT_TRUE(BuildSampleDatabase(drive.dos, "C:\\SAMPLE", DamageTestDocuments(), memory).ok());
    fs::copy(drive.root, root + "/SAMPLE", fs::copy_options::recursive);
  }
  // The query tests' databases: a catalog and word index without stored text.
  WriteTestDatabase(root + "/QUERY", "BRIEFE",
                    {{"Brief an Anna", "ANNA.TXT", {"haus", "garten"}},
                     {"Brief an Bernd", "BERND.TXT", {"garten"}},
                     {"Brief an Carla", "CARLA.TXT", {"haus"}}});
  // The demo texts added through the main menu of the terminal program.
  fs::create_directories(root + "/DEMO");
  ASSERT_FALSE(WriteDemoTexts(root + "/DEMO").empty());
  ASSERT_TRUE(AddTextsByMenu(root, root + "/DEMO", "DEMO", "Demo-Texte"));

  for (const char* database : {"SAMPLE/SAMPLE", "QUERY/BRIEFE", "DEMO/DEMO"}) {
    SCOPED_TRACE(database);
    const ProgramRun run = Check(root, root, std::string("./") + database);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, "");
  }
}

}  // namespace
}  // namespace bvx::test

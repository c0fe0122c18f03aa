// What earlier versions of the program left beside a database when they
// were stopped half-way, folded back by the recovery: a table of such
// directories, each ending with the database's own files under their names,
// whole, and nothing of the leftovers.
#include "archive/legacy_leftovers.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "archive/change_recovery.h"
#include "indexer/add_texts_support.h"
#include "support/sample_database.h"
#include "support/temp_drive.h"

namespace bvx {
namespace {

using Files = std::map<std::string, std::string>;

TEST(LegacyLeftovers, EveryKindIsFoldedBackIntoTheSet) {
  test::TempDrive drive("legacy");
  std::vector<uint8_t> memory(64000);
  const std::vector<test::SampleDocument> documents = {
      {"BRIEF.TXT", "Ein Brief", 0x00C0, {"Sehr geehrte Frau Meier", "anbei die Unterlagen"}},
      {"NOTIZ.TXT", "Eine Notiz", 0x00C0, {"Termin am Montag"}},
  };
  ASSERT_TRUE(test::BuildSampleDatabase(drive.dos, "C:\\ARCHIV", documents, memory).ok());
  const Files whole = test::DirectoryBytes(drive.root);
  auto file = [&](const char* extension) { return whole.at(std::string("ARCHIV.") + extension); };

  // Each case: the files to drop and those to add, as the old run left them.
  struct Case {
    const char* name;
    std::vector<std::string> drop;
    Files add;
  };
  const Case cases[] = {
      {"name order aside, the new one waiting", {"ARCHIV.$DN"},
       {{"ARCHIV.$$O", file("$DN")}, {"ARCHIV.$$N", file("$DN")}}},
      {"title order aside alone", {"ARCHIV.$DS"}, {{"ARCHIV.$$O", file("$DS")}}},
      {"new prefix table waiting", {"ARCHIV.$MX"}, {{"ARCHIV.$$M", file("$MX")}}},
      {"old index aside, new one half in place",
       {},
       {{"ARCHIV.$WX", "neu"}, {"ARCHIV.$OX", file("$WX")}, {"ARCHIV.$OB", file("$WB")},
        {"ARCHIV.$OT", file("$WT")}, {"ARCHIV.$OM", file("$MX")}, {"ARCHIV.$NB", "neu"}, {"ARCHIV.$NT", "neu"}}},
      {"new index kept, the old one half deleted", {}, {{"ARCHIV.$OB", "alt"}, {"ARCHIV.$OM", "alt"}}},
      {"order copies with the title order missing", {"ARCHIV.$DS"},
       {{"ARCHIV.~DS", file("$DS")}, {"ARCHIV.~DN", file("$DN")}}},
      {"staged files of a change whose journal is gone", {}, {{"ARCHIV.#WX", "x"}, {"ARCHIV.#DN", "y"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : std::filesystem::directory_iterator(drive.root)) std::filesystem::remove(entry);
    for (const auto& [name, bytes] : whole)
      if (std::find(c.drop.begin(), c.drop.end(), name) == c.drop.end()) test::WriteHostFile(drive.HostPath(name), bytes);
    for (const auto& [name, bytes] : c.add) test::WriteHostFile(drive.HostPath(name), bytes);
    RecoverDirectory(drive.dos, "C:\\");
    EXPECT_EQ(test::DirectoryBytes(drive.root), whole);
  }
  EXPECT_TRUE(IsLeftoverExtension("$$O"));
  EXPECT_TRUE(IsLeftoverExtension("#WX"));
  EXPECT_FALSE(IsLeftoverExtension("#QQ"));
  EXPECT_FALSE(IsLeftoverExtension("$DN"));
}

}  // namespace
}  // namespace bvx

#include "platform/same_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/host_files.h"
#include "support/run_program.h"

namespace bvx::platform {
namespace {

TEST(NamesSameFile, OneFileUnderEveryName) {
  const std::string dir = test::MakeTempDir("same");
  std::ofstream(dir + "/TEST.$DC") << "x";
  std::ofstream(dir + "/ANDERE.TXT") << "y";
  std::ofstream(dir + "/langer name.txt") << "z";
  HostFiles host({{'C', dir}, {'D', dir}}, dir);
  // The alias a directory search shows for the long name.
  std::string alias;
  uint32_t search = 0;
  FindEntry entry;
  for (int r = host.FindFirst("C:\\*.*", 0xFF, search, entry); r == 0; r = host.FindNext(search, entry))
    if (entry.name.find('~') != std::string::npos) alias = "C:\\" + entry.name;
  ASSERT_FALSE(alias.empty());
  EXPECT_TRUE(NamesSameFile(host, alias, "D:\\langer name.txt"));
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"C:\\TEST.$DC", "TEST.$DC", true},      // absolute and relative
      {"C:\\TEST.$DC", "test.$dc", true},      // another case
      {"C:\\TEST.$DC", "D:\\TEST.$DC", true},  // another drive on the same directory
      {"C:\\TEST.$DC", "C:\\ANDERE.TXT", false},
      {"C:\\TEST.$DC", "C:\\FEHLT.TXT", false},  // a missing file is no file in use
      {"C:\\FEHLT.TXT", "C:\\FEHLT.TXT", false},
  };
  for (const Case& c : cases) EXPECT_EQ(NamesSameFile(host, c.a, c.b), c.same) << c.a << " " << c.b;
}

}  // namespace
}  // namespace bvx::platform

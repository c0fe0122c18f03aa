#include "platform/alias_assignment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/dos_names.h"

namespace bvx::platform {
namespace {

HostEntryName Entry(const std::string& host) {
  HostEntryName e;
  e.host = host;
  e.upper = DosUpper(HostNameToCp437(host, e.exact));
  return e;
}

// Names as the listing hands them over: sorted by host name.
std::vector<std::string> Assign(std::vector<std::string> hosts) {
  std::sort(hosts.begin(), hosts.end());
  std::vector<HostEntryName> entries;
  for (const std::string& h : hosts) entries.push_back(Entry(h));
  return AssignDosNames(entries);
}

std::string AliasOf(const std::string& host) { return AliasName(MakeAliasStem(Entry(host).upper), AliasCode(host)); }

TEST(AliasAssignmentTest, ShortNamesStayAndOthersGetTheirOwnAlias) {
  struct Case {
    const char* name;
    std::vector<std::string> hosts;     // sorted
    std::vector<std::string> expected;  // in the same order
  };
  const Case cases[] = {
      {"8.3 names in upper case stay", {"BRIEF.TXT", "NOTIZ"}, {"BRIEF.TXT", "NOTIZ"}},
      {"lower case is upper-cased", {"brief.txt"}, {"BRIEF.TXT"}},
      {"the exact upper-case name wins a clash", {"BRIEF.TXT", "brief.txt"}, {"BRIEF.TXT", AliasOf("brief.txt")}},
      {"otherwise the first in byte order", {"Brief.txt", "brief.txt"}, {"BRIEF.TXT", AliasOf("brief.txt")}},
      {"long names", {"Meine Briefe.text"}, {AliasOf("Meine Briefe.text")}},
      {"names without a code page 437 form", {"\xE2\x82\xAC.TXT"}, {AliasOf("\xE2\x82\xAC.TXT")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Assign(c.hosts), c.expected);
  }
  EXPECT_EQ(AliasOf("Meine Briefe.text").substr(0, 4), "MEI~");
}

// An alias depends on its own host name only: siblings that come and go
// do not move it, unless one of them is a real 8.3 name equal to it.
TEST(AliasAssignmentTest, AnAliasMovesOnlyForATrueCollision) {
  const std::string own = AliasOf("Langer Name.txt");
  EXPECT_EQ(Assign({"Langer Name.txt"}), std::vector<std::string>{own});
  EXPECT_EQ(Assign({"Langer Name.txt", "anderer langer Name.txt", "X.TXT"})[0], own);

  const std::vector<std::string> clash = Assign({own, "Langer Name.txt"});
  ASSERT_EQ(clash.size(), 2u);
  EXPECT_EQ(clash[0], own);  // the real 8.3 name keeps it
  EXPECT_EQ(clash[1], AliasName(MakeAliasStem("LANGER NAME.TXT"), static_cast<uint16_t>(AliasCode("Langer Name.txt") + 1)));
}

// A stem whose next kMaxAliasProbes codes are all taken by real names
// leaves the name without a DOS name rather than probing on.
TEST(AliasAssignmentTest, ProbingStopsAfterItsBound) {
  const std::string host = "Langer Name.txt";
  const AliasStem stem = MakeAliasStem("LANGER NAME.TXT");
  std::vector<std::string> hosts = {host};
  for (int i = 0; i < kMaxAliasProbes; ++i)
    hosts.push_back(AliasName(stem, static_cast<uint16_t>(AliasCode(host) + i)));
  std::vector<std::string> names = Assign(hosts);
  std::sort(hosts.begin(), hosts.end());
  const size_t at = static_cast<size_t>(std::find(hosts.begin(), hosts.end(), host) - hosts.begin());
  EXPECT_EQ(names[at], "");
  const std::string last = AliasName(stem, static_cast<uint16_t>(AliasCode(host) + kMaxAliasProbes - 1));
  std::erase(hosts, last);  // the last code within the bound is free again
  names = Assign(hosts);
  EXPECT_EQ(names[static_cast<size_t>(std::find(hosts.begin(), hosts.end(), host) - hosts.begin())], last);
}

// A listing hands its entries over in the directory's own order: every
// order gives every entry the same name, where clashes are decided by the
// byte order of the host names.
TEST(AliasAssignmentTest, TheOrderOfTheEntriesDoesNotMatter) {
  const std::string own = AliasOf("Langer Name.txt");
  std::vector<std::string> hosts = {"README.TXT", "readme.txt", "Readme.txt", "Langer Name.txt", own,
                                    "langer name.txt", "X.TXT", "Brief.txt", "brief.txt", "\xE2\x82\xAC.TXT"};
  std::sort(hosts.begin(), hosts.end());
  std::map<std::string, std::string> expected;
  const std::vector<std::string> sorted = Assign(hosts);
  for (size_t i = 0; i < hosts.size(); ++i) expected[hosts[i]] = sorted[i];
  std::mt19937 rng(8);
  for (int round = 0; round < 20; ++round) {
    std::shuffle(hosts.begin(), hosts.end(), rng);
    std::vector<HostEntryName> entries;
    for (const std::string& h : hosts) entries.push_back(Entry(h));
    const std::vector<std::string> names = AssignDosNames(entries);
    for (size_t i = 0; i < hosts.size(); ++i) EXPECT_EQ(names[i], expected[hosts[i]]) << hosts[i] << " round " << round;
  }
}

}  // namespace
}  // namespace bvx::platform

#include "platform/host_files.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "platform/dos_names.h"
#include "support/fault_file_system.h"
#include "support/run_program.h"

namespace bvx::platform {
namespace {

namespace fs = std::filesystem;
using namespace dos_error;

class HostFilesTest : public ::testing::Test {
 protected:
  HostFilesTest() : root_(test::MakeTempDir("hostfs")) {}

  HostFiles& Host() {
    if (!host_) host_ = std::make_unique<HostFiles>(std::vector<Drive>{{'C', root_}}, root_);
    return *host_;
  }
  void Touch(const std::string& relative, const std::string& content = "") {
    fs::path path = fs::path(root_) / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }
  std::string Slurp(const std::string& relative) { return test::ReadFile((fs::path(root_) / relative).string()); }
  std::set<std::string> HostNames(const std::string& relative = "") {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::path(root_) / relative)) names.insert(e.path().filename());
    return names;
  }
  // Every name a search of `pattern` hands out, in order.
  std::vector<std::string> Find(HostFiles& host, const std::string& pattern, uint8_t mask = 0xFF) {
    std::vector<std::string> names;
    uint32_t id = 0;
    FindEntry entry;
    for (int r = host.FindFirst(pattern, mask, id, entry); r == 0; r = host.FindNext(id, entry))
      names.push_back(entry.name);
    return names;
  }
  std::string ReadAll(HostFiles& host, const std::string& dosPath) {
    int h = host.Open(dosPath, 0);
    if (h < 0) return "error " + std::to_string(-h);
    char buffer[256];
    int32_t got = host.Read(h, buffer, sizeof buffer);
    host.Close(h);
    return got < 0 ? "read error" : std::string(buffer, static_cast<size_t>(got));
  }

  // Enough files that the directory's changes are followed through the
  // host's reports rather than by scanning it again.
  void FillDirectory() {
    for (int i = 0; i < 1500; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "F%04d.DAT", i);
      Touch(name);
    }
  }

  std::string root_;
  std::unique_ptr<HostFiles> host_;
};

TEST_F(HostFilesTest, OpensNamesCaseInsensitivelyComponentByComponent) {
  Touch("Archiv/Texte/Brief.txt", "hallo");
  HostFiles& host = Host();
  for (const char* path : {"C:\\ARCHIV\\TEXTE\\BRIEF.TXT", "c:\\archiv\\texte\\brief.txt",
                           "\\Archiv\\TEXTE\\brief.TXT", "ARCHIV\\TEXTE\\BRIEF.TXT", "C:/ARCHIV/TEXTE/BRIEF.TXT",
                           "C:\\ARCHIV\\.\\X\\..\\TEXTE\\BRIEF.TXT"})
    EXPECT_EQ(ReadAll(host, path), "hallo") << path;
  EXPECT_EQ(ReadAll(host, "C:\\ARCHIV\\TEXTE\\FEHLT.TXT"), "error 2");
  EXPECT_EQ(ReadAll(host, "C:\\ARCHIV\\FEHLT\\BRIEF.TXT"), "error 3");
  EXPECT_EQ(ReadAll(host, "C:\\ARCHIV\\TEXTE\\BRIEF.TXT\\X"), "error 3");  // a file used as a directory
  EXPECT_EQ(ReadAll(host, "C:\\ARCHIV"), "error 5");                       // a directory is no file
  EXPECT_EQ(ReadAll(host, "Q:\\BRIEF.TXT"), "error 3");                    // no such drive
}

// The first look-up in a directory tells a miss from its names alone,
// without a listing: whatever a listing would give the name still opens.
TEST_F(HostFilesTest, AFirstLookUpFindsEveryNameAListingGives) {
  Touch("Brief.txt", "brief");
  Touch("\xC3\xA4rger.txt", "umlaut");  // UTF-8 on the host, one byte longer than in code page 437
  Touch(".profil", "verborgen");
  Touch("Ein langer Name.text", "lang");
  const struct {
    const char* path;
    const char* read;
  } cases[] = {
      {"C:\\BRIEF.TXT", "brief"},
      {"C:\\\x8E" "RGER.TXT", "umlaut"},
      {"C:\\.PROFIL", "verborgen"},
      {"C:\\FEHLT.TXT", "error 2"},
      {"C:\\\x8E" "PFEL.TXT", "error 2"},
      {"C:\\EIN LANGER NAME.TEXT", "lang"},  // the full name of an entry with an alias
  };
  for (const auto& c : cases) {
    HostFiles host({{'C', root_}}, root_);
    EXPECT_EQ(ReadAll(host, c.path), c.read) << c.path;
  }
}

TEST_F(HostFilesTest, CreateOfAnExistingNameInOtherCaseIsThatFile) {
  Touch("notes.txt", "old content");
  HostFiles& host = Host();
  int h = host.Create("C:\\NOTES.TXT");
  ASSERT_GE(h, 0);
  EXPECT_EQ(host.Write(h, "new", 3), 3);
  EXPECT_EQ(host.Close(h), 0);
  EXPECT_EQ(HostNames(), std::set<std::string>{"notes.txt"});
  EXPECT_EQ(Slurp("notes.txt"), "new");

  h = host.Create("C:\\neu.$dc");  // a new name is created as DOS would: in upper case
  ASSERT_GE(h, 0);
  host.Close(h);
  EXPECT_EQ(HostNames(), (std::set<std::string>{"notes.txt", "NEU.$DC"}));
  EXPECT_EQ(host.Create("C:\\A*B"), -kPathNotFound);
  EXPECT_EQ(host.Create("C:\\"), -kAccessDenied);
}

TEST_F(HostFilesTest, LongAndClashingHostNamesGetStableUniqueAliases) {
  Touch("Protokoll Januar.txt", "januar");
  Touch("Protokoll Februar.txt", "februar");
  Touch("PRO~AC7C.TXT", "real");  // a real 8.3 name keeps its name; the alias steps around it
  Touch("README.TXT", "upper");
  Touch("readme.txt", "lower");
  Touch("\xC3\xBC" "ber.txt", "ueber");  // "über.txt": 8.3 once upper-cased, in code page 437
  Touch("Zeichen\xE2\x82\xAC.txt");       // "Zeichen€.txt": € has no code page 437 form
  const std::vector<std::string> expected = {"PRO~4A7A.TXT", "PRO~AC7C.TXT", "PRO~AC7D.TXT", "README.TXT",
                                             "REA~5D2C.TXT", "ZEI~DB94.TXT", "\x9A" "BER.TXT"};
  EXPECT_EQ(Find(Host(), "C:\\*.*"), expected);

  HostFiles& host = Host();
  EXPECT_EQ(ReadAll(host, "C:\\PRO~AC7C.TXT"), "real");
  EXPECT_EQ(ReadAll(host, "C:\\PRO~4A7A.TXT"), "februar");
  EXPECT_EQ(ReadAll(host, "C:\\PRO~AC7D.TXT"), "januar");  // its own code was taken: the next one
  EXPECT_EQ(ReadAll(host, "C:\\README.TXT"), "upper");  // the exact upper-case name owns the 8.3 name
  EXPECT_EQ(ReadAll(host, "C:\\rea~5d2c.txt"), "lower");  // an alias in any case
  EXPECT_EQ(ReadAll(host, "C:\\\x9A" "BER.TXT"), "ueber");
  EXPECT_EQ(ReadAll(host, "C:\\PROTOKOLL JANUAR.TXT"), "januar");  // the long name itself, any case

  // Another instance, and an unrelated new file, give the same aliases.
  Touch("Anderes.dokument");
  HostFiles again({{'C', root_}}, root_);
  EXPECT_EQ(Find(again, "C:\\PRO*.TXT"), (std::vector<std::string>{"PRO~4A7A.TXT", "PRO~AC7C.TXT", "PRO~AC7D.TXT"}));
  EXPECT_EQ(ReadAll(again, "C:\\PRO~4A7A.TXT"), "februar");
}

// An alias depends on its host name only: siblings with the same beginning,
// sorting before or after it, come and go without moving it, for files and
// for the current directory alike.
TEST_F(HostFilesTest, AnAliasStaysWhenSiblingsComeAndGo) {
  fs::create_directories(root_ + "/bvx_test_5000_2");
  Touch("Protokoll Mai.txt", "mai");
  HostFiles& host = Host();
  std::vector<std::string> before = Find(host, "C:\\PRO*.TXT");
  ASSERT_EQ(before.size(), 1u);
  const std::string alias = before[0];
  HostFiles inCwd({{'C', root_}}, root_ + "/bvx_test_5000_2");
  const std::string cwd = inCwd.CurrentDirectory();

  const std::vector<std::string> siblings = {"Protokoll April.txt", "Protokoll Zeit.txt", "Protokoll Mai.txt~",
                                             "PROTOKOLL MAI.TXT.bak", "protokoll mai.txt"};
  for (const std::string& sibling : siblings) Touch(sibling, "other");
  for (const char* dir : {"bvx_test_4999_1", "bvx_test_5000_10", "bvx_test_5001_1", "BVX_TEST"})
    fs::create_directories(fs::path(root_) / dir);
  for (int step = 0; step < 2; ++step) {
    EXPECT_EQ(ReadAll(host, "C:\\" + alias), "mai") << step;  // the same instance rescans
    HostFiles fresh({{'C', root_}}, root_);
    EXPECT_EQ(ReadAll(fresh, "C:\\" + alias), "mai") << step;
    HostFiles freshCwd({{'C', root_}}, root_ + "/bvx_test_5000_2");
    EXPECT_EQ(freshCwd.CurrentDirectory(), cwd) << step;
    std::string cwdHost;
    EXPECT_EQ(inCwd.ResolvePath("C:\\" + cwd, true, cwdHost), 0) << step;
    for (const std::string& sibling : siblings) fs::remove(fs::path(root_) / sibling);
    for (const char* dir : {"bvx_test_4999_1", "bvx_test_5000_10", "bvx_test_5001_1", "BVX_TEST"})
      fs::remove(fs::path(root_) / dir);
  }
  std::string hostPath;
  ASSERT_EQ(inCwd.ResolvePath("C:\\" + cwd, true, hostPath), 0);
  EXPECT_EQ(fs::path(hostPath).filename(), "bvx_test_5000_2");
}

TEST_F(HostFilesTest, AliasesStayUniqueAmongManySimilarNames) {
  constexpr int kNames = 3000;  // enough that some codes collide and probe on
  for (int i = 0; i < kNames; ++i) Touch("Bericht Nummer " + std::to_string(i) + ".txt", std::to_string(i));
  std::vector<std::string> names = Find(Host(), "C:\\*.TXT");
  ASSERT_EQ(names.size(), static_cast<size_t>(kNames));
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  std::set<std::string> contents;
  for (const std::string& name : names) {
    EXPECT_TRUE(IsValidShortName(name)) << name;
    contents.insert(ReadAll(Host(), "C:\\" + DosUpper(name)));
  }
  EXPECT_EQ(contents.size(), static_cast<size_t>(kNames));  // each alias leads to its own file
  EXPECT_EQ(contents.count("error 2"), 0u);
}

TEST_F(HostFilesTest, DotFilesAreHiddenAndDevicesAreSystemEntries) {
  Touch(".profile");
  ASSERT_EQ(mkfifo((fs::path(root_) / "PIPE").c_str(), 0600), 0);
  HostFiles& host = Host();
  uint32_t id = 0;
  FindEntry entry;
  ASSERT_EQ(host.FindFirst("C:\\*.*", 0xFF, id, entry), 0);
  EXPECT_EQ(entry.name, "PIPE");
  EXPECT_EQ(entry.attribute, kAttributeSystem);
  ASSERT_EQ(host.FindNext(id, entry), 0);
  EXPECT_EQ(entry.name, "PRO~6839");
  EXPECT_EQ(entry.attribute, kAttributeHidden | kAttributeArchive);
  EXPECT_EQ(Find(host, "C:\\*.*", 0), std::vector<std::string>{});  // normal files only: none
  EXPECT_EQ(host.Open("C:\\PIPE", 0), -kAccessDenied);              // never blocks on a FIFO
}

TEST_F(HostFilesTest, AMissingOrUnreadableDriveDirectoryIsNotReady) {
  HostFiles host({{'C', root_}, {'D', root_ + "/kein-laufwerk"}}, root_);
  uint32_t id = 0;
  FindEntry entry;
  EXPECT_EQ(host.FindFirst("D:\\*.*", 0xFF, id, entry), -kNotReady);
  EXPECT_EQ(host.Open("D:\\X.TXT", 0), -kNotReady);
  EXPECT_EQ(host.Create("D:\\X.TXT"), -kNotReady);
  EXPECT_EQ(host.Delete("D:\\X.TXT"), -kNotReady);
  EXPECT_TRUE(host.HasDrive('D'));
  Touch("keine-platte");
  HostFiles notADirectory({{'C', root_}, {'F', root_ + "/keine-platte"}}, root_);
  EXPECT_EQ(notADirectory.FindFirst("F:\\*.*", 0xFF, id, entry), -kNotReady);
  EXPECT_EQ(notADirectory.Open("F:\\X.TXT", 0), -kNotReady);
}

// Root reads every directory, so the program runs here in a child that
// has given root up (as nobody) when the tests run as root.
// Directories once resolved are remembered; a drive whose directory goes
// away while the program runs still answers as a drive without a disk, and
// one that comes back is read anew.
TEST_F(HostFilesTest, ADriveThatGoesAwayAfterUseIsNotReady) {
  Touch("usb/X.TXT", "x");
  Touch("usb/Sub/Y.TXT", "y");
  HostFiles host({{'C', root_}, {'D', root_ + "/usb"}}, root_);
  EXPECT_EQ(ReadAll(host, "D:\\X.TXT"), "x");
  EXPECT_EQ(ReadAll(host, "D:\\SUB\\Y.TXT"), "y");
  fs::remove_all(root_ + "/usb");
  EXPECT_EQ(ReadAll(host, "D:\\X.TXT"), "error 83");
  EXPECT_EQ(ReadAll(host, "D:\\SUB\\Y.TXT"), "error 83");
  Touch("usb/SUB/Y.TXT", "wieder");
  EXPECT_EQ(ReadAll(host, "D:\\SUB\\Y.TXT"), "wieder");
}

TEST_F(HostFilesTest, AnUnreadableDriveDirectoryIsNotReady) {
  fs::create_directory(root_ + "/gesperrt");
  chmod((root_ + "/gesperrt").c_str(), 0);
  const test::ChildEnd end = test::RunInChild([this] {
    constexpr uid_t kNobody = 65534;
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(1);
    HostFiles locked({{'C', root_}, {'E', root_ + "/gesperrt"}}, root_);
    uint32_t id = 0;
    FindEntry entry;
    const bool ok = locked.FindFirst("E:\\*.*", 0xFF, id, entry) == -kNotReady &&
                    locked.Open("E:\\X.TXT", 0) == -kNotReady && locked.FindFirst("C:\\*.*", 0xFF, id, entry) == 0;
    _exit(ok ? 0 : 2);
  });
  chmod((root_ + "/gesperrt").c_str(), 0700);
  EXPECT_EQ(end.exitCode, 0);
}

TEST_F(HostFilesTest, SearchesOfEmptyDirectoriesEndWithNoMoreFiles) {
  fs::create_directory(root_ + "/Leer");
  HostFiles host({{'C', root_}, {'D', root_ + "/Leer"}}, root_);
  uint32_t id = 0;
  FindEntry entry;
  EXPECT_EQ(host.FindFirst("D:\\*.*", 0xFF, id, entry), -kNoMoreFiles);  // a drive's root has no "."
  EXPECT_EQ(host.FindFirst("C:\\*.TXT", 0xFF, id, entry), -kNoMoreFiles);
  // A subdirectory has its "." and ".." entries, as under DOS.
  EXPECT_EQ(Find(host, "C:\\LEER\\*.*"), (std::vector<std::string>{".", ".."}));
  EXPECT_EQ(Find(host, "C:\\LEER\\*.*", 0), std::vector<std::string>{});
  EXPECT_EQ(host.FindFirst("C:\\LEER\\*.TXT", 0xFF, id, entry), -kNoMoreFiles);
  EXPECT_EQ(host.FindFirst("C:\\FEHLT\\*.*", 0xFF, id, entry), -kPathNotFound);
}

TEST_F(HostFilesTest, SearchHandsOutOneSnapshotInNameOrder) {
  Touch("C.TXT", "ccc");
  Touch("A.TXT", "a");
  Touch("B.TXT", "bb");
  Touch("UNTER/X.TXT");
  HostFiles& host = Host();
  uint32_t id = 0;
  FindEntry entry;
  ASSERT_EQ(host.FindFirst("C:\\*.TXT", 0xFF, id, entry), 0);
  EXPECT_EQ(entry.name, "A.TXT");
  EXPECT_EQ(entry.size, 1u);
  EXPECT_EQ(entry.attribute, kAttributeArchive);
  // Changes after find first do not reach the running search.
  ASSERT_EQ(host.Delete("C:\\C.TXT"), 0);
  Touch("AA.TXT");
  std::vector<std::string> rest;
  while (host.FindNext(id, entry) == 0) rest.push_back(entry.name + ":" + std::to_string(entry.size));
  EXPECT_EQ(rest, (std::vector<std::string>{"B.TXT:2", "C.TXT:3"}));
  EXPECT_EQ(host.FindNext(id, entry), -kNoMoreFiles);
  EXPECT_EQ(Find(host, "C:\\*.*"), (std::vector<std::string>{"A.TXT", "AA.TXT", "B.TXT", "UNTER"}));
  EXPECT_EQ(Find(host, "C:\\*.*", 0), (std::vector<std::string>{"A.TXT", "AA.TXT", "B.TXT"}));
  EXPECT_EQ(Find(host, "C:\\UNTER\\*.*"), (std::vector<std::string>{".", "..", "X.TXT"}));
  // Two searches at once keep their own places.
  uint32_t first = 0, second = 0;
  FindEntry a, b;
  ASSERT_EQ(host.FindFirst("C:\\*.TXT", 0xFF, first, a), 0);
  ASSERT_EQ(host.FindFirst("C:\\UNTER\\X.*", 0xFF, second, b), 0);
  ASSERT_EQ(host.FindNext(first, a), 0);
  EXPECT_EQ(a.name, "AA.TXT");
  EXPECT_EQ(host.FindNext(second, b), -kNoMoreFiles);
}

// A search again of the same directory gives what the host gives now:
// sizes and times changed by this program or by another since the first
// search are seen.
TEST_F(HostFilesTest, ASearchAgainShowsWhatChangedSinceTheFirst) {
  FillDirectory();
  Touch("A.TXT", "a");
  Touch("B.TXT", "bb");
  HostFiles& host = Host();
  auto describe = [&host](const char* pattern) {
    std::vector<std::string> seen;
    uint32_t id = 0;
    FindEntry entry;
    for (int r = host.FindFirst(pattern, 0xFF, id, entry); r == 0; r = host.FindNext(id, entry))
      seen.push_back(entry.name + ":" + std::to_string(entry.size) + ":" + std::to_string(entry.stamp.date));
    return seen;
  };
  // Searches with a file of this program's made and removed in between,
  // as an adding run's picker searches the texts' directory.
  describe("C:\\*.TXT");
  ASSERT_EQ(host.Close(host.Create("C:\\ARBEIT.TMP")), 0);
  ASSERT_EQ(host.Delete("C:\\ARBEIT.TMP"), 0);
  const std::vector<std::string> before = describe("C:\\*.TXT");
  std::ofstream(fs::path(root_) / "A.TXT", std::ios::app) << "aaa";  // another program writes
  const int h = host.Open("C:\\B.TXT", 2);                          // this one cuts a file back
  ASSERT_GE(h, 0);
  ASSERT_EQ(host.Truncate(h), 0);
  host.Close(h);
  const timespec old[2] = {{946684800, 0}, {946684800, 0}};  // and a time set anew
  ASSERT_EQ(utimensat(AT_FDCWD, (root_ + "/A.TXT").c_str(), old, 0), 0);
  const std::vector<std::string> after = describe("C:\\*.TXT");
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0], "A.TXT:4:" + std::to_string(ToDosDateTime(946684800).date));
  EXPECT_EQ(after[1].substr(0, 8), "B.TXT:0:");
  EXPECT_EQ(before[1].substr(0, 8), "B.TXT:2:");
}

TEST_F(HostFilesTest, ListingsFollowChangesMadeBehindTheirBack) {
  Touch("alt.txt", "alt");
  HostFiles& host = Host();
  // An old directory time makes the listing a trusted one.
  timespec old[2] = {{946684800, 0}, {946684800, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, root_.c_str(), old, 0), 0);
  EXPECT_EQ(ReadAll(host, "C:\\ALT.TXT"), "alt");
  Touch("neu.txt", "neu");  // another program adds a file: the directory's time changes
  EXPECT_EQ(ReadAll(host, "C:\\NEU.TXT"), "neu");
  fs::remove(fs::path(root_) / "neu.txt");
  EXPECT_EQ(ReadAll(host, "C:\\NEU.TXT"), "error 2");
}

// A listing kept up to date through the changes the host reports shows
// what a new scan shows, also where a change moves other names: a real 8.3
// name with a '~' that an alias had to step around, an upper-case name
// that held the 8.3 name against a lower-case one, a name moved between
// two directories, and changes by another program in between.
TEST_F(HostFilesTest, ListingsKeptThroughReportedChangesShowWhatANewScanShows) {
  FillDirectory();
  Touch("Protokoll Januar.txt", "januar");
  Touch("PRO~AC7C.TXT", "real");  // the alias of "Protokoll Januar.txt" steps on to PRO~AC7D.TXT
  Touch("README.TXT", "upper");
  Touch("readme.txt", "lower");
  Touch("UNTER/X.TXT");
  HostFiles& host = Host();
  auto create = [&host](const char* name) {
    const int h = host.Create(name);
    if (h >= 0) host.Close(h);
    return h >= 0 ? 0 : h;
  };
  const struct {
    const char* name;
    std::function<int()> change;
  } steps[] = {
      {"a new 8.3 name", [&] { return create("C:\\NEU.TXT"); }},
      {"the upper-case holder of README.TXT goes", [&] { return host.Delete("C:\\README.TXT"); }},
      {"a real name with a '~'", [&] { return create("C:\\ABC~1234.TXT"); }},
      {"the real name an alias stepped around goes", [&] { return host.Delete("C:\\PRO~AC7C.TXT"); }},
      {"renamed in the directory", [&] { return host.Rename("C:\\NEU.TXT", "C:\\ALT.TXT"); }},
      {"replacing an existing file", [&] { return host.Replace("C:\\ALT.TXT", "C:\\README.TXT"); }},
      {"another program adds a file", [&] { Touch("fremd.txt"); return 0; }},
      {"and the upper-case form of its name", [&] { Touch("FREMD.TXT", "fremd"); return 0; }},
      {"another program adds an 8.3 file", [&] { Touch("FREMD2.TXT"); return 0; }},
      {"another program adds a long name", [&] { Touch("Ein langer Name.txt"); return 0; }},
      {"another program removes it", [&] { return fs::remove(fs::path(root_) / "FREMD2.TXT") ? 0 : -1; }},
      {"moved into a subdirectory", [&] { return host.Rename("C:\\FREMD.TXT", "C:\\UNTER\\FREMD.TXT"); }},
      {"the real name with a '~' goes", [&] { return host.Delete("C:\\ABC~1234.TXT"); }},
      {"a file made and removed at once", [&] { create("C:\\KURZ.TXT"); return host.Delete("C:\\KURZ.TXT"); }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    Find(host, "C:\\*.*");  // the listings are cached before the change
    Find(host, "C:\\UNTER\\*.*");
    ASSERT_EQ(step.change(), 0);
    HostFiles fresh({{'C', root_}}, root_);
    EXPECT_EQ(Find(host, "C:\\*.*"), Find(fresh, "C:\\*.*"));
    EXPECT_EQ(Find(host, "C:\\UNTER\\*.*"), Find(fresh, "C:\\UNTER\\*.*"));
    for (const std::string& name : Find(fresh, "C:\\*.TXT"))
      EXPECT_EQ(ReadAll(host, "C:\\" + name), ReadAll(fresh, "C:\\" + name)) << name;
    for (const std::string& name : HostNames()) {  // host names to DOS names, as the command line maps them
      if (name.ends_with(".DAT")) continue;           // the filling
      std::string kept, scanned;
      EXPECT_EQ(host.CommandLinePathToDos(root_ + "/" + name, kept), 0);
      EXPECT_EQ(fresh.CommandLinePathToDos(root_ + "/" + name, scanned), 0);
      EXPECT_EQ(kept, scanned) << name;
    }
  }
  EXPECT_EQ(ReadAll(host, "C:\\README.TXT"), "");  // the file made first, by way of NEU.TXT and ALT.TXT
}

TEST_F(HostFilesTest, HandlesReadWriteSeekAndCutBack) {
  HostFiles& host = Host();
  int h = host.Create("C:\\DATEI.BIN");
  ASSERT_GE(h, kFirstHandle);
  EXPECT_EQ(host.Write(h, "abcdefghij", 10), 10);
  EXPECT_EQ(host.Seek(h, 0, 2), 10);
  EXPECT_EQ(host.Seek(h, -4, 1), 6);
  EXPECT_EQ(host.Truncate(h), 0);  // cuts the file at the position
  EXPECT_EQ(host.Seek(h, 0, 2), 6);
  EXPECT_EQ(host.Seek(h, -7, 2), -kInvalidFunction);
  EXPECT_EQ(host.Seek(h, 0, 3), -kInvalidFunction);
  EXPECT_EQ(host.Seek(h, 2, 0), 2);
  char buffer[16];
  EXPECT_EQ(host.Read(h, buffer, sizeof buffer), 4);
  EXPECT_EQ(std::string(buffer, 4), "cdef");
  EXPECT_EQ(host.Read(h, buffer, sizeof buffer), 0);
  EXPECT_EQ(host.Close(h), 0);
  EXPECT_EQ(host.Close(h), -kInvalidHandle);
  EXPECT_EQ(host.Read(h, buffer, 1), -kInvalidHandle);
  EXPECT_EQ(Slurp("DATEI.BIN"), "abcdef");

  int reader = host.Open("C:\\DATEI.BIN", 0);
  int writer = host.Open("C:\\DATEI.BIN", 1);
  EXPECT_EQ(host.Write(reader, "x", 1), -kAccessDenied);
  EXPECT_EQ(host.Read(writer, buffer, 1), -kAccessDenied);
  host.Close(reader);
  host.Close(writer);
  EXPECT_EQ(host.Open("C:\\DATEI.BIN", 3), -kInvalidFunction);
}

TEST_F(HostFilesTest, TwentyFilesMayBeOpenAtOnce) {
  Touch("X.TXT");
  HostFiles& host = Host();
  std::vector<int> handles;
  for (int i = 0; i < kMaxOpenFiles; ++i) handles.push_back(host.Open("C:\\X.TXT", 0));
  EXPECT_EQ(std::set<int>(handles.begin(), handles.end()).size(), 20u);
  for (int h : handles) EXPECT_GE(h, kFirstHandle);
  EXPECT_EQ(host.Open("C:\\X.TXT", 0), -kTooManyOpenFiles);
  EXPECT_EQ(host.Create("C:\\Y.TXT"), -kTooManyOpenFiles);
  host.Close(handles[7]);
  EXPECT_EQ(host.Open("C:\\X.TXT", 0), handles[7]);
}

TEST_F(HostFilesTest, DeleteAndRename) {
  Touch("Quelle/brief.txt", "inhalt");
  Touch("Ziel/VORHER.TXT");
  HostFiles& host = Host();
  EXPECT_EQ(host.Rename("C:\\QUELLE\\BRIEF.TXT", "C:\\ZIEL\\VORHER.TXT"), -kAccessDenied);  // target exists
  EXPECT_EQ(host.Rename("C:\\QUELLE\\FEHLT.TXT", "C:\\ZIEL\\X.TXT"), -kFileNotFound);
  EXPECT_EQ(host.Rename("C:\\QUELLE\\BRIEF.TXT", "C:\\FEHLT\\X.TXT"), -kPathNotFound);
  EXPECT_EQ(host.Rename("C:\\QUELLE\\BRIEF.TXT", "C:\\QUELLE\\Brief.Txt"), 0);  // itself
  EXPECT_EQ(host.Rename("C:\\QUELLE\\BRIEF.TXT", "C:\\ZIEL\\NACHHER.TXT"), 0);  // into another directory
  EXPECT_EQ(HostNames("Quelle"), std::set<std::string>{});
  EXPECT_EQ(HostNames("Ziel"), (std::set<std::string>{"VORHER.TXT", "NACHHER.TXT"}));
  EXPECT_EQ(ReadAll(host, "C:\\ZIEL\\NACHHER.TXT"), "inhalt");

  HostFiles twoDrives({{'C', root_}, {'D', root_ + "/Ziel"}}, root_);
  EXPECT_EQ(twoDrives.Rename("C:\\ZIEL\\NACHHER.TXT", "D:\\X.TXT"), -kNotSameDevice);

  EXPECT_EQ(host.Delete("C:\\ZIEL\\NACHHER.TXT"), 0);
  EXPECT_EQ(host.Delete("C:\\ZIEL\\NACHHER.TXT"), -kFileNotFound);
  EXPECT_EQ(host.Delete("C:\\FEHLT\\X.TXT"), -kPathNotFound);
  EXPECT_EQ(host.Delete("C:\\ZIEL"), -kAccessDenied);
  EXPECT_EQ(host.Delete("C:\\ZIEL\\*.TXT"), -kFileNotFound);  // no wildcards
  EXPECT_EQ(HostNames("Ziel"), std::set<std::string>{"VORHER.TXT"});
}

// The names the program makes itself are looked for under their upper-case
// host names only; the directories on the way are matched in any case.
TEST_F(HostFilesTest, ExactCallsFindOnlyTheUpperCaseHostName) {
  Touch("Archiv/BRIEFE.$JR", "journal");
  Touch("Archiv/briefe.#dc", "staged in lower case");
  Touch("Archiv/SUB.$JR/x");
  HostFiles& host = Host();
  struct Case {
    const char* path;
    int exists;  // ExistsExact, and OpenExact's error when negative
  };
  const Case cases[] = {
      {"C:\\ARCHIV\\BRIEFE.$JR", 0},
      {"C:\\archiv\\briefe.$jr", 0},
      {"C:\\ARCHIV\\BRIEFE.#DC", -kFileNotFound},  // only a lower-case host name
      {"C:\\ARCHIV\\FEHLT.$JR", -kFileNotFound},
      {"C:\\FEHLT\\BRIEFE.$JR", -kPathNotFound},
      {"C:\\ARCHIV\\SUB.$JR", -kFileNotFound},  // a directory is no file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(host.ExistsExact(c.path), c.exists);
    const int handle = host.OpenExact(c.path, 0);
    if (c.exists < 0) {
      EXPECT_EQ(handle, c.path == std::string("C:\\ARCHIV\\SUB.$JR") ? -kAccessDenied : c.exists);
      continue;
    }
    ASSERT_GE(handle, 0);
    host.Close(handle);
  }
  EXPECT_EQ(ReadAll(host, "C:\\ARCHIV\\BRIEFE.#DC"), "staged in lower case");  // Open still finds it

  std::string hostPath;
  ASSERT_EQ(host.ResolveExact("C:\\archiv\\neu.$jr", hostPath), 0);
  EXPECT_EQ(hostPath, root_ + "/Archiv/NEU.$JR");

  // What the exact calls change, a cached listing shows at once.
  EXPECT_EQ(Find(host, "C:\\ARCHIV\\*.$JR"), (std::vector<std::string>{"BRIEFE.$JR", "SUB.$JR"}));
  const int made = host.CreateExact("C:\\archiv\\neu.$jr");
  ASSERT_GE(made, 0);
  EXPECT_EQ(host.Write(made, "n", 1), 1);
  host.Close(made);
  EXPECT_EQ(Find(host, "C:\\ARCHIV\\*.$JR"), (std::vector<std::string>{"BRIEFE.$JR", "NEU.$JR", "SUB.$JR"}));
  EXPECT_EQ(host.DeleteExact("C:\\ARCHIV\\BRIEFE.#DC"), -kFileNotFound);
  EXPECT_EQ(host.DeleteExact("C:\\ARCHIV\\SUB.$JR"), -kAccessDenied);
  EXPECT_EQ(host.DeleteExact("C:\\ARCHIV\\BRIEFE.$JR"), 0);
  EXPECT_EQ(Find(host, "C:\\ARCHIV\\*.$JR"), (std::vector<std::string>{"NEU.$JR", "SUB.$JR"}));
  EXPECT_EQ(HostNames("Archiv"), (std::set<std::string>{"NEU.$JR", "SUB.$JR", "briefe.#dc"}));
  EXPECT_EQ(Slurp("Archiv/NEU.$JR"), "n");
}

TEST_F(HostFilesTest, ReplaceTakesTheNameOfAnExistingFile) {
  Touch("Ziel/alt.txt", "alt");
  Touch("NEU.TXT", "neu");
  Touch("Ordner/X");
  HostFiles& host = Host();
  EXPECT_EQ(host.Replace("C:\\NEU.TXT", "C:\\ZIEL\\ALT.TXT"), 0);  // the host's name stays
  EXPECT_EQ(HostNames(), (std::set<std::string>{"Ziel", "Ordner"}));
  EXPECT_EQ(HostNames("Ziel"), std::set<std::string>{"alt.txt"});
  EXPECT_EQ(ReadAll(host, "C:\\ZIEL\\ALT.TXT"), "neu");
  EXPECT_EQ(host.Replace("C:\\ZIEL\\ALT.TXT", "C:\\NOCHNEU.TXT"), 0);  // no target: a rename
  EXPECT_EQ(ReadAll(host, "C:\\NOCHNEU.TXT"), "neu");
  EXPECT_EQ(host.Replace("C:\\NOCHNEU.TXT", "C:\\ORDNER"), -kAccessDenied);
  EXPECT_EQ(host.Replace("C:\\FEHLT.TXT", "C:\\NOCHNEU.TXT"), -kFileNotFound);
  EXPECT_EQ(ReadAll(host, "C:\\NOCHNEU.TXT"), "neu");

  int h = host.Open("C:\\NOCHNEU.TXT", 2);
  EXPECT_EQ(host.Sync(h), 0);
  host.Close(h);
  EXPECT_EQ(host.Sync(h), -kInvalidHandle);
}

TEST_F(HostFilesTest, OverLongPathsAreRefusedAndSaidSo) {
  HostFiles& host = Host();
  const std::string longest = "C:\\" + std::string(kMaxDosPath - 3, 'A');
  EXPECT_EQ(host.Open(longest, 0), -kFileNotFound);
  EXPECT_FALSE(host.PathTooLong());
  EXPECT_EQ(host.Open(longest + "A", 0), -kPathNotFound);
  EXPECT_TRUE(host.PathTooLong());
  EXPECT_EQ(host.Create(longest + "A"), -kPathNotFound);
  EXPECT_TRUE(host.PathTooLong());
  EXPECT_EQ(HostNames(), std::set<std::string>{});
  uint32_t id = 0;
  FindEntry entry;
  EXPECT_EQ(host.FindFirst(longest + "\\*.*", 0xFF, id, entry), -kPathNotFound);
  EXPECT_TRUE(host.PathTooLong());
  std::string dosPath;
  EXPECT_EQ(host.CommandLinePathToDos("D:\\" + std::string(300, 'X'), dosPath), -kPathNotFound);
  EXPECT_TRUE(host.PathTooLong());
}

TEST_F(HostFilesTest, CurrentDirectoryComesFromTheHostDirectory) {
  fs::create_directories(root_ + "/Archiv/Meine Briefe");
  Touch("Archiv/Meine Briefe/Notiz.txt", "notiz");
  HostFiles host({{'C', "/"}, {'D', root_}}, root_ + "/Archiv/Meine Briefe");
  EXPECT_EQ(host.CurrentDrive(), 3);  // the longest drive directory holding it
  EXPECT_EQ(host.CurrentDirectory(), "ARCHIV\\MEI~0243");
  EXPECT_EQ(ReadAll(host, "NOTIZ.TXT"), "notiz");
  EXPECT_EQ(ReadAll(host, "D:NOTIZ.TXT"), "notiz");
  EXPECT_EQ(ReadAll(host, "..\\mei~0243\\NOTIZ.TXT"), "notiz");
  EXPECT_TRUE(host.Notice().empty());
  EXPECT_EQ(host.SelectDrive(100), 26);
  EXPECT_EQ(host.CurrentDrive(), 3);
  EXPECT_EQ(host.SelectDrive(2), 26);
  EXPECT_EQ(host.CurrentDrive(), 2);
  EXPECT_EQ(host.CurrentDirectory(), "");

  HostFiles outside({{'E', root_ + "/Archiv"}, {'F', root_ + "/Archiv/Meine Briefe"}}, root_);
  EXPECT_EQ(outside.CurrentDrive(), 4);  // none holds it: the first drive's root
  EXPECT_EQ(outside.CurrentDirectory(), "");
  EXPECT_NE(outside.Notice().find("E:\\"), std::string::npos);
}

TEST_F(HostFilesTest, CommandLinePathsBecomeDosPaths) {
  fs::create_directories(root_ + "/home/anna/archiv");
  Touch("home/anna/archiv/Briefe.$TX");
  HostFiles host({{'C', "/"}, {'D', root_ + "/home"}}, root_ + "/home/anna");
  const char* savedHome = getenv("HOME");
  std::string saved = savedHome ? savedHome : "";
  setenv("HOME", (root_ + "/home/anna").c_str(), 1);
  struct Case {
    std::string in;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"~/archiv/BRIEFE", "D:\\ANNA\\ARCHIV\\BRIEFE"},
      {"./archiv/briefe", "D:\\ANNA\\ARCHIV\\BRIEFE"},
      {"archiv/Briefe.$TX", "D:\\ANNA\\ARCHIV\\BRIEFE.$TX"},
      {root_ + "/home/anna/archiv/", "D:\\ANNA\\ARCHIV"},
      {root_ + "/home", "D:\\"},
      {"archiv/../archiv/x", "D:\\ANNA\\ARCHIV\\X"},
      {"D:\\ARCHIV\\BRIEFE", "D:\\ARCHIV\\BRIEFE"},
      {"c:\\tmp", "c:\\tmp"},
      {"D:\\\xC3\x9C" "BER", "D:\\\x9A" "BER"},
  };
  for (const Case& c : cases) {
    std::string dos;
    EXPECT_EQ(host.CommandLinePathToDos(c.in, dos), 0) << c.in;
    EXPECT_EQ(dos, c.out) << c.in;
  }
  std::string dos;
  EXPECT_EQ(host.CommandLinePathToDos("fehlt/briefe", dos), -kPathNotFound);
  HostFiles onlyHome({{'D', root_ + "/home"}}, root_ + "/home");
  EXPECT_EQ(onlyHome.CommandLinePathToDos("/etc/passwd", dos), -kPathNotFound);
  if (savedHome) setenv("HOME", saved.c_str(), 1); else unsetenv("HOME");
}

TEST_F(HostFilesTest, MountedPrefixNamesAnotherDirectory) {
  const std::string net = test::MakeTempDir("hostfs_net");
  HostFiles& host = Host();
  host.Mount(kNetLockDirectory, net);
  int h = host.Create("SYS:\\BV_NET\\BV.3");
  ASSERT_GE(h, 0);
  host.Close(h);
  EXPECT_TRUE(fs::exists(net + "/BV.3"));
  EXPECT_EQ(Find(host, "sys:\\bv_net\\BV.*"), (std::vector<std::string>{"BV.3"}));
  EXPECT_EQ(Find(host, "SYS:\\BV_NET\\*.*"), (std::vector<std::string>{".", "..", "BV.3"}));
  EXPECT_EQ(host.Open("SYS:\\ANDERES\\BV.3", 0), -kPathNotFound);
  EXPECT_EQ(host.Rename("SYS:\\BV_NET\\BV.3", "C:\\BV.3"), -kNotSameDevice);
  EXPECT_EQ(host.Delete("SYS:\\BV_NET\\BV.3"), 0);
  host.Mount(kNetLockDirectory, net + "/fehlt");
  EXPECT_EQ(host.Create("SYS:\\BV_NET\\BV.3"), -kNotReady);
}

// ------------------------------------------------------------- pure rules

}  // namespace
}  // namespace bvx::platform

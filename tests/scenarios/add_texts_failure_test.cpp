// Adding runs that fail half-way: a full disk while the documents are read
// and while the words are sorted (a small disk), and the program killed
// with SIGTERM in the middle of a run. Afterwards the database is byte for
// byte what it was, or a new database is gone, and no work file remains.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "archive/catalog_record.h"
#include "indexer/add_texts.h"
#include "maintenance/add_texts_screen.h"
#include "indexer/add_texts_support.h"
#include "screen/test_system.h"

namespace bvx {
namespace {

using test::CrLf;
using test::TestSystem;

const std::string kBase = "C:\\ARCHIV";

std::map<std::string, std::string> DatabaseBytes(const std::string& dir) {
  auto files = test::DirectoryBytes(dir);
  std::erase_if(files, [](const auto& file) { return file.first.rfind("ARCHIV.", 0) != 0; });
  return files;
}

bool OnlyDatabaseAndSources(const std::string& dir, const std::vector<std::string>& allowed) {
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("ARCHIV.", 0) == 0) continue;
    if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) {
      ADD_FAILURE() << "left behind: " << name;
      return false;
    }
  }
  return true;
}

// `words` distinct words, ten to a line.
std::string ManyWords(int words, const std::string& stem) {
  std::vector<std::string> lines;
  std::string line;
  for (int i = 0; i < words; ++i) {
    line += stem + std::to_string(i) + "x ";
    if (i % 10 == 9) {
      lines.push_back(line);
      line.clear();
    }
  }
  if (!line.empty()) lines.push_back(line);
  return CrLf(lines);
}

// The current directory (drive C, where the database and the work files
// live) is a disk of `size` bytes; the sources lie on drive D.
class SmallDisk : public ::testing::Test {
 protected:
  void MakeDisk(size_t size) {
    sources = test::MakeTempDir("src");
    sys = std::make_unique<TestSystem>("{ENTER}{ENTER}{ENTER}", std::vector<platform::Drive>{{'D', sources}});
    sys->faults->LimitDiskSpace(sys->root, size);
    root = sys->root;
  }
  AddTextsResult Add(const std::vector<std::string>& names, bool newDatabase) {
    root = sys->root;
    std::vector<std::string> paths;
    for (const auto& name : names) paths.push_back("D:\\" + name);
    test::WriteHostFile(sys->root + "/$$ZWLIST", test::SelectionFile(paths));
    return RunAddTexts(sys->Scr(), *sys->system, AddTextsRequest{kBase, newDatabase, ""});
  }
  std::string LogArea() {
    std::string out;
    for (int row = 4; row <= 21; ++row) out += sys->Text(row, 1, 78) + "\n";
    return out;
  }

  std::string sources;
  std::string root;
  std::unique_ptr<TestSystem> sys;
};

struct DiskCase {
  const char* name;
  size_t disk;     // bytes of the disk
  int words;       // distinct words of the big document
  const char* step;  // a text the log shows for the step that failed
};

class SmallDiskCases : public SmallDisk, public ::testing::WithParamInterface<DiskCase> {};

// The text store does not fit (reading), or the sort's output does not
// fit beside the bucket files (indexing): for a new database and for an
// existing one.
// Starts the real program in `root`, the root of its drive C, with the key
// script `keys`; its dump goes to keys.dump and its output to keys.out.
// The child's pid, or -1.
pid_t StartProgram(const std::string& root, const std::string& keys) {
  const pid_t child = fork();
  if (child != 0) return child;
  if (chdir(root.c_str()) != 0) _exit(127);
  setenv("BVX_KEYS", keys.c_str(), 1);
  setenv("BVX_SCREEN", (keys + ".dump").c_str(), 1);
  setenv("BVX_DRIVES", ("C=" + root).c_str(), 1);
  setenv("BVX_CACHE", "", 1);  // nothing written into the real home
  unsetenv("BVX_NET");
  unsetenv("BVX_TEMP");
  if (freopen((keys + ".out").c_str(), "w", stdout) == nullptr) _exit(127);
  execl(BVX_BINARY, "BELVOX.EXE", static_cast<char*>(nullptr));
  _exit(127);
}

TEST_P(SmallDiskCases, WriteErrorCutsBack) {
  const DiskCase& c = GetParam();
  MakeDisk(c.disk);
  root = sys->root;
  test::WriteHostFile(sources + "/KLEIN.TXT", CrLf({"Ein kleiner Text"}));
  test::WriteHostFile(sources + "/GROSS.TXT", ManyWords(c.words, "wort"));

  const AddTextsResult fresh = Add({"KLEIN.TXT", "GROSS.TXT"}, true);
  EXPECT_EQ(fresh.error, 99);
  EXPECT_FALSE(fresh.added);
  const std::string log = LogArea();
  EXPECT_NE(log.find("Schreibfehler, oder der Plattenplatz reicht nicht!"), std::string::npos) << log;
  EXPECT_NE(log.find(c.step), std::string::npos) << log;
  EXPECT_TRUE(DatabaseBytes(root).empty());
  EXPECT_TRUE(OnlyDatabaseAndSources(root, {}));

  ASSERT_TRUE(Add({"KLEIN.TXT"}, true).added);
  const auto before = DatabaseBytes(root);
  const AddTextsResult existing = Add({"GROSS.TXT"}, false);
  EXPECT_EQ(existing.error, 99);
  EXPECT_EQ(DatabaseBytes(root), before);
  EXPECT_TRUE(OnlyDatabaseAndSources(root, {}));
  EXPECT_EQ(test::Violations(*sys->dos, kBase), "");
}

INSTANTIATE_TEST_SUITE_P(Disk, SmallDiskCases,
                         ::testing::Values(DiskCase{"reading", 96 * 1024, 30000, "GROSS.TXT"},
                                           DiskCase{"sorting", 800 * 1024, 20000, "PASS:"}),
                         [](const auto& info) { return std::string(info.param.name); });

// SIGTERM while the program adds texts: the program ends by the signal and
// the database is as before the run, without work files.
TEST(AddTextsSignal, TerminationCutsTheRunBack) {
  TestSystem sys("{ENTER}");
  test::WriteHostFile(sys.root + "/ERST.TXT", CrLf({"Der erste Text"}));
  test::WriteHostFile(sys.root + "/$$ZWLIST", test::SelectionFile({"C:\\ERST.TXT"}));
  ASSERT_TRUE(RunAddTexts(sys.Scr(), *sys.system, AddTextsRequest{kBase, true, ""}).added);
  std::filesystem::remove(sys.root + "/ERST.TXT");
  const auto before = DatabaseBytes(sys.root);

  std::vector<std::string> sources;
  for (int i = 0; i < 1500; ++i) {
    const std::string name = "T" + std::to_string(i) + ".TXT";
    test::WriteHostFile(sys.root + "/" + name, ManyWords(400, "w" + std::to_string(i) + "q"));
    sources.push_back(name);
  }
  test::WriteStandardPrt(sys.root);
  sources.push_back("STANDARD.PRT");
  const std::string keys = sys.root + "/../keys-" + std::to_string(getpid());
  test::WriteHostFile(keys, "2{ENTER}{INS}{ESC}jKommentar{ENTER}{DUMP}{ENTER}{ESC}");

  const pid_t child = StartProgram(sys.root, keys);
  ASSERT_GE(child, 0);
  const auto cleanUp = [&keys] {
    for (const char* suffix : {"", ".dump", ".out"}) std::filesystem::remove(keys + suffix);
  };
  // Wait until the run has stored some of the documents, however slow the
  // machine, then stop the program there: it is in the middle of reading
  // the list, so the signal is sure to come before the run is complete.
  const std::string catalog = sys.root + "/ARCHIV.$DC";
  const uint64_t startSize = before.at("ARCHIV.$DC").size();
  const uint64_t fullSize = startSize + sources.size() * kCatalogRecordSize;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  uint64_t size = 0;
  int status = 0;
  while (size <= startSize + 20 * kCatalogRecordSize) {
    if (waitpid(child, &status, WNOHANG) == child) {
      const std::string output = test::ReadHostFile(keys + ".out");
      cleanUp();
      FAIL() << "the program ended before the run (status " << status << "): " << output;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      cleanUp();
      FAIL() << "the run did not start within 90 seconds";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::error_code error;
    size = std::filesystem::file_size(catalog, error);
    if (error) size = 0;
  }
  ASSERT_EQ(kill(child, SIGSTOP), 0);
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status)) << "status " << status;
  std::error_code error;
  const uint64_t stoppedAt = std::filesystem::file_size(catalog, error);
  EXPECT_LT(stoppedAt, fullSize) << "the run had read every document when it was stopped";
  kill(child, SIGTERM);
  kill(child, SIGCONT);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  cleanUp();
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_EQ(DatabaseBytes(sys.root), before);
  EXPECT_TRUE(OnlyDatabaseAndSources(sys.root, sources));
}


// The key script ends while the duplicate question waits, after the run has
// stored other documents: the program ends as when a terminal goes away,
// and the run is cut back first.
TEST(AddTextsScriptEnd, KeysRunningOutCutTheRunBack) {
  TestSystem sys("{ENTER}");
  test::WriteHostFile(sys.root + "/Z.TXT", CrLf({"Der erste Text"}));
  test::SetHostDate(sys.root + "/Z.TXT", 1991, 6, 1);
  test::WriteHostFile(sys.root + "/$$ZWLIST", test::SelectionFile({"C:\\Z.TXT"}));
  ASSERT_TRUE(RunAddTexts(sys.Scr(), *sys.system, AddTextsRequest{kBase, true, ""}).added);
  const auto before = DatabaseBytes(sys.root);
  test::WriteHostFile(sys.root + "/B.TXT", CrLf({"Ein neuer Text"}));
  test::WriteStandardPrt(sys.root);
  const std::string keys = sys.root + "/../keys-end-" + std::to_string(getpid());
  // 2: add texts; the one database; mark all; start; confirm; comment. Then
  // B.TXT and STANDARD.PRT are stored and Z.TXT asks the question.
  test::WriteHostFile(keys, "2{ENTER}{INS}{ESC}jKommentar{ENTER}");

  const pid_t child = StartProgram(sys.root, keys);
  ASSERT_GE(child, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  const std::string dump = test::ReadHostFile(keys + ".dump");
  for (const char* suffix : {"", ".dump", ".out"}) std::filesystem::remove(keys + suffix);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ASSERT_NE(dump.find("Schon im Archiv, doppelt speichern (j) -->"), std::string::npos) << dump;
  EXPECT_NE(dump.find("B.TXT           (ASCII) ..."), std::string::npos) << dump;
  EXPECT_NE(dump.find("=== end keys-exhausted"), std::string::npos);
  EXPECT_EQ(DatabaseBytes(sys.root), before);
  EXPECT_TRUE(OnlyDatabaseAndSources(sys.root, {"Z.TXT", "B.TXT", "STANDARD.PRT"}));
}

}  // namespace
}  // namespace bvx

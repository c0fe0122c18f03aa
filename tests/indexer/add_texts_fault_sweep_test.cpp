// Every file operation of an adding run fails in turn, one per run, from
// the first until a run passes without meeting its fault (and, as a second
// sweep, every write comes back short as on a full disk): afterwards the
// database is byte for byte what it was (a new one is gone) or complete and
// valid, the run said what went wrong, and nothing of the run is left
// behind (work files, the selection file, the run's lock file).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "indexer/add_texts.h"
#include "indexer/add_texts_support.h"
#include "indexer/source_reader.h"
#include "platform/cp437.h"
#include "screen/test_system.h"

namespace bvx {
namespace {

using test::CrLf;
using test::FileOp;

const std::string kBase = "C:\\ARCHIV";

// Records the log and the final hint; answers every question with 'j'.
class RecordingView : public SilentAddTextsView {
 public:
  RecordingView() : SilentAddTextsView('j') {}
  void Text(std::string_view text, LogMode mode) override {
    log += text;
    if (mode == LogMode::kEndLine) log += '\n';
    SilentAddTextsView::Text(text, mode);
  }
  void Finish(std::string_view text) override { hint = text; }

  std::string log;
  std::string hint;
};

// What a run may say when something went wrong (code page 437).
const std::vector<std::string>& FailureTexts() {
  static const std::vector<std::string> texts = {
      platform::Cp437("Schreibfehler, oder der Plattenplatz reicht nicht!"),
      platform::Cp437("Datenbankdateien können nicht geöffnet werden!"),
      platform::Cp437("*** Datei nicht zu öffnen ***"),
      platform::Cp437("*** Liste der gewählten Dateien nicht lesbar ***"),
      UnreadableText(),
  };
  return texts;
}

bool NamesAFailure(const std::string& log) {
  for (const std::string& text : FailureTexts())
    if (log.find(text) != std::string::npos) return true;
  return false;
}

struct SweepCase {
  const char* name;
  bool existing;    // add to a database made before (else: a new one)
  bool shortWrite;  // the n-th write stores one byte (else: the n-th operation fails)
};

class AddTextsFaultSweep : public ::testing::TestWithParam<SweepCase> {
 protected:
  AddTextsFaultSweep() : sources_(test::MakeTempDir("sweep-src")), sys_("", {{'D', sources_}}) {
    test::WriteHostFile(sources_ + "/BRIEF.TXT", CrLf({"Sehr geehrte Frau Meier,", "anbei die Unterlagen.", ""}));
    test::WriteHostFile(sources_ + "/NOTIZ.TXT", CrLf({"Notiz zum Termin am Montag", "Unterlagen mitbringen"}));
    test::WriteHostFile(sources_ + "/LEER.TXT", "");
    test::WriteHostFile(sources_ + "/ALT.TXT", CrLf({"Ein alter Text", "aus dem Archiv"}));
  }

  AddTextsResult Add(const std::vector<std::string>& names, bool newDatabase) {
    std::vector<std::string> paths;
    for (const auto& name : names) paths.push_back("D:\\" + name);
    test::WriteHostFile(sys_.root + "/$$ZWLIST", test::SelectionFile(paths));
    view_ = RecordingView();
    return AddTexts(*sys_.system, view_, AddTextsRequest{kBase, newDatabase, "Akte"});
  }

  // Every file in the database's directory with its bytes.
  std::map<std::string, std::string> Files() const { return test::DirectoryBytes(sys_.root); }

  void Restore(const std::map<std::string, std::string>& files) const {
    for (const auto& entry : std::filesystem::directory_iterator(sys_.root)) std::filesystem::remove(entry);
    for (const auto& [name, bytes] : files) test::WriteHostFile(sys_.root + "/" + name, bytes);
  }

  std::string sources_;
  test::TestSystem sys_;
  RecordingView view_;
};

TEST_P(AddTextsFaultSweep, EveryFailedOperationLeavesTheDatabaseWholeAndSaysSo) {
  const SweepCase& c = GetParam();
  if (c.existing) {
    ASSERT_TRUE(Add({"ALT.TXT"}, true).added);
  }
  const std::map<std::string, std::string> before = Files();
  // Into an existing database ALT.TXT comes again: the run asks its
  // duplicate question between two stored documents.
  std::vector<std::string> names = {"BRIEF.TXT", "NOTIZ.TXT", "LEER.TXT"};
  if (c.existing) names.insert(names.begin() + 1, "ALT.TXT");
  const size_t documentsBefore = test::ReadCatalog(*sys_.dos, kBase).size();

  test::FaultFileSystem& faults = *sys_.faults;
  faults.ResetCounts();
  ASSERT_TRUE(Add(names, !c.existing).added) << view_.log;
  const uint64_t operations = faults.Count(c.shortWrite ? FileOp::kWrite : FileOp::kAny);
  const std::map<std::string, std::string> complete = Files();

  const auto start = std::chrono::steady_clock::now();
  uint64_t n = 1;
  for (;; ++n) {
    SCOPED_TRACE("operation " + std::to_string(n) + " of " + std::to_string(operations));
    Restore(before);
    if (c.shortWrite)
      faults.ShortWriteAt(n, 1);
    else
      faults.FailAt(FileOp::kAny, n, kDosNotReady);
    const AddTextsResult result = Add(names, !c.existing);
    if (!faults.Struck()) break;
    const std::string failed = faults.StruckOperation();
    SCOPED_TRACE("failed: " + failed);
    faults.Clear();

    // A delete that fails leaves its file, whatever the run does; every
    // other file of the run must be gone.
    std::map<std::string, std::string> after = Files();
    if (failed.rfind("delete ", 0) == 0) {
      const std::string name = failed.substr(failed.find_last_of(" \\") + 1);
      if (!complete.count(name) && !before.count(name)) after.erase(name);
    }
    if (result.added) {
      // Complete: every rule holds, and a document that is missing was
      // reported as such.
      EXPECT_EQ(test::Violations(*sys_.dos, kBase), "");
      const size_t documents = test::ReadCatalog(*sys_.dos, kBase).size();
      if (documents != documentsBefore + names.size()) {
        EXPECT_TRUE(NamesAFailure(view_.log)) << view_.log;
      }
      for (const auto& [name, bytes] : after) EXPECT_TRUE(complete.count(name)) << "left behind: " << name;
      EXPECT_EQ(after.size(), complete.size());
    } else {
      EXPECT_EQ(after, before) << view_.log;
      EXPECT_TRUE(NamesAFailure(view_.log)) << view_.log;
      EXPECT_EQ(view_.hint, platform::Cp437("Texte wurden NICHT hinzugefügt. Taste drücken ..."));
    }
    if (HasFailure()) break;  // one faulty operation is enough to show
  }
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_EQ(n, operations + 1);  // the run without a fault does the same operations
  RecordProperty("operations", static_cast<int>(operations));
  RecordProperty("sweep_ms", static_cast<int>(elapsed.count()));
}

INSTANTIATE_TEST_SUITE_P(Databases, AddTextsFaultSweep,
                         ::testing::Values(SweepCase{"new", false, false}, SweepCase{"existing", true, false},
                                           SweepCase{"new_short_writes", false, true},
                                           SweepCase{"existing_short_writes", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bvx

// Removing documents from a database of real German texts, added in two
// runs: afterwards it keeps every rule of the file set, every file equals
// the one a database built from the remaining texts in the same runs has,
// and the query's word lookup answers a table of words (kept ones, and
// ones that only removed documents held) exactly as over that database.
// Runs only when BVX_CORPUS names a directory of texts
// (bench/make_german_corpus.sh makes one).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "archive/document_removal.h"
#include "archive/file_set.h"
#include "query/query_database.h"
#include "query/word_lookup.h"
#include "screen/test_system.h"
#include "support/adding_runs.h"
#include "support/locked_change.h"

namespace bvx {
namespace {

namespace fs = std::filesystem;

// The query's word lookup over a database: not found, or the word's documents.
class Lookup {
 public:
  Lookup(Dos& dos, const std::string& base, const std::string& prefixTableHostPath)
      : database_(dos, base), table_(test::ReadHostFile(prefixTableHostPath)) {
    for (const DbFile file : {DbFile::kWordRecords, DbFile::kWordTexts, DbFile::kReferences}) database_.Open(file);
    const auto* bytes = reinterpret_cast<const uint8_t*>(table_.data());
    prefixes_ = PrefixTable(bytes + kDatabaseHeaderSize, static_cast<uint32_t>(table_.size() - kDatabaseHeaderSize));
  }

  std::string Answer(const std::string& word) {
    CurrentWord record;
    const LookupResult found = LookUpWord(prefixes_, database_, word, record);
    if (found != LookupResult::kFound) return found == LookupResult::kNotFound ? "nicht gefunden" : "beschädigt";
    std::vector<uint16_t> list(record.referenceCount);
    if (!database_.ReadReferenceList(record.referenceOffset, record.referenceCount, list.data())) return "unlesbar";
    std::string out;
    for (const uint16_t d : list) out += std::to_string(d) + " ";
    return out;
  }

 private:
  QueryDatabase database_;
  std::string table_;
  PrefixTable prefixes_;
};

TEST(RemovalCorpus, TheDatabaseOfTheRemainingTextsInEveryFileAndEveryAnswer) {
  const char* corpus = std::getenv("BVX_CORPUS");
  if (corpus == nullptr) GTEST_SKIP() << "BVX_CORPUS names no corpus directory";
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(corpus))
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  ASSERT_GT(names.size(), 40u);
  if (names.size() > 32000) names.resize(32000);

  // Every seventh text, and a block of twenty in the middle of the second run.
  const size_t half = names.size() / 2;
  std::set<std::string> removed;
  std::vector<uint16_t> numbers;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i % 7 == 3 || (i >= half + 10 && i < half + 30)) {
      removed.insert(names[i]);
      numbers.push_back(static_cast<uint16_t>(i));
    }
  }
  std::vector<test::AddingRun> runs = {{{names.begin(), names.begin() + static_cast<long>(half)}, "Korpus Teil 1"},
                                       {{names.begin() + static_cast<long>(half), names.end()}, "Korpus Teil 2"}};
  std::vector<test::AddingRun> remaining = runs;
  for (auto& run : remaining) std::erase_if(run.names, [&](const std::string& n) { return removed.count(n) != 0; });

  test::TestSystem sys("", {{'D', corpus}}, "", 640000);
  sys.MakeDir("VOLL");
  sys.MakeDir("REST");
  ASSERT_TRUE(test::AddRuns(*sys.system, "C:\\VOLL\\ARCHIV", "D:", runs));
  ASSERT_TRUE(test::AddRuns(*sys.system, "C:\\REST\\ARCHIV", "D:", remaining));
  const auto words = test::IndexWords(*sys.dos, "C:\\VOLL\\ARCHIV");

  const auto start = std::chrono::steady_clock::now();
  RemovalSummary summary;
  {
    test::LockedChange lock(*sys.dos, "C:\\VOLL\\ARCHIV");
    ASSERT_TRUE(lock.locked);
    ASSERT_TRUE(RemoveDocuments(*sys.dos, sys.system->work, lock.change, numbers, summary).ok());
  }
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  RecordProperty("documents", static_cast<int>(names.size()));
  RecordProperty("removed", static_cast<int>(numbers.size()));
  RecordProperty("removal_ms", static_cast<int>(seconds.count() * 1000));

  EXPECT_EQ(test::Violations(*sys.dos, "C:\\VOLL\\ARCHIV"), "");
  for (const DbFile file : kRenameOrder) {
    const std::string name = "ARCHIV." + std::string(Extension(file));
    EXPECT_EQ(test::ReadHostFile(sys.root + "/VOLL/" + name), test::ReadHostFile(sys.root + "/REST/" + name))
        << name;
  }

  // The table: every 50th word of the old index (some of them held only by
  // removed texts), and every word that disappeared.
  Lookup after(*sys.dos, "C:\\VOLL\\ARCHIV", sys.root + "/VOLL/ARCHIV.$MX");
  Lookup fresh(*sys.dos, "C:\\REST\\ARCHIV", sys.root + "/REST/ARCHIV.$MX");
  const auto kept = test::IndexWords(*sys.dos, "C:\\REST\\ARCHIV");
  size_t asked = 0, gone = 0, i = 0;
  for (const auto& [word, list] : words) {
    const bool disappeared = kept.count(word) == 0;
    if (i++ % 50 != 0 && !disappeared) continue;
    ++asked;
    gone += disappeared;
    ASSERT_EQ(after.Answer(word), fresh.Answer(word)) << word;
    if (disappeared) {
      EXPECT_EQ(after.Answer(word), "nicht gefunden") << word;
    }
  }
  EXPECT_EQ(gone, summary.words.wordsRemoved);
  EXPECT_GT(asked, 100u);
}

}  // namespace
}  // namespace bvx

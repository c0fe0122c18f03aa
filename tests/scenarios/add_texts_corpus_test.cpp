// A real-world corpus added in two runs (first half into a new database,
// second half merged into it): every invariant holds, every document reads
// back as its source file (as export writes it), and the index holds
// exactly the words the tokeniser finds in the documents. Runs only when BVX_CORPUS names a
// directory of texts (bench/make_german_corpus.sh makes one); prints the
// size of the corpus and the seconds of each run.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "archive/document_kind.h"
#include "indexer/add_texts.h"
#include "maintenance/add_texts_screen.h"
#include "indexer/add_texts_support.h"
#include "indexer/kind_detection.h"
#include "indexer/plain_text.h"
#include "indexer/source_reader.h"
#include "indexer/word_scanner.h"
#include "screen/test_system.h"

namespace bvx {
namespace {

const std::string kBase = "C:\\KORPUS";

// The words of one document as the tokeniser yields them.
class Collect : public WordConsumer {
 public:
  bool Word(std::span<const uint8_t> word, int) override {
    words.emplace(word.begin(), word.end());
    return true;
  }
  std::set<std::string> words;
};

TEST(AddTextsCorpus, TwoRunsKeepEveryWordAndByte) {
  const char* corpus = std::getenv("BVX_CORPUS");
  if (corpus == nullptr) GTEST_SKIP() << "BVX_CORPUS names no corpus directory";
  std::vector<std::string> names;
  uintmax_t bytes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus))
    if (entry.is_regular_file()) {
      names.push_back(entry.path().filename().string());
      bytes += entry.file_size();
    }
  std::sort(names.begin(), names.end());
  ASSERT_FALSE(names.empty());

  std::printf("corpus: %zu files, %.1f MB\n", names.size(), static_cast<double>(bytes) / 1e6);
  test::TestSystem sys("{ENTER}{ENTER}", {{'D', corpus}}, "", 640000);
  const size_t half = names.size() / 2;
  for (int run = 0; run < 2; ++run) {
    std::vector<std::string> paths;
    for (size_t i = run == 0 ? 0 : half; i < (run == 0 ? half : names.size()); ++i) paths.push_back("D:\\" + names[i]);
    test::WriteHostFile(sys.root + "/$$ZWLIST", test::SelectionFile(paths));
    const auto start = std::chrono::steady_clock::now();
    const AddTextsResult result = RunAddTexts(sys.Scr(), *sys.system, AddTextsRequest{kBase, run == 0, "Korpus"});
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::printf("run %d: %zu files in %.2f s\n", run + 1, paths.size(), seconds.count());
    ASSERT_TRUE(result.added) << "run " << run;
    ASSERT_EQ(test::Violations(*sys.dos, kBase), "") << "run " << run;
  }

  const auto catalog = test::ReadCatalog(*sys.dos, kBase);
  ASSERT_EQ(catalog.size(), names.size());
  std::map<std::string, std::vector<uint16_t>> expected;
  for (size_t n = 0; n < names.size(); ++n) {
    const std::string source = test::ReadHostFile(std::string(corpus) + "/" + names[n]);
    EXPECT_EQ(test::ExportedSource(*sys.dos, kBase, catalog[n]), source) << names[n];

    const int handle = sys.dos->Open("D:\\" + names[n], kOpenRead);
    ASSERT_GE(handle, 0);
    DetectedKind kind;
    ByteReader bytes(*sys.dos, handle);
    ASSERT_TRUE(DetectKind(bytes, "D:\\" + names[n], kind).ok());
    SourceReader reader(bytes, kind.kind);
    ASSERT_EQ(reader.ReadHeader(), HeaderStatus::kOk);
    WordScanner scanner;
    scanner.StartDocument(kind.kind);
    Collect collect;
    std::vector<uint8_t> plain;
    while (reader.NextLine() == LineStatus::kLine) {
      MakePlainText(kind.kind, reader.Line(), plain);
      if (!plain.empty()) scanner.ScanLine(plain, collect);
    }
    scanner.FinishDocument(collect);
    sys.dos->Close(handle);
    for (const auto& word : collect.words) expected[word].push_back(static_cast<uint16_t>(n));
  }
  const auto index = test::IndexWords(*sys.dos, kBase);
  EXPECT_EQ(index.size(), expected.size());
  EXPECT_TRUE(index == expected) << "the index differs from the documents' words";
}

}  // namespace
}  // namespace bvx

// The bytes a database is made of, pinned: a fixed generated corpus and the
// demo texts added in two runs (the second merges into the first), then a
// checksum of each of the nine files compared with the value recorded when
// this check was written. Work on the speed of adding texts must leave
// every byte as it is; a change of the stored format shows up here first.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "corpus_generator.h"
#include "indexer/add_texts.h"
#include "indexer/add_texts_support.h"
#include "maintenance/add_texts_screen.h"
#include "screen/test_system.h"

namespace bvx {
namespace {

const std::string kBase = "C:\\FEST";

// FNV-1a, 64 bits: enough to tell any change of a file apart.
uint64_t Checksum(const std::string& bytes) {
  uint64_t hash = 0xCBF29CE484222325ull;
  for (const unsigned char c : bytes) hash = (hash ^ c) * 0x100000001B3ull;
  return hash;
}

TEST(StoredBytes, AFixedCorpusGivesTheRecordedFiles) {
  test::TestSystem sys("{ENTER}{ENTER}", {}, "", 640000);
  const bench::CorpusGenerator generator(7, 4000, 1800);
  std::vector<std::vector<std::string>> runs(2);
  for (uint32_t n = 0; n < 240; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "T%04u.TXT", n);
    test::WriteHostFile(sys.root + "/" + name, generator.Document(n));
    test::SetHostDate(sys.root + "/" + name, 1990 + static_cast<int>(n % 30), 1 + static_cast<int>(n % 12),
                      1 + static_cast<int>(n % 28));
    runs[n < 160 ? 0 : 1].push_back(std::string("C:\\") + name);
  }
  std::vector<std::string> demo;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(BVX_SOURCE_DIR) + "/demo/texts"))
    demo.push_back(entry.path().filename().string());
  std::sort(demo.begin(), demo.end());
  for (const std::string& name : demo) {
    test::WriteHostFile(sys.root + "/" + name,
                        test::ReadHostFile(std::string(BVX_SOURCE_DIR) + "/demo/texts/" + name));
    test::SetHostDate(sys.root + "/" + name, 1994, 6, 15);
    runs[0].push_back("C:\\" + name);
  }
  for (size_t run = 0; run < runs.size(); ++run) {
    test::WriteHostFile(sys.root + "/$$ZWLIST", test::SelectionFile(runs[run]));
    ASSERT_TRUE(RunAddTexts(sys.Scr(), *sys.system, AddTextsRequest{kBase, run == 0, "Fest"}).added);
  }
  ASSERT_EQ(test::Violations(*sys.dos, kBase), "");

  const struct {
    const char* extension;
    uint64_t checksum;
  } files[] = {
      // Titles start with the file name here, so both order files are alike.
      {"$DC", 0x6cf835c8e7018dfaull},
      {"$TX", 0xb4f6fef2d6ca0308ull},
      {"$DB", 0x633b97efc13cc20eull},
      {"$WX", 0xc43783e8f6fb36d5ull},
      {"$WB", 0xe8e112577cd9f6a4ull},
      {"$WT", 0x1e604d2ca63b3855ull},
      {"$MX", 0x22dfac4f13e072f4ull},
      {"$DS", 0x3917826a11aaa571ull},
      {"$DN", 0x3917826a11aaa571ull},
  };
  for (const auto& file : files) {
    const uint64_t sum = Checksum(test::ReadHostFile(sys.root + "/FEST." + file.extension));
    EXPECT_EQ(sum, file.checksum) << file.extension << " 0x" << std::hex << sum;
  }
}

}  // namespace
}  // namespace bvx

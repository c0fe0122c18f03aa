// The committed demo texts are what the generator writes: a change to one
// side without the other would give a demo that no longer matches its
// source. Only the contents count (git keeps no file dates).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "indexer/add_texts_support.h"
#include "support/run_program.h"

namespace bvx {
namespace {

TEST(MakeDemoTexts, WritesTheCommittedDemoTexts) {
  const std::string dir = test::MakeTempDir("demo");
  const std::string command = std::string(BVX_MAKE_DEMO_TEXTS) + " '" + dir + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const auto written = test::DirectoryBytes(dir);
  const auto committed = test::DirectoryBytes(std::string(BVX_SOURCE_DIR) + "/demo/texts");
  ASSERT_GE(committed.size(), 12u);
  for (const auto& [name, bytes] : committed) {
    const auto found = written.find(name);
    ASSERT_NE(found, written.end()) << name << " is not written by make_demo_texts";
    EXPECT_TRUE(found->second == bytes) << name << " differs from what make_demo_texts writes";
  }
  for (const auto& entry : written) EXPECT_TRUE(committed.count(entry.first)) << entry.first << " is not in demo/texts";
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace bvx

/*
 * Writes small catalogs to a temporary drive, has BuildOrderFile sort them by title or by file
 * name and reads the result back as 16-bit document numbers. SetUp creates the document files
 * first, since AddDocuments opens the catalog that must already exist. The memory size passed to
 * Build decides whether the sort keys stay in memory or go to the work file "$$ZW". That file is
 * gone when the build returns, so the fixture looks for it from inside the progress callback.
 */
#include "archive/order_builder.h"

#include <gtest/gtest.h>

#include <random>

#include "dos/byte_order.h"
#include "archive/catalog.h"
#include "archive/file_set.h"
#include "platform/cp437.h"
#include "support/temp_drive.h"

namespace bvx {
namespace {

class OrderBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(CreateDocumentFiles(drive_.dos, "C:\\O").ok()); }

  void AddDocuments(const std::vector<std::pair<std::string, std::string>>& nameAndTitle) {
    const int dc = drive_.dos.Open("C:\\O.$DC", kOpenReadWrite);
    {
      // Numbering continues from the documents already present, so a second call adds to the
      // catalog. The inner block ends the appender's life before the handle is closed.
      CatalogAppender catalog(drive_.dos, dc, static_cast<uint32_t>(CountDocuments(drive_.dos, dc)));
      for (const auto& [name, title] : nameAndTitle) {
        CatalogRecord r;
        r.fileName = platform::Cp437(name);
        r.title = platform::Cp437(title);
        uint32_t number = 0;
        ASSERT_TRUE(catalog.Append(r, number).ok());
      }
      ASSERT_TRUE(catalog.Flush().ok());
    }
    drive_.dos.Close(dc);
  }

  std::vector<uint16_t> Order(const std::string& file) {
    const std::vector<uint8_t> bytes = drive_.Bytes(file);
    std::vector<uint16_t> order;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) order.push_back(GetLe16(&bytes[i]));
    return order;
  }

  // Into "O.$DS" or "O.$DN", or into `output`.
  Status Build(OrderKind kind, int32_t memorySize, std::vector<int>* shown = nullptr, std::string output = "") {
    // The working memory is filled with EEh, so a build that relied on zeroed memory would show
    // up.
    memory_.assign(static_cast<size_t>(memorySize), 0xEE);
    if (output.empty()) output = kind == OrderKind::kTitle ? "C:\\O.$DS" : "C:\\O.$DN";
    return BuildOrderFile(drive_.dos, {memory_.data(), memorySize}, "C:\\O.$DC", output, kind, [&](int v) {
      if (shown) shown->push_back(v);
      // The flag is only ever set here, never cleared; a test that builds several times must reset
      // it before each build.
      if (v < 100) spilled_ = spilled_ || drive_.Exists("$$ZW");
    });
  }

  test::TempDrive drive_{"order"};
  std::vector<uint8_t> memory_;
  bool spilled_ = false;
};

TEST_F(OrderBuilderTest, OneDocumentGivesTwoZeroBytes) {
  AddDocuments({{"A.TXT", "Titel"}});
  for (const OrderKind kind : {OrderKind::kTitle, OrderKind::kName}) {
    std::vector<int> shown;
    ASSERT_TRUE(Build(kind, 64000, &shown).ok());
    // With a single document the display goes straight to 100, without any value in between.
    EXPECT_EQ(shown, std::vector<int>{100});
  }
  EXPECT_EQ(drive_.Bytes("O.$DS"), (std::vector<uint8_t>{0, 0}));
  EXPECT_EQ(drive_.Bytes("O.$DN"), (std::vector<uint8_t>{0, 0}));
}

TEST_F(OrderBuilderTest, SortsByNormalisedKeys) {
  AddDocuments({
      {"ZEBRA.TXT", "Über alles"},   // 0: ueberalles
      {"ÄRGER.TXT", "apfel"},        // 1: apfel
      {"1990.TXT", "Äpfel und Öl"},  // 2: aepfelundoel
      {"apfel.txt", "Apfel"},        // 3: apfel (equal to 1)
      {"B.TXT", "  Zucker"},         // 4: zucker
  });
  ASSERT_TRUE(Build(OrderKind::kTitle, 64000).ok());
  const std::vector<uint16_t> titles = Order("O.$DS");
  ASSERT_EQ(titles.size(), 5u);
  EXPECT_EQ(titles[0], 2);
  // Documents 1 and 3 have the same key "apfel", and the sort promises no order between equal
  // keys, so either one may come first.
  EXPECT_TRUE((titles[1] == 1 && titles[2] == 3) || (titles[1] == 3 && titles[2] == 1));
  EXPECT_EQ(titles[3], 0);
  EXPECT_EQ(titles[4], 4);
  ASSERT_TRUE(Build(OrderKind::kName, 64000).ok());
  // 1990.txt, aerger.txt, apfel.txt, b.txt, zebra.txt
  EXPECT_EQ(Order("O.$DN"), (std::vector<uint16_t>{2, 1, 3, 4, 0}));
}

TEST_F(OrderBuilderTest, KeysInTheWorkFileGiveTheSameOrderAndTheFileGoes) {
  std::mt19937 rng(11);
  std::vector<std::pair<std::string, std::string>> docs;
  for (int i = 0; i < 2000; ++i) {
    std::string title;
    // Titles of 0 to 7 letters out of three, and 500 names for 2000 documents, give empty keys and
    // many equal ones.
    const int length = static_cast<int>(rng() % 8);
    for (int k = 0; k < length; ++k) title += static_cast<char>('a' + rng() % 3);
    docs.push_back({"N" + std::to_string(rng() % 500) + ".TXT", title});
  }
  AddDocuments(docs);
  for (const OrderKind kind : {OrderKind::kTitle, OrderKind::kName}) {
    const std::string file = kind == OrderKind::kTitle ? "O.$DS" : "O.$DN";
    spilled_ = false;
    ASSERT_TRUE(Build(kind, 2000000).ok());
    EXPECT_FALSE(spilled_);
    const std::vector<uint16_t> inMemory = Order(file);
    // 2 n + 100 for the entries and room for far fewer than n slots: none
    // of each key kept in memory, or its first 5 bytes.
    for (const int32_t rest : {1000, 5 * 2000}) {
      spilled_ = false;
      ASSERT_TRUE(Build(kind, 2 * 2000 + 100 + rest).ok());
      EXPECT_TRUE(spilled_);
      EXPECT_FALSE(drive_.Exists("$$ZW"));
      EXPECT_EQ(Order(file), inMemory) << rest;  // the same sort over the same keys
    }
  }
}

TEST_F(OrderBuilderTest, AFailedWriteLeavesNoOrderFileBehind) {
  std::vector<std::pair<std::string, std::string>> docs(3000, {"X.TXT", "t"});
  AddDocuments(docs);
  ASSERT_TRUE(Build(OrderKind::kTitle, 640000).ok());
  const std::vector<uint8_t> before = drive_.Bytes("O.$DS");
  // Break the catalog's growth: add more documents, then fill the disk.
  AddDocuments(std::vector<std::pair<std::string, std::string>>(1000, {"Y.TXT", "u"}));
  {
    // The 4000 documents now need an order file of 8000 bytes, twice the limit, so the write must
    // fail part of the way.
    test::FileSizeLimit limit(drive_.faults, 4000);
    // The build goes to a name of its own, so the finished "O.$DS" stays as it was and only the
    // incomplete file has to be removed.
    EXPECT_EQ(Build(OrderKind::kTitle, 640000, nullptr, "C:\\O.#DS").code(), StatusCode::kWriteFailed);
  }
  EXPECT_EQ(drive_.Bytes("O.$DS"), before);
  EXPECT_FALSE(drive_.Exists("O.#DS"));
}

TEST_F(OrderBuilderTest, NoRoomForTheEntriesIsRefused) {
  AddDocuments({{"A", "a"}, {"B", "b"}});
  // Two documents need 2 * 2 + 100 = 104 bytes. One byte less is refused before any order file is
  // created.
  EXPECT_EQ(Build(OrderKind::kTitle, 2 * 2 + 99).code(), StatusCode::kNoMemory);
  EXPECT_FALSE(drive_.Exists("O.$DS"));
}

}  // namespace
}  // namespace bvx

// Editing titles without a screen: only the title field of the record
// changes and the title order follows; a write that fails and cannot be
// undone drops the edit's copy; a failed rebuild of the title order keeps
// catalog and title order as they were.
#include "archive/title_edit.h"

#include <gtest/gtest.h>

#include "dos/byte_order.h"
#include "indexer/add_texts_support.h"
#include "screen/test_system.h"
#include "support/locked_change.h"
#include "support/sample_database.h"

namespace bvx {
namespace {

using test::FileOp;

class TitleEditTest : public ::testing::Test {
 protected:
  TitleEditTest() {
    EXPECT_TRUE(test::BuildSampleDatabase(*sys_.dos, kBase, {{"A.TXT", "Caesar", 0x00C0, {"eins\r\n"}},
                                                              {"B.TXT", "Anton", 0x00C0, {"zwei\r\n"}},
                                                              {"C.TXT", "Berta", 0x00C0, {"drei\r\n"}}},
                                          sys_.memory)
                    .ok());
  }
  std::string Bytes(const std::string& extension) { return test::ReadHostFile(sys_.root + "/ARCHIV." + extension); }
  std::map<std::string, std::string> Files() { return test::DirectoryBytes(sys_.root); }

  const std::string kBase = "C:\\ARCHIV";
  test::TestSystem sys_{"", {}, "", 640000};
};

TEST_F(TitleEditTest, OnlyTheTitleFieldChangesAndTheTitleOrderFollows) {
  // Bytes after the title's NUL that a foreign program left there.
  std::string catalog = Bytes("$DC");
  catalog[129 + 49 + 20] = 'x';
  test::WriteHostFile(sys_.root + "/ARCHIV.$DC", catalog);

  {
    test::LockedChange lock(*sys_.dos, kBase);
    ASSERT_TRUE(SetDocumentTitle(*sys_.dos, sys_.system->work, lock.change, 1, "Zeppelin").ok());
  }
  const std::string changed = Bytes("$DC");
  std::string field = "Zeppelin";
  field.resize(80, '\0');
  EXPECT_EQ(changed.substr(129 + 49, 80), field);
  EXPECT_EQ(changed.substr(0, 129 + 49), catalog.substr(0, 129 + 49));
  EXPECT_EQ(changed.substr(2 * 129), catalog.substr(2 * 129));
  EXPECT_EQ(Bytes("$DS"), std::string("\x02\x00\x00\x00\x01\x00", 6));
  EXPECT_EQ(test::Violations(*sys_.dos, kBase), "");
}

TEST_F(TitleEditTest, AFailedWriteThatCannotBeUndoneDropsTheEditsCopy) {
  const auto before = Files();
  test::LockedChange lock(*sys_.dos, kBase);
  TitleEdit edit(*sys_.dos, sys_.system->work, lock.change);
  ASSERT_TRUE(edit.Open().ok());
  bool changed = false;
  ASSERT_TRUE(edit.WriteTitle(0, "Erster", changed).ok());
  EXPECT_TRUE(changed);
  sys_.faults->FailAt(FileOp::kWrite, 1, kDosNotReady);  // the new title
  sys_.faults->ShortWriteAt(2, 0);                        // putting the old one back
  EXPECT_EQ(edit.WriteTitle(1, "Zweiter", changed).code(), StatusCode::kWriteFailed);
  sys_.faults->Clear();
  EXPECT_TRUE(edit.editsDropped());
  EXPECT_FALSE(edit.Changed());
  EXPECT_TRUE(edit.Finish({}).ok());
  lock.change.Unlock();
  EXPECT_EQ(Files(), before);
}

TEST_F(TitleEditTest, AFailedRebuildOfTheTitleOrderKeepsBothFiles) {
  const auto before = Files();
  test::LockedChange lock(*sys_.dos, kBase);
  TitleEdit edit(*sys_.dos, sys_.system->work, lock.change);
  ASSERT_TRUE(edit.Open().ok());
  bool changed = false;
  ASSERT_TRUE(edit.WriteTitle(2, "Aaron", changed).ok());
  sys_.faults->FailAt(FileOp::kCreate, 1, kDosNotReady);
  EXPECT_FALSE(edit.Finish({}).ok());
  sys_.faults->Clear();
  lock.change.Unlock();
  EXPECT_EQ(Files(), before);
}

}  // namespace
}  // namespace bvx

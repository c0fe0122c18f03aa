// Edit titles on the screen: the 18-row list and its keys, the line editor
// at the title's row, the catalog and the title order left byte for byte
// when nothing changed, a changed title moving in the sorted view, the
// rebuild also after a change made back, the 77-character field, the boxes
// for a title that cannot be read or written.
#include "maintenance/edit_titles.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "dos/byte_order.h"
#include "maintenance/maintenance_fixture.h"
#include "support/locked_change.h"

namespace bvx {
namespace {

namespace fs = std::filesystem;
using test::FileOp;
using test::ReadHostFile;

const std::vector<test::SampleDocument> kThree = {
    {"A.TXT", "Caesar", 0x00C0, {"eins\r\n"}},
    {"B.TXT", "Anton", 0x00C0, {"zwei\r\n"}},
    {"C.TXT", "Berta", 0x00C0, {"drei\r\n"}},
};

class EditTitlesTest : public test::MaintenanceFixture {
 protected:
  // `arm` runs once the change lock is taken.
  test::ScreenRun Edit(const std::string& script, const std::function<void()>& arm = {}) {
    return RunScreen(script, [&](Screen& screen) {
      test::LockedChange lock(*sys.dos, kBase);
      ASSERT_TRUE(lock.locked);
      if (arm) arm();
      EditTitles(screen, *sys.system, lock.change);
    });
  }
  std::string Bytes(const std::string& extension) { return ReadHostFile(sys.root + "/ARCHIV." + extension); }
  std::vector<uint16_t> TitleOrder() {
    const std::string bytes = Bytes("$DS");
    std::vector<uint16_t> order;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
      order.push_back(GetLe16(reinterpret_cast<const uint8_t*>(bytes.data() + i)));
    return order;
  }
};

TEST_F(EditTitlesTest, TheListAndTheEditorAtTheTitlesRow) {
  Build(kThree);
  const test::ScreenRun run = Edit("{DUMP}{DOWN}{ENTER}{DUMP}x{ESC}{DUMP}{ESC}");
  ASSERT_FALSE(run.waiting);
  ASSERT_EQ(run.dumps.size(), 3u);
  const test::ScreenDump& list = run.dumps[0];
  EXPECT_EQ(list.Text(1, 45, 31), "Dokumentbezeichnungen editieren");
  EXPECT_EQ(list.Text(2, 49, 22), "Aktuelle Datei: ARCHIV");
  EXPECT_EQ(list.Text(4, 0, 10), "► Caesar  ");
  EXPECT_EQ(list.Text(5, 0, 10), "║ Anton   ");
  EXPECT_EQ(list.Text(6, 0, 10), "║ Berta   ");
  EXPECT_EQ(list.Text(3, 0, 2), "╠═");  // no heading: the list starts under the title boxes
  EXPECT_EQ(list.Text(22, 59, 17), "      1 /      3 ");
  EXPECT_EQ(list.Text(23, 13, 60), "Dokument mit Cursortasten auswählen, Editieren=RET, Ende=ESC");
  const test::ScreenDump& editor = run.dumps[1];
  EXPECT_EQ(editor.Text(23, 13, 61), "Neue Dokumentbezeichnung eingeben. RET=Speichern, ESC=Abbruch");
  EXPECT_EQ(editor.header, "=== screen 2 cursor 5,2 shown");
  EXPECT_EQ(editor.Text(5, 2, 6), "Anton ");
  EXPECT_EQ(run.dumps[2].Text(5, 0, 7), "► Anton");  // Escape: the title as it was
}

// Nothing changed, or a title changed and changed back: the catalog and
// the title order file keep their bytes; only the second rebuilds (the
// hint shows the sort).
TEST_F(EditTitlesTest, UnchangedTitlesLeaveCatalogAndTitleOrderAsTheyWere) {
  struct Case {
    const char* name;
    const char* script;
    bool rebuilt;
  };
  const Case cases[] = {
      {"EditedThenEscape", "{DOWN}{ENTER}xyz{ESC}{ESC}", false},
      {"ReturnWithoutEdits", "{ENTER}{ENTER}{END}{ENTER}{ENTER}{ESC}", false},
      {"ChangedAndChangedBack", "{DOWN}{ENTER}X{ENTER}{ENTER}A{ENTER}{ESC}", true},
  };
  Build(kThree);
  const auto before = test::DirectoryBytes(sys.root);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test::ScreenRun run = Edit(c.script);
    ASSERT_FALSE(run.waiting);
    EXPECT_EQ(test::DirectoryBytes(sys.root), before);
    EXPECT_EQ(run.Text(23, 13, 46), c.rebuilt ? "Sortierung der Dokumentbezeichnungen ... 100 %"
                                              : "Dokument mit Cursortasten auswählen, Editieren");
  }
}

TEST_F(EditTitlesTest, AChangedTitleMovesInTheTitleOrderAndOnlyItsFieldChanges) {
  Build(kThree);
  ASSERT_EQ(TitleOrder(), (std::vector<uint16_t>{1, 2, 0}));
  const std::string catalog = Bytes("$DC");
  const test::ScreenRun run = Edit("{DOWN}{ENTER}{CTRL-ENTER}Zeppelin{ENTER}{DUMP}{ESC}");
  ASSERT_FALSE(run.waiting);
  ASSERT_EQ(run.dumps.size(), 1u);
  EXPECT_EQ(run.dumps[0].Text(5, 0, 12), "► Zeppelin  ");
  EXPECT_EQ(TitleOrder(), (std::vector<uint16_t>{2, 0, 1}));
  const std::string changed = Bytes("$DC");
  ASSERT_EQ(changed.size(), catalog.size());
  for (size_t i = 0; i < catalog.size(); ++i) {
    const bool titleField = i >= 129 + 49 && i < 2 * 129;
    if (!titleField) {
      EXPECT_EQ(changed[i], catalog[i]) << i;
    }
  }
  EXPECT_EQ(Catalog()[1].title, "Zeppelin");
  EXPECT_EQ(test::Violations(*sys.dos, kBase), "");
}

TEST_F(EditTitlesTest, ATitleOfSeventySevenCharactersTakesNoSeventyEighth) {
  Build({{"A.TXT", std::string(76, 'a'), 0x00C0, {"eins\r\n"}}});
  const test::ScreenRun run = Edit("{ENTER}{END}xy{ENTER}{ESC}");
  ASSERT_FALSE(run.waiting);
  EXPECT_EQ(Catalog()[0].title, std::string(76, 'a') + "y");
}

TEST_F(EditTitlesTest, EighteenRowsEndOnTheLastRowAndPageDownBeeps) {
  std::vector<test::SampleDocument> documents;
  for (int i = 0; i < 18; ++i) documents.push_back({"D.TXT", "Titel " + std::to_string(i), 0x00C0, {"x\r\n"}});
  Build(documents);
  const test::ScreenRun run = Edit("{END}{DUMP}{PGDN}{ESC}");
  ASSERT_FALSE(run.waiting);
  EXPECT_EQ(run.tones, 1);
  ASSERT_EQ(run.dumps.size(), 1u);
  EXPECT_EQ(run.dumps[0].Text(4, 2, 7), "Titel 0");
  EXPECT_EQ(run.dumps[0].Text(21, 0, 10), "► Titel 17");
  EXPECT_EQ(run.dumps[0].Text(22, 59, 17), "     18 /     18 ");
}

TEST_F(EditTitlesTest, ReturnOnAnEmptyListBeepsAndWritesNothing) {
  Build(kThree);
  fs::resize_file(sys.root + "/ARCHIV.$DC", 0);
  const auto before = test::DirectoryBytes(sys.root);
  const test::ScreenRun run = Edit("{ENTER}{ESC}");
  ASSERT_FALSE(run.waiting);
  EXPECT_EQ(run.tones, 1);
  EXPECT_EQ(test::DirectoryBytes(sys.root), before);
}

// A record that cannot be read opens no editor; a title that cannot be
// written (the copy of the catalog, or the title in it) keeps the old one,
// which its row shows again.
TEST_F(EditTitlesTest, ATitleThatCannotBeReadOrWrittenIsReportedInABox) {
  Build(kThree);
  const auto before = test::DirectoryBytes(sys.root);
  // The reads from the lock to the key after Down: the rows drawn.
  EXPECT_TRUE(Edit("{DOWN}", [&] { sys.faults->ResetCounts(); }).waiting);
  const uint64_t readsBeforeReturn = sys.faults->Count(FileOp::kRead);

  const auto check = [&](const test::ScreenRun& run, const std::string& box) {
    EXPECT_TRUE(sys.faults->Struck());
    sys.faults->Clear();
    ASSERT_FALSE(run.waiting);
    ASSERT_EQ(run.dumps.size(), 2u);
    EXPECT_EQ(run.dumps[0].Text(10, 10, static_cast<int>(box.size())), box);
    EXPECT_EQ(run.dumps[1].Text(5, 0, 7), "► Anton");
    EXPECT_EQ(test::DirectoryBytes(sys.root), before);
  };
  check(Edit("{DOWN}{ENTER}{DUMP}{ENTER}{DUMP}{ESC}",
             [&] { sys.faults->FailAt(FileOp::kRead, readsBeforeReturn + 1, kDosNotReady); }),
        "Die Dokumentbezeichnung ist nicht");

  // Every write the RET makes fails in turn: the journal's record of the
  // change, the copy of the catalog, the title in the copy.
  int copyWrites = 0;
  for (uint64_t n = 1;; ++n) {
    SCOPED_TRACE("write " + std::to_string(n));
    const test::ScreenRun run = Edit("{DOWN}{ENTER}{CTRL-ENTER}Neu{ENTER}{DUMP}{ENTER}{DUMP}{ESC}",
                                     [&] { sys.faults->FailAt(FileOp::kWrite, n, kDosNotReady); });
    if (run.dumps.empty() || run.dumps[0].Text(10, 10, 12) != "Die Dokument") {
      sys.faults->Clear();
      break;
    }
    copyWrites += sys.faults->StruckOperation().find("ARCHIV.#DC") != std::string::npos;
    check(run, "Die Dokumentbezeichnung konnte nicht");
    if (HasFailure()) break;
  }
  EXPECT_GE(copyWrites, 2);
}

}  // namespace
}  // namespace bvx

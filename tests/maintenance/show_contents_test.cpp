// Show contents: the screen and its list over a database of 20 documents,
// the keys that page through it, and a database without a catalog.
#include "maintenance/show_contents.h"

#include <gtest/gtest.h>

#include "maintenance/catalog_list.h"
#include "maintenance/maintenance_fixture.h"

namespace bvx {
namespace {

// Runs the contents list over sample databases and checks its rows, colours, counter and error
// tones. The numbered names, DOK0.TXT upward, tell which catalog position a row shows. Show types
// a key script on a fresh screen, and the tests read either a dump or the screen as it was left.
// The list has 16 rows, 6 to 21, so 20 documents are enough to make it scroll.
std::vector<test::SampleDocument> Documents(int count) {
  std::vector<test::SampleDocument> documents;
  for (int i = 0; i < count; ++i) {
    const std::string name = "DOK" + std::to_string(i) + ".TXT";
    documents.push_back({name, name, 0x00C0, {"Zeile " + std::to_string(i) + "\r\n"}});
  }
  return documents;
}

class ShowContentsTest : public test::MaintenanceFixture {
 protected:
  test::ScreenRun Show(const std::string& script) {
    return RunScreen(script, [&](Screen& screen) { ShowContents(screen, *sys.system, kBase); });
  }
};

TEST_F(ShowContentsTest, TheScreenAndItsList) {
  Build(Documents(20));
  const test::ScreenRun run = Show("{DUMP}{ESC}");
  ASSERT_FALSE(run.waiting);
  ASSERT_EQ(run.dumps.size(), 1u);
  const test::ScreenDump& shown = run.dumps[0];
  EXPECT_EQ(shown.Text(1, 45, 31), "Inhalt einer Datenbank anzeigen");
  EXPECT_EQ(shown.Text(2, 49, 22), "Aktuelle Datei: ARCHIV");
  EXPECT_EQ(shown.Text(4, 0, 80),
            "║ Datei          Typ       Größe   Zeilen    Datum      Zeit  Kommentar        ║");
  EXPECT_EQ(shown.Text(5, 0, 3), "╠══");
  EXPECT_EQ(shown.Text(5, 78, 2), "═╣");
  const auto catalog = Catalog();
  // The expected text comes from the list's own formatter, so this checks which document stands
  // where and the padding, not the format of a line. One blank and 77 columns fill columns 1 to 78
  // between the ends of the bar.
  for (int row = 0; row < 16; ++row) {
    std::string line = DocumentListLine(catalog[static_cast<size_t>(row)]);
    line.resize(77, ' ');
    EXPECT_EQ(shown.Text(6 + row, 1, 78), " " + line) << row;
  }
  EXPECT_EQ(shown.Text(6, 0, 1), "►");
  EXPECT_EQ(shown.Text(6, 79, 1), "◄");
  EXPECT_EQ(shown.Text(22, 59, 17), "      1 /     20 ");
  EXPECT_EQ(shown.Text(23, 13, 35), "Blättern mit Cursortasten, Ende=ESC");
  // Colours are read from the screen itself after ESC, which still shows the list.
  EXPECT_EQ(run.Attribute(2, 65), kColourScheme.heading);
  EXPECT_EQ(run.Attribute(4, 2), kColourScheme.hint);
  EXPECT_EQ(run.Attribute(6, 0), kColourScheme.key);
  EXPECT_EQ(run.Attribute(22, 59), kColourScheme.help);
}

TEST_F(ShowContentsTest, KeysPageAndOtherKeysBeep) {
  Build(Documents(20));
  // END puts document 19 in the last row and document 19 - 15 = 4 in the first. PGUP beeps because
  // only four documents lie above; x, ENTER and F1 have no function here and bring the tones to 4.
  const test::ScreenRun run = Show("{END}{PGUP}x{ENTER}{F1}{ESC}");
  ASSERT_FALSE(run.waiting);
  EXPECT_EQ(run.tones, 4);
  EXPECT_EQ(run.Text(6, 2, 8), "DOK4.TXT");
  EXPECT_EQ(run.Text(21, 0, 11), "► DOK19.TXT");
  EXPECT_EQ(run.Text(22, 59, 17), "     20 /     20 ");
}

TEST_F(ShowContentsTest, WithoutACatalogTheListIsEmpty) {
  Build(Documents(3));
  sys.dos->Delete(kBase + ".$DC");
  // With no documents, each of the four movement keys beeps and leaves the bar in row 6; the
  // counter stays at 1 of 0.
  const test::ScreenRun run = Show("{END}{HOME}{DOWN}{PGDN}{ESC}");
  ASSERT_FALSE(run.waiting);
  EXPECT_EQ(run.tones, 4);
  EXPECT_EQ(run.Text(22, 59, 17), "      1 /      0 ");
  EXPECT_EQ(run.Text(5, 0, 1), "╠");  // the bar never stands on the separator
  EXPECT_EQ(run.Text(6, 0, 1), "►");
  EXPECT_EQ(run.Text(6, 1, 78), std::string(78, ' '));
}

}  // namespace
}  // namespace bvx

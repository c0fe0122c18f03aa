// The page browser's keys at the edges of a list, for the 16 rows of the
// maintenance lists (from row 6) and the 18 of the title editor (from row
// 4), the picker's paging and the result lists': after every key sequence
// the whole window is checked against where the page and the bar should
// stand, so a scroll or redraw that leaves a stale row is caught as well.
#include "screen/page_browser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/bios_keys.h"
#include "support/test_console.h"

namespace bvx {
namespace {

// A console that only counts tones; the browser reads no keys itself.
class ToneCounter : public platform::Console {
 public:
  uint16_t ReadKey(const platform::CellBuffer&) override { return 0; }
  bool KeyAvailable(const platform::CellBuffer&) override { return false; }
  uint8_t ShiftState() override { return 0; }
  // The comparison adds 1 for an error tone and 0 for other tones, so a case can demand silence as
  // well as an exact number of refusals.
  void Sound(platform::Tone tone) override { tones += tone == platform::Tone::kError; }
  void Show(const platform::CellBuffer&) override {}
  void Close() override {}
  int tones = 0;
};

// Entry n shows as "E<n>" one column into the window.
class Numbers : public PageSource {
 public:
  Numbers(Screen& screen, int32_t count, int left, int width)
      : screen_(screen), count_(count), left_(left), width_(width) {}
  int32_t Count() const override { return count_; }
  // Blanks the full width before writing, so a longer old label cannot show through: "E9" drawn
  // over "E10" would otherwise leave the 0 behind and look like a browser fault.
  void DrawEntry(int32_t entry, int screenRow) override {
    screen_.FillCells(screenRow, left_, ' ', screen_.Colours().normal, width_);
    screen_.PutText(screenRow, left_ + 1, "E" + std::to_string(entry), screen_.Colours().normal);
  }

 private:
  Screen& screen_;
  int32_t count_;
  int left_;
  int width_;
};

// Returns the raw cell bytes without conversion to UTF-8, which is enough here because the entries
// and the counter are plain ASCII.
std::string RowText(const Screen& screen, int row, int column, int length) {
  std::string out;
  for (int c = column; c < column + length; ++c) out += static_cast<char>(screen.CharacterAt(row, c));
  return out;
}

constexpr uint16_t kDown = key::kDown;
constexpr uint16_t kUp = key::kUp;
constexpr uint16_t kPgDn = key::kPageDown;
constexpr uint16_t kPgUp = key::kPageUp;
constexpr uint16_t kHome = key::kHome;
constexpr uint16_t kEnd = key::kEnd;

// The new keys go behind those in `before`, so nested calls read from the inside out:
// Repeat(kPgDn, 1, Repeat(kDown, 5)) is five Downs, then one PgDn. `before` is taken by value and
// can be extended and returned without touching the caller's list.
std::vector<uint16_t> Repeat(uint16_t key, int n, std::vector<uint16_t> before = {}) {
  before.insert(before.end(), static_cast<size_t>(n), key);
  return before;
}

// `top` is the entry expected on the window's first row and `row` the bar's row counted from 0
// inside the window, so the bar stands on entry top + row. `tones` is the total of error tones
// after the whole key sequence.
struct Case {
  const char* name;
  int32_t count;
  std::vector<uint16_t> keys;
  int32_t top;
  int row;
  int tones;
};

// The cases for a window of `R` rows.
std::vector<Case> MaintenanceCases(int R) {
  // The counts are chosen to fit both heights. With R = 16, 2 * R + 8 is 40 entries: from bar row
  // 5, two PgDn reach top 32 and entry 37, while a third would need entry 53 and is refused. R + 3
  // is 19 entries, so PgDn from row 2 lands exactly on the last one, 18, and from row 3 it would
  // need 19 and beeps.
  return {
      {"End on 20 documents", 20, {kEnd}, 20 - R, R - 1, 0},
      {"End, then PgUp beeps (less than a page above)", 20, {kEnd, kPgUp}, 20 - R, R - 1, 1},
      {"End, then Down beeps at the last document", 20, {kEnd, kDown}, 20 - R, R - 1, 1},
      {"Home once goes to the page's top row", 20, {kEnd, kHome}, 20 - R, 0, 0},
      {"Home twice goes to the first document", 20, {kEnd, kHome, kHome}, 0, 0, 0},
      {"Home, Down, Home goes to the page's top row only", 20, {kEnd, kHome, kDown, kHome}, 20 - R, 0, 0},
      {"Down on the last row scrolls by one", 20, Repeat(kDown, R), 1, R - 1, 0},
      {"Up on the top row scrolls back by one", 20, {kEnd, kHome, kUp}, 20 - R - 1, 0, 0},
      {"Up on the first document beeps", 20, {kUp}, 0, 0, 1},
      {"an empty list beeps at every key and keeps the bar", 0, {kEnd, kHome, kDown, kUp, kPgDn, kPgUp}, 0, 0, 6},
      {"exactly one page: PgDn beeps, End on the last row", R, {kPgDn, kEnd}, 0, R - 1, 1},
      {"PgDn keeps the bar's row; the last page is short", 2 * R + 8, Repeat(kPgDn, 2, Repeat(kDown, 5)), 2 * R, 5, 0},
      {"PgDn beeps without a document a page below the bar", 2 * R + 8, Repeat(kPgDn, 3, Repeat(kDown, 5)), 2 * R, 5,
       1},
      {"PgDn on a page of three below", R + 3, Repeat(kPgDn, 1, Repeat(kDown, 2)), R, 2, 0},
      {"PgDn one row lower beeps", R + 3, Repeat(kPgDn, 1, Repeat(kDown, 3)), 0, 3, 1},
      {"PgUp back by a whole page", 2 * R + 8, {kPgDn, kPgUp}, 0, 0, 0},
      {"PgUp with the page starting at 10 beeps", 30, Repeat(kPgUp, 1, Repeat(kDown, R - 1 + 10)), 10, R - 1, 1},
      {"the keypad's 2 with NumLock is Down", 20, {key::Make(key::Scan(key::kDown), '2')}, 0, 1, 0},
  };
}

// The picker's window: PgDn and PgUp put the bar on the first row, and
// nothing sounds.
std::vector<Case> PickerCases() {
  // With 16 rows, 20 Downs leave the bar on entry 20 at row 15 and the page at top 5. A full PgUp
  // would start at -11, so the page stops at 0 and the bar goes to row 0.
  return {
      {"PgDn to the next page, bar on its first row", 40, Repeat(kPgDn, 1, Repeat(kDown, 5)), 16, 0, 0},
      {"PgDn on the last page does nothing", 40, {kEnd, kPgDn}, 24, 15, 0},
      {"PgUp at the top stays", 40, {kDown, kPgUp}, 0, 0, 0},
      {"PgUp from a short step goes to the first entry", 40, Repeat(kPgUp, 1, Repeat(kDown, 20)), 0, 0, 0},
      {"Up at the first entry is silent", 40, {kUp}, 0, 0, 0},
      {"an empty list is silent", 0, {kEnd, kHome, kDown, kPgDn}, 0, 0, 0},
  };
}

// The result lists' paging: PgDn and PgUp keep the bar's row but stop at
// the list's ends instead of refusing a short step.
std::vector<Case> ResultListCases() {
  // In the 20 entry case, 8 Downs and a PgDn aim at entry 24. The last one is 19, so the bar stops
  // there and the page ends with it: top 4, row 15. In the last case two PgDn reach top 32 with
  // just 8 entries on the page, and PgUp returns to 16 with the bar still on row 3.
  return {
      {"PgDn to the next page keeps the row", 40, Repeat(kPgDn, 1, Repeat(kDown, 5)), 16, 5, 0},
      {"PgDn past the last entry ends on it, on the last row", 20, Repeat(kPgDn, 1, Repeat(kDown, 8)), 4, 15, 0},
      {"PgDn with no page below beeps", 20, {kEnd, kPgDn}, 4, 15, 1},
      {"a list of one page: PgDn and PgUp beep", 16, {kDown, kPgDn, kPgUp}, 0, 1, 2},
      {"PgUp short of a page ends on the first entry", 40, Repeat(kPgUp, 1, Repeat(kDown, 20)), 0, 0, 0},
      {"PgUp on the first entry beeps", 40, {kPgUp}, 0, 0, 1},
      {"PgUp back by a whole page keeps the row", 40, Repeat(kPgUp, 1, Repeat(kPgDn, 2, Repeat(kDown, 3))), 16, 3,
       0},
  };
}

void Check(const Case& c, const PageLayout& layout) {
  SCOPED_TRACE(c.name);
  ToneCounter console;
  Screen screen(console, kColourScheme);
  const int width = layout.right - layout.left + 1;
  Numbers numbers(screen, c.count, layout.left, width);
  PageBrowser browser(screen, numbers, layout);
  // The side markers overwrite the frame in columns 0 and 79, so it has to be there first. Only
  // then can the checks below tell whether the browser puts the frame back on rows the bar has
  // left.
  for (int row = 0; row < 25; ++row)
    for (const int column : {0, 79}) screen.PutCell(row, column, 0xBA, kColourScheme.normal);  // the frame
  browser.Show(0, 0);
  // HandleKey must claim a movement key even when it refuses the move or the list is empty. A
  // failed ASSERT leaves only this function, so the remaining cases of the test still run.
  for (const uint16_t key : c.keys) ASSERT_TRUE(browser.HandleKey(key));
  EXPECT_EQ(browser.Top(), c.top);
  EXPECT_EQ(browser.BarRow(), c.row);
  EXPECT_EQ(console.tones, c.tones);

  const uint8_t bar = kColourScheme.normal ^ kColourScheme.barMask;
  for (int row = 0; row < layout.rows; ++row) {
    const int screenRow = layout.firstRow + row;
    const int32_t entry = c.top + row;
    // The leading blank matches DrawEntry, which starts one column in. Rows past the last entry
    // are expected blank over the full width: with top 32 of 40 entries, rows 8 and up must hold
    // nothing from the page before.
    std::string expected = entry < c.count ? " E" + std::to_string(entry) : "";
    expected.resize(static_cast<size_t>(width), ' ');
    EXPECT_EQ(RowText(screen, screenRow, layout.left, width), expected) << "row " << row;
    const bool onBar = row == c.row;
    if (layout.bar == BarStyle::kSideMarkers) {
      EXPECT_EQ(screen.CharacterAt(screenRow, 0), onBar ? 0x10 : 0xBA) << "row " << row;
      EXPECT_EQ(screen.CharacterAt(screenRow, 79), onBar ? 0x11 : 0xBA) << "row " << row;
      EXPECT_EQ(screen.AttributeAt(screenRow, 0), onBar ? kColourScheme.key : kColourScheme.normal) << "row " << row;
    } else {
      // Comparing the two truth values catches both errors at once: a bar missing from its own row
      // and a bar left behind on another.
      EXPECT_EQ(screen.AttributeAt(screenRow, layout.left) == bar, onBar) << "row " << row;
    }
  }
  if (layout.counterRow >= 0) {
    char counter[32];
    // The format gives 1 + 6 + 3 + 6 + 1 = 17 characters, the length read back from the screen.
    // Positions count from 1, so End on 20 entries (top 4, row 15) shows 20 / 20.
    std::snprintf(counter, sizeof counter, " %6d / %6d ", c.top + c.row + 1, c.count);
    EXPECT_EQ(RowText(screen, layout.counterRow, layout.counterColumn, 17), counter);
  }
}

TEST(PageBrowser, MaintenanceListsOfSixteenRows) {
  for (const Case& c : MaintenanceCases(16)) Check(c, PageLayout{});
}

TEST(PageBrowser, TitleEditorOfEighteenRows) {
  PageLayout layout;
  // Just the first row and the height differ from the maintenance lists; the other fields keep
  // their defaults, so the same cases apply with R = 18.
  layout.firstRow = 4;
  layout.rows = 18;
  for (const Case& c : MaintenanceCases(18)) Check(c, layout);
}

TEST(PageBrowser, PickerWindow) {
  // A counter row of -1 means no counter, which makes Check skip that comparison. Columns 61 to 78
  // give entries 18 characters wide.
  const PageLayout layout{6, 16, 61, 78, BarStyle::kInverted, PageStyle::kFirstRow, false, -1, 0};
  for (const Case& c : PickerCases()) Check(c, layout);
}

TEST(PageBrowser, ResultListWindow) {
  const PageLayout layout{4, 16, 1, 78, BarStyle::kSideMarkers, PageStyle::kClampToEnds, true, 20, 59};
  for (const Case& c : ResultListCases()) Check(c, layout);
}

TEST(PageBrowser, OtherKeysAreTheCallersAndEndAHomePair) {
  ToneCounter console;
  Screen screen(console, kColourScheme);
  Numbers numbers(screen, 40, 1, 78);
  PageBrowser browser(screen, numbers, PageLayout{});
  browser.Show(0, 0);
  // End puts the page at top 24 and the first Home moves the bar to row 0. A second Home directly
  // after it would jump to entry 0, so Top() tells whether the two foreign keys below broke the
  // pair.
  for (const uint16_t key : {kEnd, kHome}) browser.HandleKey(key);
  EXPECT_FALSE(browser.HandleKey(key::kEnter));
  EXPECT_FALSE(browser.HandleKey(key::kF1));
  EXPECT_TRUE(browser.HandleKey(kHome));
  EXPECT_EQ(browser.Top(), 24);  // the Home pair was broken by the other keys
  EXPECT_EQ(browser.BarRow(), 0);
  EXPECT_EQ(console.tones, 0);

  // Hiding the bar must restore the frame characters as well as their colour, because the markers
  // had replaced both on screen row 6.
  browser.HideBar();
  EXPECT_EQ(screen.CharacterAt(6, 0), 0xBA);
  EXPECT_EQ(screen.CharacterAt(6, 79), 0xBA);
  EXPECT_EQ(screen.AttributeAt(6, 0), kColourScheme.normal);
}

}  // namespace
}  // namespace bvx

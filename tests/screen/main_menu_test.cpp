/*
 * Runs the main menu on scripted keys and compares the entry it returns with the entry that is
 * under the bar afterwards. Entries count from 0, while the digits shown run from 1 to 8 and then
 * 0 for the last entry, so a digit and its result differ by one. The frame is drawn before the
 * menu in each case.
 */
#include "screen/main_menu.h"

#include <gtest/gtest.h>

#include "platform/scripted_console.h"
#include "screen/frame.h"
#include "support/test_console.h"

namespace bvx {
namespace {

using test::TestScreen;

// The entry whose label is shown inverted.
int BarEntry(const TestScreen& t) {
  // Stays -1 when no label is inverted, so a missing bar fails the caller's comparison.
  int found = -1;
  // Entries stand on every second row from 5, so entry 8 is on row 21; the labels begin at column
  // 6.
  for (int entry = 0; entry < kMenuEntries; ++entry)
    if (t.screen->AttributeAt(5 + 2 * entry, 6) == (kColourScheme.heading ^ kColourScheme.barMask)) {
      // This check does not stop the loop, so with two bars the lower one is returned.
      EXPECT_EQ(found, -1) << "two bars";
      found = entry;
    }
  return found;
}

TEST(MainMenuWidget, DrawsNineEntriesWithKeyDigits) {
  TestScreen t("{ENTER}");
  DrawMainFrame(*t.screen);
  EXPECT_EQ(RunMainMenuWidget(*t.screen, 2), 2);
  EXPECT_EQ(t.Text(5, 2, 26), " 1  Textdatenbank abfragen");
  EXPECT_EQ(t.Text(7, 2, 43), " 2  Texte zu einer Textdatenbank hinzufügen");
  EXPECT_EQ(t.Text(19, 2, 61), " 8  Informationen über Textdatenbank anzeigen / Status ändern");
  EXPECT_EQ(t.Text(21, 2, 16), " 0  Programmende");
  EXPECT_EQ(t.screen->AttributeAt(21, 2), kColourScheme.key);
  EXPECT_EQ(t.screen->AttributeAt(21, 3), kColourScheme.key);
  EXPECT_EQ(t.screen->AttributeAt(21, 4), kColourScheme.key);
  EXPECT_EQ(t.screen->AttributeAt(21, 6), kColourScheme.heading);
  // The bar covers exactly the label of the chosen entry.
  const int length = static_cast<int>(MenuLabel(2).size());
  // Entry 2 is on row 5 + 2 * 2 = 9. The cells just before and just behind its label must keep the
  // normal attribute.
  EXPECT_EQ(t.screen->AttributeAt(9, 6 + length - 1), kColourScheme.heading ^ kColourScheme.barMask);
  EXPECT_EQ(t.screen->AttributeAt(9, 6 + length), kColourScheme.normal);
  EXPECT_EQ(t.screen->AttributeAt(9, 5), kColourScheme.normal);
}

TEST(MainMenuWidget, Keys) {
  struct Case {
    const char* script;
    int start;
    int result;
    int bar;  // entry under the bar afterwards
  };
  // Digits and function keys return at once with their number less one: "5" and F5 would both mean
  // entry 4. Choosing this way moves the bar too, whereas '0' and Escape return 8 and leave it
  // where it was.
  const Case cases[] = {
      {"{UP}{ENTER}", 0, 0, 0},            // Up on entry 0 stays
      {"{DOWN}{ENTER}", 8, 8, 8},          // Down on entry 8 stays
      {"{DOWN}{DOWN}{ENTER}", 0, 2, 2},
      {"{UP}{ENTER}", 5, 4, 4},
      {"{END}{ENTER}", 3, 8, 8},
      {"{HOME}{ENTER}", 6, 0, 0},
      {"{F9}{F10}9{PGDN}x{ENTER}", 3, 3, 3},  // ignored keys
      {"5", 0, 4, 4},                      // a digit chooses at once
      {"8", 0, 7, 7},
      {"1", 8, 0, 0},
      {"0", 2, 8, 2},                      // '0' and Escape end without moving the bar
      {"{ESC}", 5, 8, 5},
      {"{F1}", 4, 0, 0},
      {"{F8}", 0, 7, 7},
  };
  for (const Case& c : cases) {
    TestScreen t(c.script);
    DrawMainFrame(*t.screen);
    EXPECT_EQ(RunMainMenuWidget(*t.screen, c.start), c.result) << c.script;
    EXPECT_EQ(BarEntry(t), c.bar) << c.script;
  }
}

TEST(MainMenuWidget, BarDoesNotWrapAndMovesOneAtATime) {
  TestScreen t("{DOWN}{DOWN}");
  DrawMainFrame(*t.screen);
  // From entry 7 the first key reaches 8 and the second has to stay there; wrapping would show 0.
  // The script has no Enter, so the menu ends by the exception.
  EXPECT_THROW(RunMainMenuWidget(*t.screen, 7), platform::ScriptExhausted);
  EXPECT_EQ(BarEntry(t), 8);
}

}  // namespace
}  // namespace bvx

/*
 * Runs the line editor on scripted keys and checks the returned key code, the edited text and the
 * cursor it leaves behind. The text is passed in as the initial value and changed in place, as
 * code page 437 with one byte for each cell. A script that runs out throws at the next key read,
 * which lets a case look at the field while the editor is still waiting.
 */
#include "screen/line_editor.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "support/test_console.h"

namespace bvx {
namespace {

using platform::Cp437;
using test::TestScreen;

constexpr int kRow = 23;
constexpr int kColumn = 20;

TEST(EditLine, AlgorithmCases) {
  struct Case {
    const char* name;
    const char* initial;  // UTF-8
    int width;
    const char* script;
    int result;
    const char* text;  // UTF-8
    int cursor;        // field position of the cursor when the last key was read
  };
  // Typing replaces characters and stops on the last cell: of "123456789" in width 8, the 8 and
  // then the 9 land on cell 7, giving "12345679". Only End on a full field puts the cursor behind
  // it, at 8, where typing has no effect but backspace still works. Insert opens a single gap:
  // "abc" becomes "a bc", X fills the gap, and Y replaces the b, giving "aXYc".
  const Case cases[] = {
      {"end on a full field goes behind it, typing is ignored", "ABCDEFGH", 8, "{END}X{ENTER}", kEditEnter,
       "ABCDEFGH", 8},
      {"backspace behind a full field blanks the last cell", "ABCDEFGH", 8, "{END}{BKSP}{ENTER}", kEditEnter,
       "ABCDEFG", 7},
      {"a ninth character overwrites the eighth cell", "", 8, "123456789{ENTER}", kEditEnter, "12345679", 7},
      {"escape hands back the edited text", "abc", 8, "x{ESC}", kEditEscape, "xbc", 1},
      {"leading blanks stay, trailing blanks go", "  ab   ", 10, "{ENTER}", kEditEnter, "  ab", 0},
      {"a field of blanks gives an empty text", "    ", 6, "{ESC}", kEditEscape, "", 0},
      {"delete on the last cell does nothing", "ABCDEFGH", 8, "{END}{LEFT}{DEL}{ENTER}", kEditEnter, "ABCDEFGH",
       7},
      {"insert on the last cell does nothing", "ABCDEFGH", 8, "{END}{LEFT}{INS}{ENTER}", kEditEnter, "ABCDEFGH",
       7},
      {"ctrl+enter erases the rest, the cursor stays", "Hausgarten", 12,
       "{RIGHT}{RIGHT}{RIGHT}{RIGHT}{CTRL-ENTER}{ENTER}", kEditEnter, "Haus", 4},
      {"a longer initial text is cut to the width", "ABCDEFGHIJ", 8, "{ENTER}", kEditEnter, "ABCDEFGH", 0},
      {"umlauts are stored as code page 437", "", 10, "äöüÄÖÜß{ENTER}", kEditEnter, "äöüÄÖÜß", 7},
      {"insert opens one gap and does not switch mode", "abc", 8, "{RIGHT}{INS}XY{ENTER}", kEditEnter, "aXYc",
       3},
      {"backspace at the start does nothing", "abc", 8, "{BKSP}{ENTER}", kEditEnter, "abc", 0},
      {"backspace pulls the rest left", "abcd", 8, "{RIGHT}{RIGHT}{BKSP}{ENTER}", kEditEnter, "acd", 1},
      {"delete pulls the rest left", "abcd", 8, "{RIGHT}{DEL}{ENTER}", kEditEnter, "acd", 1},
      {"end on an empty field stays at 0", "", 8, "{END}x{ENTER}", kEditEnter, "x", 1},
      {"end goes behind the last used cell", "ab  cd", 8, "{END}x{ENTER}", kEditEnter, "ab  cdx", 7},
      {"right stops on the last cell", "abc", 3, "{RIGHT}{RIGHT}{RIGHT}{RIGHT}x{ENTER}", kEditEnter, "abx", 2},
      {"left stops at 0", "abc", 3, "{LEFT}x{ENTER}", kEditEnter, "xbc", 1},
      {"home returns to the first cell", "abc", 8, "{END}{HOME}x{ENTER}", kEditEnter, "xbc", 1},
      {"shift+space is a character of its own", "", 4, "{SHIFT-SPACE}{ENTER}", kEditEnter, "■", 1},
      {"other control and extended keys are ignored", "abc", 8, "{TAB}{F1}{PGDN}{UP}{ENTER}", kEditEnter,
       "abc", 0},
      {"width 1 keeps the cursor on its cell", "", 1, "abc{ENTER}", kEditEnter, "c", 0},
  };
  for (const Case& c : cases) {
    TestScreen t(c.script);
    std::string text = Cp437(c.initial);
    // Both keys that end the editor hand back the text, so escape does not restore the initial
    // value; a caller that wants to discard the changes must look at the result.
    EXPECT_EQ(EditLine(*t.screen, kRow, kColumn, text, c.width, kColourScheme.input), c.result) << c.name;
    EXPECT_EQ(text, Cp437(c.text)) << c.name;
    // The column can still be read after the editor has hidden the cursor, and is the field's
    // start plus the position in the field.
    EXPECT_EQ(t.screen->Buffer().cursorColumn, kColumn + c.cursor) << c.name;
    EXPECT_FALSE(t.screen->Buffer().cursorVisible) << c.name;
  }
}

TEST(EditLine, ShowsTheFieldInItsAttributeWithTheCursorOnTheFirstCell) {
  TestScreen t("");
  std::string text = "BRIEFE";
  // With no keys at all the editor throws at its first read, after drawing the field. Eight cells
  // from column 41 end at 48, so 49 must not have the field's attribute.
  EXPECT_THROW(EditLine(*t.screen, kRow, 41, text, 8, kColourScheme.input), platform::ScriptExhausted);
  EXPECT_EQ(t.Text(kRow, 41, 9), "BRIEFE   ");
  EXPECT_EQ(t.screen->AttributeAt(kRow, 48), kColourScheme.input);
  EXPECT_NE(t.screen->AttributeAt(kRow, 49), kColourScheme.input);
  EXPECT_EQ(t.screen->Buffer().cursorColumn, 41);
  EXPECT_TRUE(t.screen->Buffer().cursorVisible);
}

TEST(EditLine, WidthIsLimitedToSeventyNine) {
  TestScreen t("{ENTER}");
  std::string text(100, 'a');
  // The limit applies to the text as well as to the field: 100 characters come back as 79, in
  // columns 0 to 78, and the last column of the row stays blank.
  EditLine(*t.screen, 0, 0, text, 100, kColourScheme.input);
  EXPECT_EQ(text, std::string(79, 'a'));
  EXPECT_EQ(t.screen->CharacterAt(0, 79), ' ');
}

}  // namespace
}  // namespace bvx

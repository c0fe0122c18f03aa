/*
 * Checks which header bits of a database's $MX file make StatusGuard refuse a function, and what
 * the refusal box looks like. Each test writes a few header bytes and calls the guard with a mode.
 * With an empty key script a box ends in ScriptExhausted while it is still on the screen, so its
 * text can be read; a guard that lets the function run returns 0 without asking for a key.
 */
#include "shell/status_guard.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/scripted_console.h"
#include "screen/frame.h"
#include "screen/test_system.h"

namespace bvx {
namespace {

using test::TestSystem;

// The first line of the box the guard showed, "" when it showed none.
std::string GuardBox(TestSystem& t, int mode, int* result) {
  DrawMainFrame(t.Scr());
  try {
    *result = StatusGuard(t.Scr(), *t.system, "C:\\DB\\ARCHIV", mode);
    return "";
  } catch (const platform::ScriptExhausted&) {
    *result = -1;  // waiting in the box
    // Columns 10 to 51. A box with a shorter first line shows its right edge within these 42
    // cells, which is why two of the expected texts below contain it.
    return t.Text(10, 10, 42);  // the longest first line
  }
}

TEST(StatusGuard, HeaderBitsAgainstModes) {
  const std::string oldFormat = "Die Textdatenbank ist noch im alten Format";
  const std::string changes = "Die Textdatenbank ist vor Veränderungen ║ ";  // box edge at 50
  const std::string exporting = "Die Textdatenbank ist vor dem Auslagern ║ ";
  struct Case {
    uint8_t byte0, byte1;
    int mode;
    std::string box;  // "" when the function may run
  };
  // Three bits decide: 0x80 of the first byte is the format mark, 0x40 of it the change
  // protection, 0x80 of the second byte the export protection. 0x3F has the format mark clear,
  // 0x8A has it set without protection, and 0xCA is 0x8A plus 0x40. The second byte 0x83 shows
  // that its low bits do not matter here. In the last case both protections are set and the mode
  // picks the one that counts.
  const Case cases[] = {
      {0x3F, 0x00, kGuardFormat, oldFormat},  // format mark clear: refused in every mode
      {0x3F, 0x00, kGuardChanges, oldFormat},
      {0x3F, 0x00, kGuardExport, oldFormat},
      {0x8A, 0x00, kGuardFormat, ""},
      {0x8A, 0x00, kGuardChanges, ""},
      {0x8A, 0x00, kGuardExport, ""},
      {0xCA, 0x00, kGuardChanges, changes},  // change protection
      {0xCA, 0x00, kGuardFormat, ""},        // still queried
      {0xCA, 0x00, kGuardExport, ""},        // and exported
      {0x8A, 0x80, kGuardExport, exporting}, // export protection
      {0x8A, 0x83, kGuardChanges, ""},       // still changed
      {0x8A, 0x80, kGuardFormat, ""},
      {0xCA, 0x80, kGuardChanges, changes},
  };
  for (const Case& c : cases) {
    TestSystem t("");
    // The casts are needed because a uint8_t variable in a braced list of char would be a
    // narrowing conversion. The list also keeps the zero bytes, at which a C string would end.
    t.Touch("DB/ARCHIV.$MX", std::string{static_cast<char>(c.byte0), static_cast<char>(c.byte1), 0, 0, 0, 0});
    int result = 0;
    EXPECT_EQ(GuardBox(t, c.mode, &result), c.box) << int(c.byte0) << " " << int(c.byte1) << " " << c.mode;
    if (c.box.empty()) { EXPECT_EQ(result, 0); }
  }
}

TEST(StatusGuard, BoxesAndTheirRightEdges) {
  struct Case {
    uint8_t byte0, byte1;
    int mode;
    // Column of the right edge: the first line starts at column 10, and a blank follows it. 42
    // characters end at column 51 and put the edge at 53; 39 characters end at 48 and put it at
    // 50.
    int right;
    const char* lines[3];
  };
  const Case cases[] = {
      {0x3F, 0, kGuardFormat, 53,
       {"Die Textdatenbank ist noch im alten Format", "  und muß zuvor mit dem Programm 'BVX_UMS'",
        "           umgesetzt werden!"}},
      {0xC0, 0, kGuardChanges, 50,
       {"Die Textdatenbank ist vor Veränderungen", " geschützt. Dieser Status kann mit der",
        "   Funktion 'INFO' geändert werden!"}},
      {0x80, 0x80, kGuardExport, 50,
       {"Die Textdatenbank ist vor dem Auslagern", " geschützt. Dieser Status kann mit der",
        "   Funktion 'INFO' geändert werden!"}},
  };
  for (const Case& c : cases) {
    TestSystem t("");
    t.Touch("DB/ARCHIV.$MX", std::string{static_cast<char>(c.byte0), static_cast<char>(c.byte1)});
    int result = 0;
    GuardBox(t, c.mode, &result);
    ASSERT_EQ(result, -1);
    for (int i = 0; i < 3; ++i) {
      const std::string line = c.lines[i];
      // Text counts screen cells, while the expected line is UTF-8 with two bytes for an umlaut.
      // Its length in code page 437, one byte for a character, gives the number of cells.
      EXPECT_EQ(t.Text(10 + i, 10, static_cast<int>(platform::Cp437(line).size())), line);
    }
    EXPECT_EQ(t.Text(14, 10, 37), "      Weiter mit beliebiger Taste ...");
    EXPECT_EQ(t.Text(9, c.right, 1), "╗");
    EXPECT_EQ(t.Text(15, 8, 1), "╚");
    EXPECT_EQ(t.Scr().AttributeAt(11, 10), kColourScheme.input);
  }
}

TEST(StatusGuard, RefusalRestoresTheScreenAndReturnsOne) {
  // Exactly one key: a guard that asked for a second one would end the test with an exception.
  TestSystem t("x");
  t.Touch("DB/ARCHIV.$MX", std::string{0x3F, 0});
  DrawMainFrame(t.Scr());
  // A copy of the cells, taken before the guard draws over them.
  const auto before = t.Scr().Buffer().cells;
  EXPECT_EQ(StatusGuard(t.Scr(), *t.system, "C:\\DB\\ARCHIV", kGuardFormat), 1);
  EXPECT_EQ(t.Scr().Buffer().cells, before);
}

TEST(StatusGuard, MissingOrShortPrefixTableLetsTheFunctionRun) {
  TestSystem t("");
  EXPECT_EQ(StatusGuard(t.Scr(), *t.system, "C:\\DB\\NEU", kGuardChanges), 0);
  // The single byte has the format mark clear and would be refused if the guard judged it; the
  // result 0 shows that a header of one byte is not judged at all.
  t.Touch("DB/KURZ.$MX", std::string(1, '\x3F'));
  EXPECT_EQ(StatusGuard(t.Scr(), *t.system, "C:\\DB\\KURZ", kGuardChanges), 0);
}

}  // namespace
}  // namespace bvx

/*
 * Parses key scripts into events, feeds them to a ScriptedConsole and compares the keys it returns
 * and the dump file it writes. Events are consumed in script order by ReadKey() and, where marked
 * {ASYNC}, by KeyAvailable(), and both take the screen so that a dump due at that moment shows its
 * current cells. The file is read back only after Close(), which adds the end line.
 */
#include "platform/scripted_console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "platform/bios_keys.h"

namespace bvx::platform {
namespace {

using Kind = ScriptedConsole::Event::Kind;

// A script that does not parse is reported with its error text and yields an empty list, so the
// calling test goes on without an exception.
std::vector<ScriptedConsole::Event> MustParse(std::string_view script) {
  std::string error;
  auto events = ScriptedConsole::Parse(script, &error);
  EXPECT_TRUE(events.has_value()) << error;
  return events.value_or(std::vector<ScriptedConsole::Event>{});
}

// Eight events come out: the line feed gives none, and of the three braces in a row the first two
// mean one literal '{' while the third opens {SHIFT-F10}. The Ä becomes code page 437 byte 8E with
// scan code 0.
TEST(ScriptParse, TextSpecialKeysAndEscapes) {
  const auto events = MustParse("aÄ{ENTER}\n{{{SHIFT-F10}{F1}{CTRL-ENTER} ");
  const uint16_t expected[] = {key::Make(0x1E, 'a'), key::Make(0, 0x8E), key::kEnter, key::Make(0x1A, '{'),
                               key::kShiftF10, key::kF1, key::kCtrlEnter, key::kSpace};
  // Must stop the test on a mismatch, as the loop below indexes expected by the number of events.
  ASSERT_EQ(events.size(), std::size(expected));
  for (size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i].key, expected[i]) << i;
}

// {ASYNC} is no event of its own but marks the one after it and then lapses: seven script items
// give five events, and the y after the marked {ESC} is plain again.
TEST(ScriptParse, DumpAndAsyncMarks) {
  const auto events = MustParse("{DUMP}x{ASYNC}{ESC}y{ASYNC}{DUMP}");
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].kind, Kind::kDump);
  EXPECT_FALSE(events[0].async);
  EXPECT_FALSE(events[1].async);
  EXPECT_TRUE(events[2].async);
  EXPECT_EQ(events[2].key, key::kEscape);
  EXPECT_FALSE(events[3].async);
  EXPECT_EQ(events[4].kind, Kind::kDump);
  EXPECT_TRUE(events[4].async);
}

TEST(ScriptParse, UnknownOrUnterminatedNameIsRefused) {
  std::string error;
  EXPECT_FALSE(ScriptedConsole::Parse("{NOPE}", &error).has_value());
  EXPECT_NE(error.find("NOPE"), std::string::npos);
  EXPECT_FALSE(ScriptedConsole::Parse("ab{ENTER", &error).has_value());
}

class ScriptedConsoleFile : public ::testing::Test {
 protected:
  // The process id keeps test processes running at the same time from sharing one dump file.
  void SetUp() override { path_ = ::testing::TempDir() + "bvx_dump_" + std::to_string(::getpid()) + ".txt"; std::remove(path_.c_str()); }
  void TearDown() override { std::remove(path_.c_str()); }
  std::string Contents() {
    std::ifstream in(path_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string path_;
};

// A plain dump waits for the program's next key read; an {ASYNC} one is
// taken at the next check for a waiting key (a progress screen); only
// {ASYNC} keys are seen by that check.
TEST_F(ScriptedConsoleFile, DumpsWaitForAKeyReadUnlessAsync) {
  // The screen is refilled with a new letter before each step, so the letter in a dump tells which
  // call took it: Y for the first, W for the second.
  ScriptedConsole console(MustParse("a{ASYNC}{DUMP}{DUMP}c{ASYNC}b"), path_, true,
                          ScriptedConsole::OnExhausted::kThrow);
  CellBuffer screen;
  screen.cursorVisible = false;
  auto fill = [&screen](uint8_t c) { screen.cells.fill(CellBuffer::Cell(c, 0x1F)); };
  fill('X');
  EXPECT_FALSE(console.KeyAvailable(screen));
  EXPECT_EQ(key::Char(console.ReadKey(screen)), 'a');
  fill('Y');
  EXPECT_FALSE(console.KeyAvailable(screen));  // takes the {ASYNC} dump, not the plain one
  fill('Z');
  // The plain dump is now next in line and must stay there; taken here, screen 2 would show Z.
  EXPECT_FALSE(console.KeyAvailable(screen));
  fill('W');
  EXPECT_EQ(key::Char(console.ReadKey(screen)), 'c');  // the plain dump first
  EXPECT_TRUE(console.KeyAvailable(screen));
  EXPECT_EQ(key::Char(console.ReadKey(screen)), 'b');
  console.Sound(Tone::kError);
  EXPECT_THROW(console.ReadKey(screen), ScriptExhausted);
  console.Close();
  // Closing twice must not write a second end line, which the last check of this test looks for.
  console.Close();
  const std::string dump = Contents();
  // rfind with position 0 matches at the start of the file only, so nothing may precede the first
  // screen.
  EXPECT_EQ(dump.rfind("=== screen 1 cursor 0,0 hidden\n" + std::string(80, 'Y') + "\n", 0), 0u);
  const std::string secondHeader = "=== screen 2 cursor 0,0 hidden\n";
  const size_t second = dump.find(secondHeader);
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(dump.substr(second + secondHeader.size(), 81), std::string(80, 'W') + "\n");
  EXPECT_EQ(dump.find("=== screen 3"), std::string::npos);
  std::string attributes;
  for (int i = 0; i < 80; ++i) attributes += "1F";
  EXPECT_NE(dump.find("\n" + attributes + "\n"), std::string::npos);
  EXPECT_NE(dump.find("=== tone error\n=== end exit\n"), std::string::npos);
  EXPECT_EQ(dump.find("=== end exit", dump.find("=== end exit") + 1), std::string::npos);
}

TEST(RenderDump, ShowsBoxCharactersAsUtf8AndAttributesAsHex) {
  CellBuffer screen;
  screen.cells.fill(CellBuffer::Cell(' ', 0x07));
  screen.cells[0] = CellBuffer::Cell(0xC9, 0x1F);
  screen.cells[1] = CellBuffer::Cell(0x00, 0xE4);
  const std::string dump = RenderDump(screen, 3, true);
  std::istringstream lines(dump);
  std::string header, first;
  std::getline(lines, header);
  std::getline(lines, first);
  EXPECT_EQ(header, "=== screen 3 cursor 0,0 shown");
  EXPECT_EQ(first, "╔" + std::string(79, ' '));
  std::string row;
  // The dump holds 25 text rows and then the attribute rows. Text row 0 is already read, so 24
  // more reads leave the stream at attribute row 0, where cells 0 to 2 give 1F, E4 and 07.
  for (int i = 1; i < 25; ++i) std::getline(lines, row);  // rows 1..24
  std::getline(lines, row);
  EXPECT_EQ(row.substr(0, 6), "1FE407");
  EXPECT_EQ(row.size(), 160u);
}

}  // namespace
}  // namespace bvx::platform

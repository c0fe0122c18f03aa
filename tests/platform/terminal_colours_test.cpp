#include "platform/terminal_colours.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace bvx::platform {
namespace {

TEST(TerminalColoursTest, BiosColoursSwapRedAndBlue) {
  // BIOS: 0 black 1 blue 2 green 3 cyan 4 red 5 magenta 6 brown 7 grey.
  // ANSI: 0 black 1 red 2 green 3 yellow 4 blue 5 magenta 6 cyan 7 white.
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int bios = 0; bios < 16; ++bios) EXPECT_EQ(AnsiColourOfBios(bios), expected[bios]) << bios;
}

struct AttributeCase {
  uint8_t attribute;
  int depth;
  int foreground;
  int background;
};

TEST(TerminalColoursTest, AttributesKeepOrDropBrightBits) {
  const std::vector<AttributeCase> cases = {
      {0x1F, 16, 15, 4},  // white on blue
      {0x1E, 16, 11, 4},  // yellow on blue
      {0xE1, 16, 4, 11},  // blue on a bright (yellow) background
      {0xE4, 16, 1, 11},  // red on yellow
      {0x4F, 16, 15, 1},  // bright white on red
      {0x1C, 16, 9, 4},   // light red on blue
      {0x71, 16, 4, 7},   // blue on light grey
      {0x07, 16, 7, 0},
      {0x1F, 8, 7, 4},    // the bright bits are dropped with 8 colours
      {0xE1, 8, 4, 3},
      {0x4F, 8, 7, 1},
      {0x1C, 8, 1, 4},
      {0xFF, 8, 7, 7},
  };
  for (const AttributeCase& c : cases) {
    const TerminalColours colours = ColoursOfAttribute(c.attribute, c.depth);
    EXPECT_EQ(colours.foreground, c.foreground) << std::hex << int{c.attribute} << " depth " << c.depth;
    EXPECT_EQ(colours.background, c.background) << std::hex << int{c.attribute} << " depth " << c.depth;
  }
}

struct DepthCase {
  int colours;
  int pairs;
  bool noColour;
  int expected;
};

TEST(TerminalColoursTest, DepthFollowsTheTerminal) {
  const std::vector<DepthCase> cases = {
      {256, 65536, false, 16},  // xterm-256color, tmux-256color
      {16, 256, false, 16},     // xterm-16color
      {8, 64, false, 8},        // screen, linux
      {16, 64, false, 8},       // too few pairs for 16 x 16
      {8, 63, false, 0},
      {0, 0, false, 0},         // vt100
      {-1, -1, false, 0},       // no colour capability at all
      {256, 65536, true, 0},    // NO_COLOR
  };
  for (const DepthCase& c : cases)
    EXPECT_EQ(ChooseColourDepth(c.colours, c.pairs, c.noColour), c.expected) << c.colours << "/" << c.pairs;
}

TEST(TerminalColoursTest, EveryCombinationHasItsOwnPairInRange) {
  for (const int depth : {8, 16}) {
    for (const int pairs : {depth * depth, depth * depth + 1}) {
      std::set<int> used;
      for (int background = 0; background < depth; ++background)
        for (int foreground = 0; foreground < depth; ++foreground) {
          const int pair = PairOfColours({foreground, background}, depth, pairs);
          ASSERT_GE(pair, 0);
          ASSERT_LT(pair, pairs);
          EXPECT_TRUE(used.insert(pair).second) << "pair " << pair << " twice";
        }
      // Black on black takes the spare pair when there is one.
      EXPECT_EQ(PairOfColours({0, 0}, depth, pairs), pairs > depth * depth ? depth * depth : 0);
    }
  }
}

struct MonochromeCase {
  uint8_t attribute;
  bool reverse;
  bool bold;
  bool underline;
};

TEST(TerminalColoursTest, MonochromeAttributesLookLikeTheAdapter) {
  const std::vector<MonochromeCase> cases = {
      {0x07, false, false, false}, {0x70, true, false, false}, {0x0F, false, true, false},
      {0x01, false, false, true},  {0x09, false, true, true},  {0x78, true, true, false},
      // The cursor bar (XOR 77h) turns each scheme attribute into its opposite.
      {0x07 ^ 0x77, true, false, false}, {0x70 ^ 0x77, false, false, false},
  };
  for (const MonochromeCase& c : cases) {
    const MonochromeLook look = MonochromeOfAttribute(c.attribute);
    EXPECT_EQ(look.reverse, c.reverse) << std::hex << int{c.attribute};
    EXPECT_EQ(look.bold, c.bold) << std::hex << int{c.attribute};
    EXPECT_EQ(look.underline, c.underline) << std::hex << int{c.attribute};
  }
}

}  // namespace
}  // namespace bvx::platform

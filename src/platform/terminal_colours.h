// PC text attributes on a terminal: how many colours to use, the terminal
// colours of an attribute byte, and the look of an attribute on a terminal
// without colours. Pure functions, so the mapping is tested without ncurses.
#pragma once

#include <cstdint>

namespace bvx::platform {

// Colours the console draws with: 16 (bright backgrounds as well), 8 (the
// bright bits dropped) or 0 (monochrome, video attributes only).
int ChooseColourDepth(int terminalColours, int terminalPairs, bool noColourRequested);

// The ANSI colour number (0-15) of a BIOS colour number: BIOS counts blue as
// 1 and red as 4, ANSI the other way round; the bright bit is kept.
int AnsiColourOfBios(int biosColour);

struct TerminalColours {
  int foreground;  // ANSI colour numbers
  int background;
};

// The terminal colours of an attribute (high nibble background, low nibble
// foreground, background bit 3 meaning bright) at the given depth (16 or 8).
TerminalColours ColoursOfAttribute(uint8_t attribute, int depth);

// The colour pair that draws the colours at the given depth, for a table
// of depth * depth pairs: background * depth + foreground, except that
// black on black, which would need the fixed pair 0, takes the pair after
// the table (depth * depth) when the terminal has it and pair 0 otherwise.
int PairOfColours(TerminalColours colours, int depth, int terminalPairs);

// How an attribute looks on a monochrome screen: a light grey background
// is reverse video, a bright foreground bold, blue on black underlined.
struct MonochromeLook {
  bool reverse;
  bool bold;
  bool underline;
};
MonochromeLook MonochromeOfAttribute(uint8_t attribute);

}  // namespace bvx::platform

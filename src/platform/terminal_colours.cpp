/*
 * Colour numbers are converted from BIOS to ANSI order first, and pair numbers are then computed
 * from the ANSI values.
 */
#include "platform/terminal_colours.h"

namespace bvx::platform {

int ChooseColourDepth(int terminalColours, int terminalPairs, bool noColourRequested) {
  if (noColourRequested) return 0;
  // Pairs 1 .. depth * depth - 1 must exist (black on black can fall back
  // to the fixed pair 0).
  if (terminalColours >= 16 && terminalPairs >= 16 * 16) return 16;
  if (terminalColours >= 8 && terminalPairs >= 8 * 8) return 8;
  return 0;
}

int AnsiColourOfBios(int biosColour) {
  // Green and bright stay, blue and red swap places: 12 (1100) gives 8 | 1 = 9.
  return (biosColour & 0x0A) | (biosColour & 0x01) << 2 | (biosColour & 0x04) >> 2;
}

TerminalColours ColoursOfAttribute(uint8_t attribute, int depth) {
  const int mask = depth >= 16 ? 0x0F : 0x07;
  return {AnsiColourOfBios(attribute & mask), AnsiColourOfBios((attribute >> 4) & mask)};
}

int PairOfColours(TerminalColours colours, int depth, int terminalPairs) {
  const int pair = colours.background * depth + colours.foreground;
  if (pair != 0) return pair;
  // At depth 8 the table ends at pair 63, so black on black takes 64, which needs at least 65
  // pairs.
  return depth * depth < terminalPairs ? depth * depth : 0;
}

MonochromeLook MonochromeOfAttribute(uint8_t attribute) {
  const int foreground = attribute & 0x07;
  const int background = (attribute >> 4) & 0x07;
  return {background == 7, (attribute & 0x08) != 0, foreground == 1 && background == 0};
}

}  // namespace bvx::platform

// The two fixed attribute sets of the program: colour and monochrome.
#pragma once

#include <cstdint>

namespace bvx {

struct ColourScheme {
  uint8_t normal;
  uint8_t heading;
  uint8_t input;
  uint8_t mark;
  uint8_t key;
  uint8_t hint;
  uint8_t help;
  uint8_t alert;
  uint8_t barMask;  // XOR mask that draws the cursor bar
};

inline constexpr ColourScheme kColourScheme{0x1F, 0x1E, 0xE1, 0xE4, 0x4F, 0x1F, 0x71, 0x1C, 0xFF};
inline constexpr ColourScheme kMonochromeScheme{0x07, 0x07, 0x70, 0x70, 0x70, 0x0F, 0x70, 0x0F, 0x77};

}  // namespace bvx

// The code page 437 box-drawing characters every frame, box and window is
// drawn with: the double lines with their corners and tees, and the single
// rule that divides a box inside.
#pragma once

#include <cstdint>

namespace bvx::box {

inline constexpr uint8_t kTopLeft = 0xC9;      // ╔
inline constexpr uint8_t kTopRight = 0xBB;     // ╗
inline constexpr uint8_t kBottomLeft = 0xC8;   // ╚
inline constexpr uint8_t kBottomRight = 0xBC;  // ╝
inline constexpr uint8_t kHorizontal = 0xCD;   // ═
inline constexpr uint8_t kVertical = 0xBA;     // ║
inline constexpr uint8_t kTeeDown = 0xCB;      // ╦
inline constexpr uint8_t kTeeUp = 0xCA;        // ╩
inline constexpr uint8_t kTeeRight = 0xCC;     // ╠
inline constexpr uint8_t kTeeLeft = 0xB9;      // ╣

inline constexpr uint8_t kRule = 0xC4;          // ─
inline constexpr uint8_t kRuleTeeRight = 0xC7;  // ╟ a rule starting at a double line
inline constexpr uint8_t kRuleTeeLeft = 0xB6;   // ╢ a rule ending at a double line

}  // namespace bvx::box

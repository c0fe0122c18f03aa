// Keystrokes as the PC BIOS delivers them: scan code in the high byte,
// character code in the low byte (0 for extended keys). Every console turns
// its input into these values, so the rest of the program sees one keyboard.
#pragma once

#include <cstdint>

namespace bvx::key {

constexpr uint16_t Make(uint8_t scan, uint8_t character) {
  return static_cast<uint16_t>(scan << 8 | character);
}
constexpr uint8_t Scan(uint16_t key) { return static_cast<uint8_t>(key >> 8); }
constexpr uint8_t Char(uint16_t key) { return static_cast<uint8_t>(key & 0xFF); }

inline constexpr uint16_t kEnter = 0x1C0D;
inline constexpr uint16_t kCtrlEnter = 0x1C0A;
inline constexpr uint16_t kEscape = 0x011B;
inline constexpr uint16_t kBackspace = 0x0E08;
inline constexpr uint16_t kTab = 0x0F09;
inline constexpr uint16_t kSpace = 0x3920;
inline constexpr uint16_t kShiftSpace = 0x39FE;  // read key turns Shift+Space into FEh
inline constexpr uint16_t kInsert = 0x5200;
inline constexpr uint16_t kDelete = 0x5300;
inline constexpr uint16_t kHome = 0x4700;
inline constexpr uint16_t kEnd = 0x4F00;
inline constexpr uint16_t kPageUp = 0x4900;
inline constexpr uint16_t kPageDown = 0x5100;
inline constexpr uint16_t kUp = 0x4800;
inline constexpr uint16_t kDown = 0x5000;
inline constexpr uint16_t kLeft = 0x4B00;
inline constexpr uint16_t kRight = 0x4D00;
inline constexpr uint16_t kCtrlLeft = 0x7300;
inline constexpr uint16_t kCtrlRight = 0x7400;
inline constexpr uint16_t kAltE = 0x1200;
inline constexpr uint16_t kAltI = 0x1700;
inline constexpr uint16_t kF1 = 0x3B00;
inline constexpr uint16_t kF2 = 0x3C00;
inline constexpr uint16_t kF3 = 0x3D00;
inline constexpr uint16_t kF4 = 0x3E00;
inline constexpr uint16_t kF5 = 0x3F00;
inline constexpr uint16_t kF6 = 0x4000;
inline constexpr uint16_t kF7 = 0x4100;
inline constexpr uint16_t kF8 = 0x4200;
inline constexpr uint16_t kF9 = 0x4300;
inline constexpr uint16_t kF10 = 0x4400;
inline constexpr uint16_t kShiftF10 = 0x5D00;

// Scan code of a printable ASCII character on a PC keyboard (US layout, as
// the BIOS reports it); 0 for characters without a key of their own.
uint8_t ScanCodeOf(uint8_t character);

// The key a printable code page 437 character gives when typed.
inline uint16_t OfCharacter(uint8_t character) { return Make(ScanCodeOf(character), character); }

// Shift-flag bits of the BIOS shift state byte.
inline constexpr uint8_t kRightShift = 0x01;
inline constexpr uint8_t kLeftShift = 0x02;

}  // namespace bvx::key

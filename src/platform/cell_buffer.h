// The 80 x 25 text screen as the program draws it: one 16-bit cell per
// position (attribute in the high byte, code page 437 character in the low
// byte) and the cursor. Consoles show this buffer; nothing else is drawn.
#pragma once

#include <array>
#include <cstdint>

namespace bvx::platform {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenCells = kScreenRows * kScreenColumns;

struct CellBuffer {
  std::array<uint16_t, kScreenCells> cells{};
  int cursorRow = 0;
  int cursorColumn = 0;
  bool cursorVisible = true;

  static constexpr uint16_t Cell(uint8_t character, uint8_t attribute) {
    return static_cast<uint16_t>(attribute << 8 | character);
  }
  uint8_t CharacterAt(int row, int column) const {
    return static_cast<uint8_t>(cells[row * kScreenColumns + column] & 0xFF);
  }
  uint8_t AttributeAt(int row, int column) const {
    return static_cast<uint8_t>(cells[row * kScreenColumns + column] >> 8);
  }
};

}  // namespace bvx::platform

// The program's one input field: a fixed-width field on one row, always in
// overwrite mode, with Insert opening a single gap.
#pragma once

#include <cstdint>
#include <string>

#include "screen/screen.h"

namespace bvx {

inline constexpr int kEditEnter = 0;
inline constexpr int kEditEscape = 1;

// Edits `text` in the field of `width` cells at (row, column) in
// `attribute`. Returns kEditEnter or kEditEscape; in both cases `text`
// receives the edited line without trailing blanks. An initial text longer
// than the field is cut to it. Widths are taken as 1..79 (others are
// clamped). The cursor is hidden on return.
int EditLine(Screen& screen, int row, int column, std::string& text, int width, uint8_t attribute);

}  // namespace bvx

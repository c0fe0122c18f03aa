// The nine-entry main menu widget on rows 5, 7, ..., 21 of the main frame.
#pragma once

#include <string>

#include "screen/screen.h"

namespace bvx {

inline constexpr int kMenuEntries = 9;
inline constexpr int kMenuQuit = 8;  // "Programmende"

// The label of entry 0..8, code page 437.
const std::string& MenuLabel(int index);

// Draws the menu, puts the bar on `index` and reads keys until an entry is
// chosen; returns its index 0..8 (8 also for Escape and '0').
int RunMainMenuWidget(Screen& screen, int index);

}  // namespace bvx

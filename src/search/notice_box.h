// The notice box a database may carry in its "$VS" file: up to 23 lines
// shown in a box when a query starts, until a key is pressed.
#pragma once

#include <string>
#include <vector>

#include "dos/dos.h"
#include "screen/screen.h"

namespace bvx {

inline constexpr size_t kNoticeMaxLines = 23;
// The box is two columns wider than its longest line and stands one
// column right of its left frame, so 77 characters are the most that keep
// its right frame inside the 80 columns.
inline constexpr size_t kNoticeMaxColumns = 77;

// The lines of the open notice file: each ends with a line feed (a last
// line without one is dropped), characters below 32 are left out, a line
// longer than 77 characters is cut. At most 23 lines; a read error ends
// the text where it happened.
std::vector<std::string> ReadNoticeLines(Dos& dos, int handle);

// Saves the screen, draws the lines in a box ("─" lines as rules, ">" lines
// centred without the ">"), clicks, waits for a key and restores the
// screen. No lines: nothing is shown.
void ShowNoticeBox(Screen& screen, const std::vector<std::string>& lines);

}  // namespace bvx

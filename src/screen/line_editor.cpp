/*
 * Runs a modal key loop over a working copy of the text that is padded with blanks to exactly the
 * field width. Each key edits the copy or moves the position `p`, and changes are shown by writing
 * the whole field again. The caller's string is replaced only after Enter or Escape has ended the
 * loop.
 */
#include "screen/line_editor.h"

#include <algorithm>

#include "platform/bios_keys.h"

namespace bvx {

int EditLine(Screen& screen, int row, int column, std::string& text, int width, uint8_t attribute) {
  const int w = std::clamp(width, 1, 79);
  std::string field = text.substr(0, static_cast<size_t>(w));
  field.resize(static_cast<size_t>(w), ' ');
  auto show = [&] { screen.PutText(row, column, field, attribute); };
  auto at = [&](int position) -> char& { return field[static_cast<size_t>(position)]; };
  show();

  int p = 0;
  int result = kEditEscape;
  for (;;) {
    screen.SetCursor(row, column + p);
    screen.ShowCursor();
    const uint16_t key = screen.ReadKeyIntoLast();
    screen.HideCursor();
    const uint8_t character = key::Char(key);
    const uint8_t scan = key::Scan(key);

    if (character >= 0x20 && character != 0x7F) {
      if (p < w) {
        at(p) = static_cast<char>(character);
        ++p;
        show();
        // The position stays on the last cell, so further typing overwrites that cell.
        if (p == w) p = w - 1;
      }
    } else if (character != 0) {
      if (character == 0x0D) {
        result = kEditEnter;
        break;
      }
      if (character == 0x1B) {
        result = kEditEscape;
        break;
      }
      // Ctrl+J delivers 0x0A as well; the scan code tells the two apart.
      if (character == 0x0A && scan == key::Scan(key::kCtrlEnter)) {
        for (int i = p; i < w; ++i) at(i) = ' ';
        show();
      } else if (character == 0x08 && p > 0) {
        // "ABC" with p = 2 becomes "AC " and p = 1.
        for (int i = p; i < w; ++i) at(i - 1) = at(i);
        at(w - 1) = ' ';
        show();
        --p;
      }
    } else if (scan == key::Scan(key::kEnd)) {
      // In a full field this gives p == w, one cell past the end. Typing is then ignored by the `p
      // < w` test, while Backspace still removes the last character.
      p = static_cast<int>(field.find_last_not_of(' ') + 1);  // npos + 1 == 0
    } else if (scan == key::Scan(key::kLeft)) {
      if (p > 0) --p;
    } else if (scan == key::Scan(key::kRight)) {
      if (p < w - 1) ++p;
    } else if (scan == key::Scan(key::kHome)) {
      p = 0;
    } else if (scan == key::Scan(key::kDelete)) {
      if (p < w - 1) {
        for (int i = p + 1; i < w; ++i) at(i - 1) = at(i);
        at(w - 1) = ' ';
        show();
      }
    } else if (scan == key::Scan(key::kInsert)) {
      if (p < w - 1) {
        // Runs from the right so no character is overwritten before it has moved; the one in the
        // last cell drops out.
        for (int i = w - 1; i > p; --i) at(i) = at(i - 1);
        at(p) = ' ';
        show();
      }
    }
  }

  field.erase(field.find_last_not_of(' ') + 1);
  text = field;
  return result;
}

}  // namespace bvx

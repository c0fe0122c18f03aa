/*
 * Draws the numbered menu entries and turns keys into the index of the chosen one. The only state
 * is the local bar position, shown by inverting a label's cells. Arrow keys, Home and End just
 * move the bar; Enter, digits, F1 to F8 and Escape end the loop.
 */
#include "screen/main_menu.h"

#include <array>

#include "platform/bios_keys.h"
#include "platform/cp437.h"

namespace bvx {
namespace {

constexpr int kLabelColumn = 6;

int RowOf(int index) { return 5 + 2 * index; }

// Inverting the same cells twice restores them, so one function both sets and removes the bar. The
// label's byte count serves as its width in cells.
void InvertLabel(Screen& screen, int index) {
  screen.InvertCells(RowOf(index), kLabelColumn, static_cast<int>(MenuLabel(index).size()));
}

}  // namespace

// The labels are converted once, on the first call, and the returned reference stays valid. The
// index is not checked here.
const std::string& MenuLabel(int index) {
  static const std::array<std::string, kMenuEntries> labels = {
      platform::Cp437("Textdatenbank abfragen"),
      platform::Cp437("Texte zu einer Textdatenbank hinzufügen"),
      platform::Cp437("Texte aus einer Textdatenbank entfernen"),
      platform::Cp437("Texte aus einer Textdatenbank auslagern"),
      platform::Cp437("Inhalt einer Textdatenbank zeigen"),
      platform::Cp437("Dokumentbezeichnungen einer Textdatenbank editieren"),
      platform::Cp437("Textdatenbank umbenennen"),
      platform::Cp437("Informationen über Textdatenbank anzeigen / Status ändern"),
      platform::Cp437("Programmende"),
  };
  return labels[static_cast<size_t>(index)];
}

int RunMainMenuWidget(Screen& screen, int index) {
  const ColourScheme& colours = screen.Colours();
  for (int entry = 0; entry < kMenuEntries; ++entry) {
    const int row = RowOf(entry);
    const char digit = entry == kMenuQuit ? '0' : static_cast<char>('1' + entry);
    screen.FillCells(row, 2, ' ', colours.key, 3);
    screen.PutCell(row, 3, static_cast<uint8_t>(digit), colours.key);
    screen.PutText(row, kLabelColumn, MenuLabel(entry), colours.heading);
  }
  int bar = (index >= 0 && index < kMenuEntries) ? index : 0;
  InvertLabel(screen, bar);
  // The old label must be inverted back before `bar` changes. Moving to the same entry inverts
  // twice and leaves it looking the same.
  auto moveBar = [&](int to) {
    InvertLabel(screen, bar);
    bar = to;
    InvertLabel(screen, bar);
  };

  for (;;) {
    const uint16_t key = screen.ReadKeyIntoLast();
    const uint8_t character = key::Char(key);
    const uint8_t scan = key::Scan(key);
    if (character == 0) {
      if (scan == key::Scan(key::kDown)) {
        if (bar < kMenuEntries - 1) moveBar(bar + 1);
      } else if (scan == key::Scan(key::kUp)) {
        if (bar > 0) moveBar(bar - 1);
      } else if (scan == key::Scan(key::kHome)) {
        moveBar(0);
      } else if (scan == key::Scan(key::kEnd)) {
        moveBar(kMenuEntries - 1);
      } else if (scan >= key::Scan(key::kF1) && scan <= key::Scan(key::kF8)) {
        // The scan codes of F1 to F8 are consecutive, so F3 gives 2. The bar moves first, so the
        // choice is visible on the menu when the function returns.
        moveBar(scan - key::Scan(key::kF1));
        return bar;
      }
    } else if (character == 0x0D) {
      return bar;
    } else if (character == 0x1B || character == '0') {
      // Returns at once; unlike the digits 1 to 8, it leaves the bar where it was.
      return kMenuQuit;
    } else if (character >= '1' && character <= '8') {
      moveBar(character - '1');
      return bar;
    }
  }
}

}  // namespace bvx

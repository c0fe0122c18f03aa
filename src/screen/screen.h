// The program's only way to the screen, keyboard and speaker: cell
// operations on the 80 x 25 buffer, the cursor, the one screen save buffer,
// the keyboard with the shared last key, and the two tones. None of these
// operations fails; coordinates outside the screen are clipped silently.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/cell_buffer.h"
#include "platform/console.h"
#include "screen/colour_scheme.h"

namespace bvx {

// Where the next text of the log area (rows 4..21) goes; shared by the
// running module and the widgets that write the log.
struct LogPosition {
  int row = 4;
  int column = 2;
};

class Screen {
 public:
  Screen(platform::Console& console, const ColourScheme& scheme);

  const ColourScheme& Colours() const { return scheme_; }
  platform::Console& Console() { return console_; }
  const platform::CellBuffer& Buffer() const { return buffer_; }

  // --- cell output (text is code page 437) ---
  void PutText(int row, int column, std::string_view text, uint8_t attribute);
  // Exactly 78 cells: text[start..] while the text lasts, then blanks; all
  // blanks when end - start <= 0.
  void PutWindowLine(int row, int column, std::string_view text, uint8_t attribute, int start, int end);
  void FillCells(int row, int column, uint8_t character, uint8_t attribute, int count);
  void PutCell(int row, int column, uint8_t character, uint8_t attribute);
  void InvertCells(int row, int column, int count);  // XOR with barMask
  // Sets the attribute of the cells showing text columns textColumn.. of a
  // view whose screen column 1 shows text column `offset`; only view columns
  // 0..77 are painted.
  void PaintScrolledAttributes(int row, int textColumn, int count, uint8_t attribute, int offset);
  // 78 cells from `cellOffset` (row * 80 + column): blank in blankAttribute,
  // '#' as a blank in textAttribute, anything else in textAttribute.
  void PutCodedLine(std::string_view source, int cellOffset, uint8_t blankAttribute, uint8_t textAttribute);
  void SetBlockAttribute(uint8_t attribute);  // rows 4..19, characters kept
  // Decimal counters on screen ending at the cell with this byte offset
  // (row * 160 + column * 2).
  void IncrementCounter(int byteOffset);
  void DecrementCounter(int byteOffset);
  void ClearForExit();
  void ScrollWindowUp(int top, int left, int bottom, int right, uint8_t fillAttribute);
  void ScrollWindowDown(int top, int left, int bottom, int right, uint8_t fillAttribute);
  void SaveScreen();
  void RestoreScreen();
  // The picture the save buffer holds, and putting one there: a screen that
  // must outlive the SaveScreen of the screens it opens keeps its own.
  const platform::CellBuffer& SavedScreen() const { return saved_; }
  void SetSavedScreen(const platform::CellBuffer& picture) { saved_.cells = picture.cells; }

  uint8_t CharacterAt(int row, int column) const { return buffer_.CharacterAt(row, column); }
  uint8_t AttributeAt(int row, int column) const { return buffer_.AttributeAt(row, column); }

  // --- cursor ---
  void SetCursor(int row, int column);
  void ShowCursor();
  void HideCursor();

  // --- keyboard ---
  uint16_t ReadKey();              // waits; Shift+Space comes as FEh
  uint16_t ReadKeyIntoLast();      // the same, and stores it as the last key
  bool KeyAvailable();
  uint8_t ShiftState();
  uint16_t LastKey() const { return lastKey_; }
  uint8_t LastChar() const { return static_cast<uint8_t>(lastKey_ & 0xFF); }
  void SetLastKey(uint16_t key) { lastKey_ = key; }

  LogPosition& Log() { return log_; }

  // Shows the buffer without waiting (before long work).
  void Flush();

  // --- tones ---
  void ErrorTone();
  void AttentionTone();

 private:
  bool Inside(int row, int column) const;

  platform::Console& console_;
  ColourScheme scheme_;
  platform::CellBuffer buffer_;
  platform::CellBuffer saved_;
  uint16_t lastKey_ = 0;
  LogPosition log_;
};

// Removes every character below 20h in place; returns the new length.
size_t StripControlCharacters(std::string& text);

// Binary search for `key` in the ascending array of n signed 16-bit values;
// the index of an equal element or -1.
int SearchSortedWords(const int16_t* values, int n, int16_t key);

}  // namespace bvx

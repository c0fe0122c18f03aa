/*
 * Keeps the picture as 16-bit cells, character in the low byte and attribute in the high byte. The
 * output methods change only this buffer; ReadKey, KeyAvailable and Flush hand it to the console,
 * so long work needs a Flush first to show what was drawn. A second buffer holds one saved
 * picture. A cell's index is row * 80 + column, and writes outside the screen are dropped.
 */
#include "screen/screen.h"

#include <algorithm>

namespace bvx {

using platform::CellBuffer;
using platform::kScreenCells;
using platform::kScreenColumns;
using platform::kScreenRows;

namespace {
constexpr int kWindowWidth = 78;
constexpr uint8_t kBlank = ' ';

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
}  // namespace

Screen::Screen(platform::Console& console, const ColourScheme& scheme)
    : console_(console), scheme_(scheme) {
  buffer_.cells.fill(CellBuffer::Cell(kBlank, 0x07));
  saved_ = buffer_;
}

bool Screen::Inside(int row, int column) const {
  return row >= 0 && row < kScreenRows && column >= 0 && column < kScreenColumns;
}

// Text runs on linearly like video memory, but never past the last cell.
void Screen::PutText(int row, int column, std::string_view text, uint8_t attribute) {
  if (!Inside(row, column)) return;
  int index = row * kScreenColumns + column;
  for (char c : text) {
    if (c == '\0' || index >= kScreenCells) break;
    buffer_.cells[index++] = CellBuffer::Cell(static_cast<uint8_t>(c), attribute);
  }
}

void Screen::PutWindowLine(int row, int column, std::string_view text, uint8_t attribute, int start,
                           int end) {
  // With 20 characters, start 5 and end 30 the limit is 20: the first 15 cells show text[5] to
  // text[19] and the other 63 are blank. PutCell clips each cell, so a line too wide for its row
  // is cut and does not run on into the next.
  const int limit = std::min(static_cast<int>(text.size()), end);
  for (int i = 0; i < kWindowWidth; ++i) {
    const int source = start + i;
    const bool hasChar = end - start > 0 && source >= 0 && source < limit;
    PutCell(row, column + i, hasChar ? static_cast<uint8_t>(text[source]) : kBlank, attribute);
  }
}

void Screen::FillCells(int row, int column, uint8_t character, uint8_t attribute, int count) {
  if (!Inside(row, column)) return;
  int index = row * kScreenColumns + column;
  for (int i = 0; i < count && index < kScreenCells; ++i)
    buffer_.cells[index++] = CellBuffer::Cell(character, attribute);
}

void Screen::PutCell(int row, int column, uint8_t character, uint8_t attribute) {
  if (Inside(row, column)) buffer_.cells[row * kScreenColumns + column] = CellBuffer::Cell(character, attribute);
}

void Screen::InvertCells(int row, int column, int count) {
  if (!Inside(row, column)) return;
  int index = row * kScreenColumns + column;
  // The XOR touches the attribute byte alone, so a second call on the same cells restores their
  // colours.
  for (int i = 0; i < count && index < kScreenCells; ++i, ++index)
    buffer_.cells[index] ^= static_cast<uint16_t>(scheme_.barMask << 8);
}

void Screen::PaintScrolledAttributes(int row, int textColumn, int count, uint8_t attribute, int offset) {
  for (int i = 0; i < count; ++i) {
    // For offset 10, text columns 8 to 12 give views -2 to 2; the first two are skipped and the
    // rest land in screen columns 1 to 3.
    const int view = textColumn + i - offset;
    if (view < 0 || view >= kWindowWidth) continue;
    if (!Inside(row, 1 + view)) continue;
    uint16_t& cell = buffer_.cells[row * kScreenColumns + 1 + view];
    cell = static_cast<uint16_t>((cell & 0x00FF) | attribute << 8);
  }
}

void Screen::PutCodedLine(std::string_view source, int cellOffset, uint8_t blankAttribute,
                          uint8_t textAttribute) {
  for (int i = 0; i < kWindowWidth; ++i) {
    const int index = cellOffset + i;
    if (index < 0 || index >= kScreenCells) break;
    const uint8_t c = i < static_cast<int>(source.size()) ? static_cast<uint8_t>(source[i]) : kBlank;
    if (c == kBlank)
      buffer_.cells[index] = CellBuffer::Cell(kBlank, blankAttribute);
    else if (c == '#')
      buffer_.cells[index] = CellBuffer::Cell(kBlank, textAttribute);
    else
      buffer_.cells[index] = CellBuffer::Cell(c, textAttribute);
  }
}

void Screen::SetBlockAttribute(uint8_t attribute) {
  for (int index = 4 * kScreenColumns; index < 20 * kScreenColumns; ++index)
    buffer_.cells[index] = static_cast<uint16_t>((buffer_.cells[index] & 0x00FF) | attribute << 8);
}

void Screen::IncrementCounter(int byteOffset) {
  // A cell is two bytes, so half the offset is its index. The loop walks left with the carry: 199
  // turns into 200, and 99 after a blank into 100.
  for (int index = byteOffset / 2; index >= 0 && index < kScreenCells; --index) {
    uint16_t& cell = buffer_.cells[index];
    const auto c = static_cast<uint8_t>(cell & 0xFF);
    const uint16_t attribute = cell & 0xFF00;
    if (!IsDigit(c)) {  // a blank reached by the carry becomes the new leading digit
      cell = attribute | '1';
      return;
    }
    if (c != '9') {
      cell = static_cast<uint16_t>(attribute | (c + 1));
      return;
    }
    cell = attribute | '0';
  }
}

void Screen::DecrementCounter(int byteOffset) {
  for (int index = byteOffset / 2; index >= 0 && index < kScreenCells; --index) {
    uint16_t& cell = buffer_.cells[index];
    const auto c = static_cast<uint8_t>(cell & 0xFF);
    const uint16_t attribute = cell & 0xFF00;
    if (!IsDigit(c)) return;
    if (c == '0') {
      cell = attribute | '9';
      continue;
    }
    cell = static_cast<uint16_t>(attribute | (c - 1));
    // A 1 that drops to 0 with a blank or the start of the screen before it is a leading digit and
    // is blanked: 100 becomes 99 with no zero in front. A lone 1 is blanked as well, and
    // IncrementCounter turns that blank back into 1.
    const bool blankLeft = index == 0 || (buffer_.cells[index - 1] & 0xFF) == kBlank;
    if (c - 1 == '0' && blankLeft) cell = attribute | kBlank;
    return;
  }
}

void Screen::ClearForExit() {
  buffer_.cells.fill(CellBuffer::Cell(kBlank, 0x07));
  buffer_.cursorRow = 0;
  buffer_.cursorColumn = 0;
}

void Screen::ScrollWindowUp(int top, int left, int bottom, int right, uint8_t fillAttribute) {
  // Row by row (the log area scrolls once for every document added).
  top = std::max(top, 0);
  left = std::max(left, 0);
  bottom = std::min(bottom, kScreenRows - 1);
  right = std::min(right, kScreenColumns - 1);
  if (top > bottom || left > right) return;
  const auto width = static_cast<size_t>(right - left + 1);
  uint16_t* cells = buffer_.cells.data();
  // Goes from top to bottom, since each row must be read before it is overwritten itself.
  for (int row = top; row < bottom; ++row)
    std::copy_n(cells + (row + 1) * kScreenColumns + left, width, cells + row * kScreenColumns + left);
  std::fill_n(cells + bottom * kScreenColumns + left, width, CellBuffer::Cell(kBlank, fillAttribute));
}

void Screen::ScrollWindowDown(int top, int left, int bottom, int right, uint8_t fillAttribute) {
  // Goes from bottom to top; starting at the top would blank the first row and then copy those
  // blanks all the way down.
  for (int row = bottom; row >= top; --row)
    for (int column = left; column <= right; ++column) {
      if (!Inside(row, column)) continue;
      const bool first = row == top || !Inside(row - 1, column);
      buffer_.cells[row * kScreenColumns + column] =
          first ? CellBuffer::Cell(kBlank, fillAttribute) : buffer_.cells[(row - 1) * kScreenColumns + column];
    }
}

// Only the cells are copied, so a restore leaves the cursor's position and visibility alone; a
// second save replaces the first.
void Screen::SaveScreen() { saved_.cells = buffer_.cells; }
void Screen::RestoreScreen() { buffer_.cells = saved_.cells; }

void Screen::SetCursor(int row, int column) {
  buffer_.cursorRow = row;
  buffer_.cursorColumn = column;
}
void Screen::ShowCursor() { buffer_.cursorVisible = true; }
void Screen::HideCursor() { buffer_.cursorVisible = false; }

uint16_t Screen::ReadKey() { return console_.ReadKey(buffer_); }

// ReadKey alone leaves lastKey_ untouched, so code that goes on to use LastKey or LastChar needs
// this call.
uint16_t Screen::ReadKeyIntoLast() {
  lastKey_ = ReadKey();
  return lastKey_;
}

bool Screen::KeyAvailable() { return console_.KeyAvailable(buffer_); }
uint8_t Screen::ShiftState() { return console_.ShiftState(); }
void Screen::Flush() { console_.Show(buffer_); }
void Screen::ErrorTone() { console_.Sound(platform::Tone::kError); }
void Screen::AttentionTone() { console_.Sound(platform::Tone::kAttention); }

size_t StripControlCharacters(std::string& text) {
  // The cast keeps code page 437 letters from 80h up, which as signed char would count as negative
  // and be erased.
  std::erase_if(text, [](char c) { return static_cast<uint8_t>(c) < 0x20; });
  return text.size();
}

int SearchSortedWords(const int16_t* values, int n, int16_t key) {
  if (n <= 0) return -1;
  int step = 1;
  while (step * 2 <= n) step *= 2;
  // The first probe sits at the largest power of two not above n, less one, and the step halves
  // each round. With ten values, the one at index 8 is found by way of 7, 9 (clamped from 11), 7
  // and 8.
  int index = step - 1;
  while (true) {
    if (values[index] == key) return index;
    step /= 2;
    if (step == 0) return -1;
    if (values[index] < key)
      index = std::min(index + step, n - 1);
    else
      index = std::max(index - step, 0);
  }
}

}  // namespace bvx

/*
 * Finds the words in a copy of the list area and works out where the selection cursor goes next.
 * The moves rest on IsWordCell, which is false outside the area and so ends the walks along a row
 * at its edges. Columns count from 1, which leaves 0 free to mean that a row holds no word. Down
 * and Up pick the row first and then the word in it, and First and Last are built on them by
 * starting just outside the area.
 */
#include "viewer/reference_area.h"

#include <algorithm>

#include "query/word_characters.h"

namespace bvx {

bool IsReferenceCharacter(uint8_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '\'':
    case '.':
    case 129:  // ü
    case 132:  // ä
    case 142:  // Ä
    case 148:  // ö
    case 153:  // Ö
    case 154:  // Ü
    case 225:  // ß
      return true;
    default: return false;
  }
}

// Every row gets exactly 78 characters, because At indexes without a check and relies on its
// callers to stay inside the area.
ReferenceArea::ReferenceArea(const std::array<std::string, kAreaRows>& rows) : rows_(rows) {
  for (std::string& row : rows_) row.resize(kAreaColumns, ' ');
}

uint8_t ReferenceArea::At(int row, int column) const {
  return static_cast<uint8_t>(rows_[row - kAreaFirstRow][column - kAreaFirstColumn]);
}

bool ReferenceArea::IsWordCell(CellPosition at) const {
  const auto [row, column] = at;
  if (row < kAreaFirstRow || row > kAreaLastRow || column < kAreaFirstColumn || column > kAreaLastColumn)
    return false;
  const uint8_t c = At(row, column);
  if (IsReferenceCharacter(c)) return true;
  // The edge columns are ruled out before the neighbours are read, so At stays within the row.
  // "A-B" is one word of three cells, while in "A--B" neither hyphen counts and A and B are
  // separate words.
  return c == '-' && column > kAreaFirstColumn && column < kAreaLastColumn &&
         IsReferenceCharacter(At(row, column - 1)) && IsReferenceCharacter(At(row, column + 1));
}

int ReferenceArea::WordLength(CellPosition at) const {
  int length = 0;
  while (IsWordCell({at.row, at.column + length})) ++length;
  return length;
}

// Expects a word cell at `column`; from any other cell it would still step left into a word that
// ends right beside it.
int ReferenceArea::StartOf(int row, int column) const {
  while (IsWordCell({row, column - 1})) --column;
  return column;
}

int ReferenceArea::FirstInRow(int row) const {
  for (int column = kAreaFirstColumn; column <= kAreaLastColumn; ++column)
    if (IsWordCell({row, column})) return column;
  return 0;
}

// With words at columns 5 to 8 and 20 to 24, column 22 gives 20, column 15 gives 5, and column 3,
// with nothing to its left, gives 5 from FirstInRow.
int ReferenceArea::WordAtOrLeft(int row, int column) const {
  if (column > kAreaLastColumn) column = kAreaLastColumn;
  while (column >= kAreaFirstColumn && !IsWordCell({row, column})) --column;
  if (column >= kAreaFirstColumn) return StartOf(row, column);
  return FirstInRow(row);
}

CellPosition ReferenceArea::Down(CellPosition from) const {
  for (int row = std::max(from.row + 1, kAreaFirstRow); row <= kAreaLastRow; ++row)
    if (RowHasWord(row)) return {row, WordAtOrLeft(row, from.column)};
  return from;
}

CellPosition ReferenceArea::Up(CellPosition from) const {
  for (int row = std::min(from.row - 1, kAreaLastRow); row >= kAreaFirstRow; --row)
    if (RowHasWord(row)) return {row, WordAtOrLeft(row, from.column)};
  return from;
}

CellPosition ReferenceArea::First(CellPosition fallback) const {
  // Row 3 lies above the area. Down hands its argument back when it finds no word, so a row still
  // below 4 means an empty area.
  const CellPosition first = Down({kAreaFirstRow - 1, kAreaFirstColumn});
  return first.row < kAreaFirstRow ? fallback : first;
}

CellPosition ReferenceArea::Last(CellPosition fallback) const {
  // The mirror image from row 20; WordAtOrLeft pulls column 79 back to 78, which yields the last
  // word of the row.
  const CellPosition last = Up({kAreaLastRow + 1, kAreaLastColumn + 1});
  return last.row > kAreaLastRow ? fallback : last;
}

CellPosition ReferenceArea::Right(CellPosition from) const {
  int column = from.column;
  while (IsWordCell({from.row, column})) ++column;
  // The rest of the current word has been skipped, so the next word cell found is the start of a
  // word.
  for (; column <= kAreaLastColumn; ++column)
    if (IsWordCell({from.row, column})) return {from.row, column};
  for (int row = from.row + 1; row <= kAreaLastRow; ++row)
    if (RowHasWord(row)) return {row, FirstInRow(row)};
  return from;
}

CellPosition ReferenceArea::Left(CellPosition from) const {
  // From the start of a word this finds the word before it; from inside a word it goes to the
  // start of that same word.
  for (int column = from.column - 1; column >= kAreaFirstColumn; --column)
    if (IsWordCell({from.row, column})) return {from.row, StartOf(from.row, column)};
  for (int row = from.row - 1; row >= kAreaFirstRow; --row)
    if (RowHasWord(row)) return {row, WordAtOrLeft(row, kAreaLastColumn)};
  return from;
}

std::string ReferenceArea::TakeWord(CellPosition at, int maxLength) const {
  std::string word;
  if (at.row < kAreaFirstRow || at.row > kAreaLastRow) return word;
  int column = std::max(at.column, kAreaFirstColumn);
  while (column <= kAreaLastColumn && !IsWordCell({at.row, column})) ++column;
  for (; column <= kAreaLastColumn; ++column) {
    const uint8_t c = At(at.row, column);
    const bool afterDigit = !word.empty() && word.back() >= '0' && word.back() <= '9';
    // The query's word characters differ from the cells the cursor moves over, so the word taken
    // can be shorter than the one highlighted: "3.50" stays whole, but "Nr.5" gives "Nr".
    if (!IsWordCharacter(c) && !(c == '.' && afterDigit)) break;
    word.push_back(static_cast<char>(c));
  }
  // One removal is enough, since a full stop is taken only behind a digit and never behind another
  // full stop.
  if (!word.empty() && word.back() == '.') word.pop_back();
  if (static_cast<int>(word.size()) > maxLength) word.resize(static_cast<size_t>(maxLength));
  return word;
}

}  // namespace bvx

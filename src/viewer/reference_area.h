// The words a reference can be picked from: the characters of the list
// area (rows 4 to 19, columns 1 to 78) as the screen shows them, the moves
// of the selection cursor from word to word, and the word a RET takes.
// Nothing here draws; a move that finds no word leaves the position as it
// was.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace bvx {

inline constexpr int kAreaFirstRow = 4;
inline constexpr int kAreaLastRow = 19;
inline constexpr int kAreaFirstColumn = 1;
inline constexpr int kAreaLastColumn = 78;
inline constexpr int kAreaRows = kAreaLastRow - kAreaFirstRow + 1;
inline constexpr int kAreaColumns = kAreaLastColumn - kAreaFirstColumn + 1;

// A screen position (row, column).
struct CellPosition {
  int row = kAreaFirstRow;
  int column = kAreaFirstColumn;
  bool operator==(const CellPosition&) const = default;
};

// Letters, digits, the apostrophe, the full stop and the German umlauts
// and sharp s: the characters the selection moves over.
bool IsReferenceCharacter(uint8_t c);

class ReferenceArea {
 public:
  // `rows` are the 16 rows of the area, each the 78 characters of columns
  // 1 to 78 (shorter rows are padded with blanks, longer ones cut).
  explicit ReferenceArea(const std::array<std::string, kAreaRows>& rows);

  // A cell of a word: a reference character, or a hyphen between two of
  // them. False outside the area.
  bool IsWordCell(CellPosition at) const;
  // The cells of the word that starts at `at`: 0 when `at` is no word cell.
  int WordLength(CellPosition at) const;

  // The first word of the area, or `fallback` when the area holds none.
  CellPosition First(CellPosition fallback) const;
  // The last word of the area, or `fallback`.
  CellPosition Last(CellPosition fallback) const;
  // The word at or left of the column in the next row below (above) that
  // holds a word, or that row's first word when there is none to the left.
  CellPosition Down(CellPosition from) const;
  CellPosition Up(CellPosition from) const;
  // The next word after the one at `from`, in its row or the rows below.
  CellPosition Right(CellPosition from) const;
  // The word before `from` in its row, else the last word of the rows above.
  CellPosition Left(CellPosition from) const;

  // The word RET takes at `at`: from the first reference character at or
  // right of `at` on, the query's word characters, with a full stop taken
  // only behind a digit; a final full stop is dropped and the result is cut
  // to `maxLength` characters. Empty when the row holds no word there.
  std::string TakeWord(CellPosition at, int maxLength) const;

 private:
  uint8_t At(int row, int column) const;
  // The start of the word that holds (row, column), walking left.
  int StartOf(int row, int column) const;
  // The word at or left of `column` in `row`, else the row's first word;
  // column 0 when the row holds no word.
  int WordAtOrLeft(int row, int column) const;
  int FirstInRow(int row) const;  // 0 when the row holds no word
  bool RowHasWord(int row) const { return FirstInRow(row) != 0; }

  std::array<std::string, kAreaRows> rows_;
};

}  // namespace bvx

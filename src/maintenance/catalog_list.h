// The documents of a catalog as the maintenance lists show them (show
// contents, export, remove): one list line per document, the column
// headings above it, and the catalog as the rows of a page browser.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/catalog_record.h"
#include "dos/dos.h"
#include "screen/page_browser.h"
#include "screen/screen.h"

namespace bvx {

inline constexpr size_t kListLineLength = 77;
inline constexpr int kListMarkColumn = 78;
inline constexpr uint8_t kListMark = 0x11;  // ◄

// The heading of show contents, and the one of export and remove (they
// differ in the spacing before "Datum").
std::string ContentsHeading();
std::string MarkListHeading();

// The list line of a document (at most 77 characters): the file name
// padded to 14, the kind's name, two blanks, size and line count as
// "%9u  %7u  ", the date as dd.mm.yyyy and the time as hh:mm (blanks
// written as "0"), two blanks after each, and for every kind but ASCII the
// title from its character 35 on. A name field without its NUL is cut at 14
// characters so the columns stay.
std::string DocumentListLine(const CatalogRecord& record);

// 16 rows from screen row 6 with the side markers and the counter on row 22.
inline constexpr PageLayout kCatalogListLayout{};

// The documents of an open catalog, read record by record as rows are
// drawn: each row blank from column 1, the list line from column 2, and
// with `marks` (one byte per document) ◄ in column 78 for a marked one. A
// record that cannot be read leaves its row blank.
class CatalogPage : public PageSource {
 public:
  CatalogPage(Screen& screen, Dos& dos, int catalogHandle, int32_t count, const std::vector<uint8_t>* marks = nullptr)
      : screen_(screen), dos_(dos), handle_(catalogHandle), count_(count), marks_(marks) {}

  int32_t Count() const override { return count_; }
  void DrawEntry(int32_t entry, int screenRow) override;

 private:
  Screen& screen_;
  Dos& dos_;
  int handle_;
  int32_t count_;
  const std::vector<uint8_t>* marks_;
};

// RET in a list with marks (one byte per entry): toggles the mark of the
// entry under the bar and draws its row again. Returns the change of the
// number marked: +1 or -1, or 0 with the list's tone when it is empty.
int ToggleMark(PageBrowser& browser, std::vector<uint8_t>& marks);

// The module screens of the maintenance functions: the main frame with
// `title`, "Aktuelle Datei: " and the database's base name on row 2.
void DrawModuleScreen(Screen& screen, std::string_view title, std::string_view database);
// The column heading on row 4 and the separator ╠═╣ on row 5 above a list.
void DrawListHeading(Screen& screen, std::string_view heading);
// Takes heading and list away for a log: ║ back on row 5, rows 4..21 and
// the hint line blank, the log at row 4, column 2.
void ClearListForLog(Screen& screen);

}  // namespace bvx

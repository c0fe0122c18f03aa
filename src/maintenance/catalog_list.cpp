/*
 * Turns catalog records into fixed-width list lines and draws them for the page browser, together
 * with the headings and frames around such a list. A browser asks CatalogPage for a row, which
 * reads the record at that moment and formats it with DocumentListLine. The page only reads the
 * mark bytes; ToggleMark changes them and has the row drawn again, so both must be given the same
 * vector.
 */
#include "maintenance/catalog_list.h"

#include <algorithm>
#include <cstdio>

#include "archive/catalog.h"
#include "archive/document_kind.h"
#include "platform/cp437.h"
#include "screen/frame.h"

namespace bvx {
namespace {

constexpr size_t kNameColumns = 14;

// A packed field formatted with blanks as "0", as the lists show dates and times.
std::string ZeroFilled(const char* format, int a, int b, int c = 0) {
  // With "%2d.%2d.%4d" the values 5, 3 and 1994 give " 5. 3.1994", which becomes "05.03.1994". A
  // format with two fields ignores c.
  char text[32];
  std::snprintf(text, sizeof text, format, a, b, c);
  std::string out = text;
  std::replace(out.begin(), out.end(), ' ', '0');
  return out;
}

}  // namespace

std::string ContentsHeading() {
  return platform::Cp437("Datei          Typ       Größe   Zeilen    Datum      Zeit  Kommentar");
}

std::string MarkListHeading() {
  return platform::Cp437("Datei          Typ       Größe   Zeilen       Datum   Zeit  Kommentar");
}

std::string DocumentListLine(const CatalogRecord& record) {
  std::string line = record.fileName.substr(0, kNameColumns);
  line.resize(kNameColumns, ' ');
  const int kind = DocumentKind(record.typeWord);
  line += KindName(kind);
  line += "  ";
  char figures[40];
  std::snprintf(figures, sizeof figures, "%9u  %7u  ", record.fileSize, record.lineCount);
  line += figures;
  const int date = record.fileDate;
  // The packed date holds the day in bits 0-4, the month in bits 5-8 and the years since 1980
  // above: 0x1C65 is 05.03.1994.
  line += ZeroFilled("%2d.%2d.%4d", date & 0x1F, date >> 5 & 0x0F, (date >> 9) + 1980);
  line += "  ";
  const int time = record.fileTime;
  // Hours are in the top five bits and minutes in the six below, so 0x6DA0 gives 13:45; the
  // seconds are dropped.
  line += ZeroFilled("%2d:%2d", time >> 11, time >> 5 & 0x3F);
  line += "  ";
  // The size test comes first because substr throws when it starts beyond the end of a short
  // title.
  if (kind != kKindAscii && record.title.size() > kCommentColumn) line += record.title.substr(kCommentColumn);
  if (line.size() > kListLineLength) line.resize(kListLineLength);
  return line;
}

void CatalogPage::DrawEntry(int32_t entry, int screenRow) {
  const uint8_t normal = screen_.Colours().normal;
  screen_.FillCells(screenRow, 1, ' ', normal, 78);
  CatalogRecord record;
  if (entry < 0 || !ReadCatalogRecord(dos_, handle_, static_cast<uint32_t>(entry), record).ok()) return;
  screen_.PutText(screenRow, 2, DocumentListLine(record), normal);
  // A full line of 77 characters from column 2 reaches column 78, so the mark or its blank is
  // written last and replaces that character.
  if (marks_ != nullptr && static_cast<size_t>(entry) < marks_->size())
    screen_.PutCell(screenRow, kListMarkColumn, (*marks_)[static_cast<size_t>(entry)] != 0 ? kListMark : ' ', normal);
}

int ToggleMark(PageBrowser& browser, std::vector<uint8_t>& marks) {
  // A negative index turns into a huge size_t here and fails the range test below.
  const auto entry = static_cast<size_t>(browser.Current());
  if (browser.Empty() || entry >= marks.size()) {
    browser.Refuse();
    return 0;
  }
  marks[entry] = marks[entry] != 0 ? 0 : 1;
  browser.RedrawCurrent();
  return marks[entry] != 0 ? 1 : -1;
}

void DrawModuleScreen(Screen& screen, std::string_view title, std::string_view database) {
  DrawMainFrame(screen);
  ShowTitle(screen, title);
  const uint8_t heading = screen.Colours().heading;
  screen.PutText(2, 49, "Aktuelle Datei: ", heading);
  screen.PutText(2, 65, FileNameOfPath(database), heading);
}

void DrawListHeading(Screen& screen, std::string_view heading) {
  const uint8_t normal = screen.Colours().normal;
  screen.PutText(4, 2, heading, screen.Colours().hint);
  screen.PutCell(5, 0, 0xCC, normal);  // ╠
  screen.FillCells(5, 1, 0xCD, normal, 78);
  screen.PutCell(5, 79, 0xB9, normal);  // ╣
}

void ClearListForLog(Screen& screen) {
  const uint8_t normal = screen.Colours().normal;
  screen.PutCell(5, 0, 0xBA, normal);
  screen.PutCell(5, 79, 0xBA, normal);
  ClearRows(screen, kLogFirstRow, kLogLastRow);
  ShowHint(screen, "", normal);
  StartLog(screen);
}

}  // namespace bvx

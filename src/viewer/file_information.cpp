/*
 * Draws a box with the source file data of one catalog record over the current screen and turns
 * the packed DOS date and time and the type word into text.
 */
#include "viewer/file_information.h"

#include <algorithm>
#include <cstdio>

#include "archive/document_kind.h"
#include "platform/cp437.h"
#include "query/query_screen.h"
#include "screen/box_drawing.h"
#include "screen/frame.h"

namespace bvx {
namespace {

// Only the first `first` characters are changed, and a shorter text is no problem: " 9: 7" becomes
// "09:07".
std::string Zeroed(const char* text, size_t first) {
  std::string out(text);
  std::replace(out.begin(), out.begin() + static_cast<long>(std::min(first, out.size())), ' ', '0');
  return out;
}

}  // namespace

std::string FileTypeName(uint16_t typeWord) {
  // Indexed by kind, so it needs an entry for each value up to kKindDbase.
  static const char* const kNames[] = {"Ascii", "Tarvo", "dBase", "Word ", "dBase"};
  const int kind = DocumentKind(typeWord);
  return kind <= kKindDbase ? kNames[kind] : "?????";
}

std::string FileDateText(uint16_t dosDate) {
  char text[32];
  // Day in bits 0 to 4, month in bits 5 to 8, years since 1980 above: 0x1C65 gives 5, 3 and 14, so
  // "05.03.1994".
  std::snprintf(text, sizeof text, "%2d.%2d.%4d", dosDate & 0x1F, (dosDate >> 5) & 0x0F, (dosDate >> 9) + 1980);
  return Zeroed(text, 10);
}

std::string FileTimeText(uint16_t dosTime) {
  char text[16];
  std::snprintf(text, sizeof text, "%2d:%2d", dosTime >> 11, (dosTime >> 5) & 0x3F);
  return Zeroed(text, 5);
}

void ShowFileInformation(Screen& screen, const CatalogRecord& record, int keyColumn) {
  const uint8_t a = screen.Colours().input;
  // Saved before the key label is highlighted, so that restoring undoes both label and box.
  screen.SaveScreen();
  ShowKeyEntry(screen, keyColumn, "8", "Info", true);
  DrawBox(screen, 10, 10, 18, 35, a);
  screen.PutText(11, 18, "Datei-Info", a);
  screen.PutCell(12, 10, box::kTeeRight, a);
  screen.FillCells(12, 11, box::kHorizontal, a, 24);
  screen.PutCell(12, 35, box::kTeeLeft, a);
  screen.PutText(13, 12, "Name    :", a);
  screen.PutText(14, 12, "Datentyp:", a);
  screen.PutText(15, 12, platform::Cp437("Größe   :"), a);
  screen.PutText(16, 12, "Datum   :", a);
  screen.PutText(17, 12, "Uhrzeit :", a);
  char size[16];
  std::snprintf(size, sizeof size, "%ld", static_cast<long>(record.fileSize));
  // 13 characters fill columns 22 to 34; a longer name would run over the frame at column 35.
  screen.PutText(13, 22, record.fileName.substr(0, 13), a);
  screen.PutText(14, 22, FileTypeName(record.typeWord), a);
  screen.PutText(15, 22, size, a);
  screen.PutText(16, 22, FileDateText(record.fileDate), a);
  screen.PutText(17, 22, FileTimeText(record.fileTime), a);
  screen.ReadKey();
  screen.RestoreScreen();
}

}  // namespace bvx

// The file information box ("Datei-Info"): name, type, size, date and time
// of a document's source file, from its catalog record.
#pragma once

#include <string>

#include "archive/catalog_record.h"
#include "screen/screen.h"

namespace bvx {

// "Ascii", "Tarvo", "dBase", "Word ", "dBase" for the kinds 0..4; "?????"
// for a kind this program does not know.
std::string FileTypeName(uint16_t typeWord);
// "%2d.%2d.%4d" and "%2d:%2d" of the DOS date and time, blanks as "0".
std::string FileDateText(uint16_t dosDate);
std::string FileTimeText(uint16_t dosTime);

// Saves the screen, shows key "8" "Info" highlighted at `keyColumn` and the
// box, waits for any key and restores the screen.
void ShowFileInformation(Screen& screen, const CatalogRecord& record, int keyColumn);

}  // namespace bvx

// The main-menu function that shows a page of figures about a database
// (format version, documents per type, the word index, how much the text
// store compresses, the size of all files) and lets the user flip its two
// protection flags: changes allowed ("veränderbar") and export allowed
// ("auslagerbar"). It runs without the status guard.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "archive/database_change.h"
#include "dos/dos.h"
#include "dos/system.h"
#include "screen/screen.h"

namespace bvx {

// What the screen shows, read from the files of a database. A file that is
// missing or unreadable counts as empty; a missing prefix table reads as
// an old-format header of zeros.
struct DatabaseFigures {
  uint8_t byte0 = 0;  // header byte 0: maximum word length, protection, format mark
  uint8_t byte1 = 0;  // header byte 1: name display mode, export protection
  uint32_t documents = 0;                 // catalog size / 129
  std::array<uint32_t, 4> perKind{};      // ASCII, TARVO, dBase (kinds 2 and 4), Word
  uint64_t sourceBytes = 0;               // the source sizes of all documents
  uint64_t textStoreBytes = 0;            // "$TX"
  uint64_t wordRecordBytes = 0;           // "$WX"
  uint64_t referenceBytes = 0;            // "$WB"
  uint64_t archiveBytes = 0;              // the nine files but the notice file

  bool OldFormat() const;
  int LongestWord() const;             // the old format stores the record length, 9 more
  uint64_t Words() const;              // word records
  uint64_t References() const;         // document numbers in the reference lists
  uint64_t CompressionPercent() const;  // text store against the sources
  uint64_t ArchivePercent() const;      // all files against the sources
};

DatabaseFigures ReadDatabaseFigures(Dos& dos, const std::string& database);

// Runs the function on `database` (path and base name); returns after the
// key on the final hint. A status flip goes through `change`, the
// database's change lock as the main menu took it (without one the flip
// takes the lock itself).
void ShowDatabaseInformation(Screen& screen, System& system, const std::string& database,
                             DatabaseChange* change = nullptr);

}  // namespace bvx

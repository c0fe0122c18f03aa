// The figures of the information screen, read from the files of a
// database: format and protection bytes, documents per kind, the word
// index, the source and file sizes, and the percentages computed from them;
// and the lines the screen writes them in.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "dos/dos.h"

namespace bvx {

// What the information screen shows. A file that is missing or unreadable
// counts as empty; a missing prefix table reads as an old-format header of
// zeros.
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

// The screen's lines of figures, from "Textarchivformat" to the rule of 62
// "-" (code page 437).
std::vector<std::string> FigureLines(const DatabaseFigures& figures);

// "Die Textdatenbank ist (NICHT) veränderbar" / "... auslagerbar", the
// status lines' text behind "STATUS: " (code page 437).
std::string ChangeStatusText(bool changeProtected);
std::string ExportStatusText(bool exportProtected);

}  // namespace bvx

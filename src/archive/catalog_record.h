// The 129-byte record of one document in the document catalog ("$DC").
// Layout (little-endian; every byte not named is zero):
//   0 u16 type word          2 u32 line records        6 u32 first line offset
//  10 u32 data offset       14 s16 stored header len  16 s16 line index entries
//  18 u32 line index offset 22 u16 file time          24 u16 file date
//  26 u32 file size         30 u32 stretch length     34 [15] file name, NUL-terminated
//  49 [80] title, NUL-terminated
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace bvx {

inline constexpr uint32_t kCatalogRecordSize = 129;
inline constexpr uint32_t kMaxDocuments = 32000;
inline constexpr size_t kFileNameFieldOffset = 34;
inline constexpr size_t kFileNameFieldSize = 15;
inline constexpr size_t kTitleFieldOffset = 49;
inline constexpr size_t kTitleFieldSize = 80;
inline constexpr size_t kMaxTitleLength = 77;  // what add texts and edit titles store
inline constexpr size_t kCommentColumn = 35;   // lists show the title from here as "Kommentar"

using CatalogBytes = std::array<uint8_t, kCatalogRecordSize>;

struct CatalogRecord {
  uint16_t typeWord = 0;
  uint32_t lineCount = 0;        // number of line records
  uint32_t firstLineOffset = 0;  // text store offset of the first line record
  uint32_t dataOffset = 0;       // text store offset of the stretch (stored header or first line)
  int16_t headerLength = 0;      // stored header length, 0 when none
  int16_t indexEntries = 0;      // number of line index entries
  uint32_t indexOffset = 0;      // line index offset (bytes) of the first entry
  uint16_t fileTime = 0;         // DOS packed time of the source file
  uint16_t fileDate = 0;         // DOS packed date of the source file
  uint32_t fileSize = 0;
  uint32_t stretchLength = 0;    // text store bytes from dataOffset to the end of the document
  std::string fileName;          // at most 14 bytes are stored
  std::string title;             // at most 79 bytes are stored

  // Time in the low half, date in the high half (the duplicate test compares this).
  uint32_t DateTime() const { return static_cast<uint32_t>(fileDate) << 16 | fileTime; }
  bool operator==(const CatalogRecord&) const = default;
};

// Clears all 129 bytes, then fills the fields; texts longer than their
// field less the NUL are cut.
CatalogBytes EncodeCatalogRecord(const CatalogRecord& record);
// Every field is taken as stored; a text field without a NUL ends at its
// field's end. Cannot fail: offsets are checked against the files by the
// readers that use them.
CatalogRecord DecodeCatalogRecord(const uint8_t* bytes);
// The same with the title left empty, for a reader that goes through every
// record and needs no title (the title is the one field that costs a copy
// on the heap).
CatalogRecord DecodeCatalogRecordWithoutTitle(const uint8_t* bytes);

// The last component of a path (after the last ':', '\' or '/'), at most 12
// characters.
std::string FileNameOfPath(std::string_view path);

// The title add texts makes by default: the file name padded with blanks to
// 20 characters, the file date as "(%2d.%2d.%4d)" with its blanks turned
// into "0", and, for a non-empty comment, three blanks and the comment from
// character 35 on; at most 77 characters.
std::string DefaultTitle(std::string_view fileName, uint16_t fileDate, std::string_view comment);

}  // namespace bvx

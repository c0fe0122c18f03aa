// The first 6 bytes of the prefix table: byte 0 holds the maximum word
// length (bits 0-5), the change protection (bit 6) and the current-format
// mark (bit 7); byte 1 the name display mode (bits 0-6) and the export
// protection (bit 7); bytes 2-5 the number of word records.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "archive/status.h"

namespace bvx {

class DatabaseChange;
class Dos;

inline constexpr uint32_t kDatabaseHeaderSize = 6;
inline constexpr uint8_t kMaxWordLengthMask = 0x3F;
inline constexpr uint8_t kChangeProtectedBit = 0x40;
inline constexpr uint8_t kCurrentFormatBit = 0x80;
inline constexpr uint8_t kNameModeMask = 0x7F;
inline constexpr uint8_t kExportProtectedBit = 0x80;

struct DatabaseHeader {
  uint8_t byte0 = kCurrentFormatBit;
  uint8_t byte1 = 0;
  uint32_t wordCount = 0;

  int MaxWordLength() const { return byte0 & kMaxWordLengthMask; }
  bool ChangeProtected() const { return (byte0 & kChangeProtectedBit) != 0; }
  bool CurrentFormat() const { return (byte0 & kCurrentFormatBit) != 0; }
  int NameDisplayMode() const { return byte1 & kNameModeMask; }
  bool ExportProtected() const { return (byte1 & kExportProtectedBit) != 0; }
  bool operator==(const DatabaseHeader&) const = default;
};

// Byte 0 as every rewrite of the prefix table writes it: the maximum word
// length with the current-format mark set and the change protection clear.
inline constexpr uint8_t HeaderByte0(int maxWordLength) {
  return static_cast<uint8_t>((maxWordLength & kMaxWordLengthMask) | kCurrentFormatBit);
}

std::array<uint8_t, kDatabaseHeaderSize> EncodeDatabaseHeader(const DatabaseHeader& header);
DatabaseHeader DecodeDatabaseHeader(const uint8_t* bytes);

// The largest prefix table a reader takes: the header and 65535 bytes of entries.
inline constexpr int64_t kMaxPrefixTableBytes = kDatabaseHeaderSize + 65535;

// Flips the bits of `mask` in header byte `byteIndex` (0 or 1) of the
// prefix table of the database `change` holds the lock of, as the
// information screen toggles the protection flags: the table is written
// anew as a staged file and committed through `change`, so a crash leaves
// the old flags or the new. `header` gets the header as written.
// OpenFailed without a prefix table, ReadFailed when it is shorter than 6
// bytes, Damaged when it is longer than a table can be, WriteFailed on a
// failed write (the table is then as before).
Status ToggleHeaderBits(Dos& dos, DatabaseChange& change, int byteIndex, uint8_t mask, DatabaseHeader& header);

// Opens the prefix table of `base` read-only, reads the header, closes.
// OpenFailed when there is no prefix table, ReadFailed when it is shorter
// than 6 bytes.
Status ReadDatabaseHeader(Dos& dos, std::string_view base, DatabaseHeader& header);

}  // namespace bvx

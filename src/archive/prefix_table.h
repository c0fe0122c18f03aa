// The prefix table ("$MX"): the 6-byte database header, then one 6-byte
// PrefixEntry per distinct pair of first two word bytes, in word order
// (0 as second byte for a one-letter word), closed by an entry FFh FFh with
// the number of words. Entry layout: 0 u8 first byte, 1 u8 second byte,
// 2 u32 number of the block's first word record.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archive/database_header.h"
#include "archive/progress_field.h"
#include "archive/status.h"

namespace bvx {

class Dos;

inline constexpr uint32_t kPrefixEntrySize = 6;
inline constexpr uint8_t kPrefixEndByte = 0xFF;
// The query reads at most this many bytes of entries after the header.
inline constexpr uint32_t kMaxPrefixTableEntries = 65535 / kPrefixEntrySize;

struct PrefixEntry {
  uint8_t first = 0;
  uint8_t second = 0;
  uint32_t number = 0;
  bool operator==(const PrefixEntry&) const = default;
};

std::array<uint8_t, kPrefixEntrySize> EncodePrefixEntry(const PrefixEntry& entry);
PrefixEntry DecodePrefixEntry(const uint8_t* bytes);

// The two bytes a word is filed under: its first two bytes, 0 as the second
// for a one-letter word.
PrefixEntry PrefixOf(std::string_view word, uint32_t number);

// The word index a prefix table is built from, and the file it is written to.
struct PrefixTableFiles {
  std::string wordRecords;
  std::string wordTexts;
  std::string table;
  // The database's own "$WX", "$WT" and "$MX".
  static PrefixTableFiles Of(std::string_view base);
};

// Builds the prefix table of the word index `files` names into
// `files.table` (created or truncated; a change writes it as a staged file,
// archive/database_change.h, which takes the place of "$MX" at its commit).
// Header byte 0 gets the larger of `maxWordLength` and the longest word
// found, with the current-format mark set; byte 1 is `byte1` as the caller
// read it (name display mode and export protection kept). Progress counts
// words (ProgressField). On a failure (a full disk, a damaged index) the
// table file is deleted and the failure returned; a table of more entries
// than the query reads is refused (TooLarge) without writing it, as words
// in the blocks beyond would never be found. On success `written` holds the
// header written.
Status BuildPrefixTable(Dos& dos, const PrefixTableFiles& files, int maxWordLength, uint8_t byte1,
                        const ProgressFn& show, DatabaseHeader& written);

// Reads the whole prefix table of `base` and checks it: entries strictly
// ascending by their two bytes, block numbers rising, the last
// entry FFh FFh with the header's word count, no more entries than the
// query reads. Damaged otherwise.
Status ReadPrefixTable(Dos& dos, std::string_view base, DatabaseHeader& header, std::vector<PrefixEntry>& entries);

}  // namespace bvx

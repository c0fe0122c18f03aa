// The prefix table ("$MX"): the 6-byte database header, then one 6-byte
// PrefixEntry per distinct pair of first two word bytes, in word order
// (0 as second byte for a one-letter word), closed by an entry FFh FFh with
// the number of words. Entry layout: 0 u8 first byte, 1 u8 second byte,
// 2 u32 number of the block's first word record.
#pragma once

#include <array>
#include <cstdint>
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

// Builds the prefix table of `base` from its word record and word text
// files. Header byte 0 gets the larger of `maxWordLength` and the longest
// word found, with the current-format mark set; byte 1 is `byte1` as the
// caller read it (name display mode and export protection kept). Progress
// counts words (ProgressField). The table is written to a new file that
// replaces "$MX" only when it is complete, so a failed build (a full disk,
// a damaged index) leaves the old table in place and returns the failure.
// A table of more entries than the query reads is refused (TooLarge), as
// words in the blocks beyond would never be found.
// On success `written` holds the header written.
Status BuildPrefixTable(Dos& dos, std::string_view base, int maxWordLength, uint8_t byte1, const ProgressFn& show,
                        DatabaseHeader& written);

// The same table built from the word record and word text files at
// `recordPath` and `textPath` and written to `target` (created or
// truncated), for a change that stages its files; replaces nothing. On
// failure `target` is deleted.
Status WritePrefixTable(Dos& dos, std::string_view recordPath, std::string_view textPath, std::string_view target,
                        int maxWordLength, uint8_t byte1, const ProgressFn& show, DatabaseHeader& written);

// Reads the whole prefix table of `base` and checks it: entries strictly
// ascending by their two bytes, block numbers rising, the last
// entry FFh FFh with the header's word count, no more entries than the
// query reads. Damaged otherwise.
Status ReadPrefixTable(Dos& dos, std::string_view base, DatabaseHeader& header, std::vector<PrefixEntry>& entries);

}  // namespace bvx

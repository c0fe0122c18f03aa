// The change journal of a database ("$JR" beside its other files): what a
// change of the database records before its first write, so that a crash,
// a power cut or a killed program is undone or completed by the next start.
//
// File layout (all numbers little-endian):
//
//   file header, 8 bytes
//     0  4  magic "BVXJ"
//     4  1  format version, 1
//     5  3  zero
//   records, one after the other, each
//     0  4  CRC-32 (IEEE, reflected, as zlib computes it) of bytes 4 .. 7+L-1
//     4  2  payload length L
//     6  1  record type
//     7  L  payload
//
// Record types and payloads:
//
//   1 holder   who holds the database's change lock (written when the lock
//              is taken; the conflict box of another program names the user)
//                0  1  station number, 0 without network
//                1  1  length n of the user name (0..47)
//                2  n  user name, code page 437
//   2 begin    the plan of a change, written and synced before its first write
//                0  1  number a of appended files
//                   a  entries of 8 bytes: 3 extension ("$DC"), 1 existed
//                      (0: the change creates the file, 1: it was there),
//                      4 its length before the change
//                   1  number t of target files
//                   t  entries of 4 bytes: 3 extension, 1 action (1: replaced
//                      by its staged file, 2: deleted)
//   3 commit   the commit point, no payload: from here on the change is
//              completed, never undone
//   4 rename   the database takes a new base name; committed by being
//              written (a rename is only ever completed)
//                0  1  length n of the new base name (1..8)
//                1  n  the new base name
//
// A valid journal is the file header, a holder record, and then either
// nothing, a begin record (optionally followed by a commit record), or a
// rename record. Reading stops at the first record that is cut short, fails
// its checksum, has an unknown type or stands out of that order: whatever
// follows a torn write counts as never written. A staged file is named by
// the base, "." and "#" followed by the last two letters of its target's
// extension ("BRIEFE.#WX" for "BRIEFE.$WX").
#pragma once

#include <cstdint>
#include <string_view>

namespace bvx::journal {

inline constexpr std::string_view kExtension = "$JR";
inline constexpr std::string_view kMagic = "BVXJ";
inline constexpr uint8_t kVersion = 1;
inline constexpr uint32_t kFileHeaderSize = 8;
inline constexpr uint32_t kRecordHeaderSize = 7;  // checksum, length, type
inline constexpr uint32_t kMaxPayload = 0xFFFF;

inline constexpr uint8_t kHolderRecord = 1;
inline constexpr uint8_t kBeginRecord = 2;
inline constexpr uint8_t kCommitRecord = 3;
inline constexpr uint8_t kRenameRecord = 4;

inline constexpr uint32_t kAppendedEntrySize = 8;
inline constexpr uint32_t kTargetEntrySize = 4;
inline constexpr uint8_t kActionReplace = 1;
inline constexpr uint8_t kActionDelete = 2;

inline constexpr size_t kMaxUserName = 47;
inline constexpr size_t kMaxBaseName = 8;
inline constexpr char kStagedMark = '#';

}  // namespace bvx::journal

// The type word of a document (catalog record offset 0): the document kind
// in bits 0-5, the six-bit flag 40h and the packed flag 80h. It decides how
// the document's lines are coded in the text store.
#pragma once

#include <cstdint>
#include <string_view>

namespace bvx {

inline constexpr uint16_t kKindMask = 0x003F;
inline constexpr uint16_t kSixBitFlag = 0x0040;
inline constexpr uint16_t kPackedFlag = 0x0080;

inline constexpr int kKindAscii = 0;
inline constexpr int kKindTarvo = 1;
inline constexpr int kKindDbase2 = 2;  // read, never written
inline constexpr int kKindWord = 3;
inline constexpr int kKindDbase = 4;

// The type words add texts writes.
inline constexpr uint16_t kTypeTarvo = 0x0001;
inline constexpr uint16_t kTypeAscii = 0x00C0;
inline constexpr uint16_t kTypeWord = 0x00C3;
inline constexpr uint16_t kTypeDbase = 0x00C4;
// ASCII lines run-length packed: for documents whose lines six-bit packing
// cannot give back exactly (lines that do not end in CR LF).
inline constexpr uint16_t kTypeAsciiRunPacked = 0x0080;

inline constexpr int DocumentKind(uint16_t typeWord) { return typeWord & kKindMask; }
inline constexpr bool IsSixBit(uint16_t typeWord) { return (typeWord & kSixBitFlag) != 0; }
inline constexpr bool IsRunPacked(uint16_t typeWord) {
  return (typeWord & kPackedFlag) != 0 && (typeWord & kSixBitFlag) == 0;
}
inline constexpr bool IsDbaseKind(int kind) { return kind == kKindDbase || kind == kKindDbase2; }

// The name lists show for a kind: "ASCII", "TARVO", "dBASE", "WORD ",
// "dBASE"; "?????" for a kind this program does not know.
std::string_view KindName(int kind);

}  // namespace bvx

// Which of the four kinds a source file is, decided from its first bytes
// and its name, with the type word its catalog record gets and the text the
// log area shows for it.
#pragma once

#include <cstdint>
#include <string_view>

#include "archive/document_kind.h"
#include "archive/status.h"
#include "indexer/byte_reader.h"

namespace bvx {

struct DetectedKind {
  int kind = kKindAscii;  // kKindAscii, kKindTarvo, kKindWord or kKindDbase
  uint16_t typeWord = kTypeAscii;
};

// The type word add texts writes for a kind.
uint16_t TypeWordOfKind(int kind);

// " (TARVO) ", " (dBase) ", " (WORD)  " or " (ASCII) ".
std::string_view KindLogText(int kind);

// Tests, in this order: "TVX" magic, a path ending in "DBF" with a first
// byte whose low nibble is 3, the Word magic 31h BEh, else ASCII.
DetectedKind KindOf(const uint8_t* firstBytes, uint32_t count, std::string_view path);

// Decides the kind of the file `reader` stands at the start of from its
// first 3 bytes, which stay to be read. ReadFailed with the DOS error (and
// `detected` untouched) when the file could not be read.
Status DetectKind(ByteReader& reader, std::string_view path, DetectedKind& detected);

}  // namespace bvx

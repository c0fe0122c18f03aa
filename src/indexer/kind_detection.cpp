/*
 * Picks a file's kind from its first bytes and its path, and maps the kind to a type word and a
 * log text.
 */
#include "indexer/kind_detection.h"

namespace bvx {

uint16_t TypeWordOfKind(int kind) {
  switch (kind) {
    case kKindTarvo: return kTypeTarvo;
    case kKindWord: return kTypeWord;
    case kKindDbase: return kTypeDbase;
    default: return kTypeAscii;
  }
}

std::string_view KindLogText(int kind) {
  switch (kind) {
    case kKindTarvo: return " (TARVO) ";
    case kKindWord: return " (WORD)  ";
    case kKindDbase: return " (dBase) ";
    default: return " (ASCII) ";
  }
}

DetectedKind KindOf(const uint8_t* first, uint32_t count, std::string_view path) {
  int kind = kKindAscii;
  // Each test checks `count` first, so bytes that were not read decide nothing. For a path ending
  // in "DBF", a first byte of 83h passes, as its low nibble is 3.
  if (count >= 3 && first[0] == 'T' && first[1] == 'V' && first[2] == 'X') kind = kKindTarvo;
  else if (count >= 1 && path.ends_with("DBF") && (first[0] & 0x0F) == 3) kind = kKindDbase;
  else if (count >= 2 && first[0] == 0x31 && first[1] == 0xBE) kind = kKindWord;
  return {kind, TypeWordOfKind(kind)};
}

Status DetectKind(ByteReader& reader, std::string_view path, DetectedKind& detected) {
  uint8_t first[3] = {0, 0, 0};
  const uint32_t got = reader.Peek(first, 3);
  // An empty file also yields 0 bytes, so the status has to tell a failed read apart.
  if (reader.Failed()) return reader.status();
  detected = KindOf(first, got, path);
  return Status::Ok();
}

}  // namespace bvx

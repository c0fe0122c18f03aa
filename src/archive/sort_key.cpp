#include "archive/sort_key.h"

#include <cstdint>

namespace bvx {

std::string SortKey(std::string_view text, size_t maxLength) {
  std::string key;
  for (const char ch : text) {
    const auto c = static_cast<uint8_t>(ch);
    if (c == 0) break;
    switch (c) {
      case 0x84: case 0x8E: key += "ae"; continue;
      case 0x94: case 0x99: key += "oe"; continue;
      case 0x81: case 0x9A: key += "ue"; continue;
      case 0xE1: key += "ss"; continue;
      default: break;
    }
    if (c >= 'A' && c <= 'Z') {
      key += static_cast<char>(c - 'A' + 'a');
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.') {
      key += static_cast<char>(c);
    }
  }
  if (key.size() > maxLength) key.resize(maxLength);
  return key;
}

}  // namespace bvx

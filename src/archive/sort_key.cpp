#include "archive/sort_key.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace bvx {
namespace {

// What each byte contributes to a key: up to two characters.
struct KeyPart {
  uint8_t length = 0;
  char text[2] = {0, 0};
};

constexpr std::array<KeyPart, 256> MakeKeyParts() {
  std::array<KeyPart, 256> parts{};
  for (int c = 0; c < 256; ++c) {
    if (c >= 'A' && c <= 'Z') parts[c] = {1, {static_cast<char>(c - 'A' + 'a'), 0}};
    else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.') parts[c] = {1, {static_cast<char>(c), 0}};
  }
  for (const int c : {0x84, 0x8E}) parts[c] = {2, {'a', 'e'}};
  for (const int c : {0x94, 0x99}) parts[c] = {2, {'o', 'e'}};
  for (const int c : {0x81, 0x9A}) parts[c] = {2, {'u', 'e'}};
  parts[0xE1] = {2, {'s', 's'}};
  return parts;
}

constexpr std::array<KeyPart, 256> kKeyParts = MakeKeyParts();

}  // namespace

namespace {

// The characters of one text's key, one after another.
class KeyCharacters {
 public:
  KeyCharacters(std::string_view text, size_t maxLength) : text_(text), left_(maxLength) {}
  // The next character, or -1 after the last.
  int Next() {
    while (left_ > 0) {
      if (pending_ < part_.length) {
        --left_;
        return static_cast<uint8_t>(part_.text[pending_++]);
      }
      if (at_ == text_.size() || text_[at_] == 0) return -1;
      part_ = kKeyParts[static_cast<uint8_t>(text_[at_++])];
      pending_ = 0;
    }
    return -1;
  }

 private:
  std::string_view text_;
  size_t left_;
  size_t at_ = 0;
  KeyPart part_;
  uint8_t pending_ = 0;
};

}  // namespace

int CompareSortKeys(std::string_view a, std::string_view b, size_t maxLength) {
  // Where the texts agree byte for byte, so do their keys: that stretch
  // (neighbours in an order file share most of it) is only measured.
  const size_t common = std::min(a.size(), b.size());
  size_t at = 0;
  while (at < common && a[at] == b[at] && a[at] != 0) ++at;
  if (at < common && a[at] == 0 && b[at] == 0) return 0;
  size_t length = 0;
  for (size_t i = 0; i < at; ++i) length += kKeyParts[static_cast<uint8_t>(a[i])].length;
  if (length >= maxLength) return 0;
  KeyCharacters x(a.substr(at), maxLength - length), y(b.substr(at), maxLength - length);
  for (;;) {
    const int cx = x.Next(), cy = y.Next();
    if (cx != cy) return cx < cy ? -1 : 1;  // an end (-1) sorts first
    if (cx < 0) return 0;
  }
}

std::string SortKey(std::string_view text, size_t maxLength) {
  // Room for the key's first maxLength characters and the second one of
  // a pair that crosses that bound; the rest of the text cannot change them.
  std::string key(std::min(2 * text.size(), maxLength + 1), '\0');
  size_t length = 0;
  for (const char ch : text) {
    if (ch == 0 || length >= maxLength) break;
    const KeyPart& part = kKeyParts[static_cast<uint8_t>(ch)];
    for (uint8_t k = 0; k < part.length; ++k) key[length++] = part.text[k];
  }
  key.resize(std::min(length, maxLength));
  return key;
}

}  // namespace bvx

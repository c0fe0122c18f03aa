/*
 * Builds a printer driver whose control sequences and replaced characters come out as readable
 * markers, so tests can compare output as text. The constructor fills the bytes of the file layout
 * first and decodes the driver's tables from them, so the driver in memory and the written file
 * agree. Paper applies the same character list to a plain text.
 */
#include "support/marker_driver.h"

#include <fstream>

namespace bvx::test {
namespace {

void PutI16(std::vector<uint8_t>& bytes, size_t at, int value) {
  bytes[at] = static_cast<uint8_t>(value & 0xFF);
  bytes[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// An entry is a length byte, a zero byte and the text, so a text may have at most 255 bytes. "<J>"
// lands at offset 2 and the next entry at 2 + 2 + 3 = 7.
int Add(std::vector<uint8_t>& area, std::string_view bytes) {
  const int offset = static_cast<int>(area.size());
  area.push_back(static_cast<uint8_t>(bytes.size()));
  area.push_back(0);
  area.insert(area.end(), bytes.begin(), bytes.end());
  return offset;
}

struct CharacterMarker {
  uint8_t character;
  std::string_view sent;
};
constexpr CharacterMarker kCharacters[] = {{0x84, "{ae}"}, {0xE1, "{ss}"}, {0x0D, "<CR>"}, {'~', ""}};

}  // namespace

MarkerDriver::MarkerDriver(int lineWidth, int pageLength, int port) : area_{0, 0}, fixed_(534, 0) {
  const std::string_view controls[] = {"<J>", "</J>", "<P>", "<L>\n", "<E>", "</E>", "<M>", "</M>"};
  for (int k = 0; k < 8; ++k) PutI16(fixed_, 2 * static_cast<size_t>(k), Add(area_, controls[k]));
  fixed_[19] = static_cast<uint8_t>(lineWidth);
  fixed_[20] = static_cast<uint8_t>(port);
  fixed_[21] = static_cast<uint8_t>(pageLength);
  // Characters not listed keep offset 0, while '~' gets an empty entry at an offset of its own.
  for (const CharacterMarker& c : kCharacters) PutI16(fixed_, 22 + 2 * size_t{c.character}, Add(area_, c.sent));
  // Only eight sequences are set, so the ninth entry reads as 0.
  for (int k = 0; k < 9; ++k) driver_.controlTable[k] = static_cast<int16_t>(fixed_[2 * k] | fixed_[2 * k + 1] << 8);
  driver_.lineWidth = fixed_[19];
  driver_.port = fixed_[20];
  driver_.pageLength = fixed_[21];
  for (int c = 0; c < 256; ++c)
    driver_.characterTable[c] = static_cast<int16_t>(fixed_[22 + 2 * c] | fixed_[23 + 2 * c] << 8);
  // Taken after the last Add, which can move the area's storage.
  driver_.sequences = std::span<const uint8_t>(area_.data(), area_.size());
}

std::vector<uint8_t> MarkerDriver::FileBytes() const {
  std::vector<uint8_t> file(2, 0);
  file.reserve(2 + fixed_.size() + area_.size());  // GCC 12 takes the growing appends for overruns
  PutI16(file, 0, static_cast<int>(area_.size()));
  file.insert(file.end(), fixed_.begin(), fixed_.end());
  file.insert(file.end(), area_.begin(), area_.end());
  return file;
}

void MarkerDriver::WriteFile(const std::string& path) const {
  const std::vector<uint8_t> bytes = FileBytes();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

std::string Paper(std::string_view text) {
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<uint8_t>(ch);
    // An empty marker still counts as mapped: "a~b" gives "ab".
    bool mapped = false;
    for (const CharacterMarker& m : kCharacters)
      if (m.character == c) {
        out += m.sent;
        mapped = true;
      }
    if (!mapped) out.push_back(ch);
  }
  return out;
}

}  // namespace bvx::test

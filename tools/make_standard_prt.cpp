// Writes the demo printer description: LPT1, 80 characters a line, 66 lines
// a page, line end LF and page feed FF, and every code page 437 character
// from 80h up sent as its UTF-8 bytes, so that printing to a text pipe such
// as "|lp" gives readable pages.
// Usage: make_standard_prt OUTPUT_FILE
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace {

void PutI16(std::vector<uint8_t>& out, size_t at, int value) {
  out[at] = static_cast<uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// Appends one sequence (length word and bytes) and returns its offset.
int AddSequence(std::vector<uint8_t>& area, const std::string& bytes) {
  const int offset = static_cast<int>(area.size());
  area.push_back(static_cast<uint8_t>(bytes.size() & 0xFF));
  area.push_back(static_cast<uint8_t>(bytes.size() >> 8));
  area.insert(area.end(), bytes.begin(), bytes.end());
  return offset;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FILE\n", argv[0]);
    return 2;
  }
  // Offset 0 means "the character itself" and "nothing", so the area starts
  // with an empty sequence that no entry uses.
  std::vector<uint8_t> area;
  AddSequence(area, "");
  std::vector<uint8_t> fixed(534, 0);
  PutI16(fixed, 2 * 2, AddSequence(area, "\f"));  // PageFeed
  PutI16(fixed, 2 * 3, AddSequence(area, "\n"));  // LineEnd
  fixed[19] = 80;                                 // line width
  fixed[20] = 0;                                  // LPT1
  fixed[21] = 66;                                 // page length
  for (int c = 0x80; c <= 0xFF; ++c) {
    std::string utf8;
    bvx::platform::AppendUtf8(utf8, bvx::platform::Cp437ToUnicode(static_cast<uint8_t>(c)));
    PutI16(fixed, 22 + 2 * c, AddSequence(area, utf8));
  }
  std::vector<uint8_t> file(2, 0);
  PutI16(file, 0, static_cast<int>(area.size()));
  file.insert(file.end(), fixed.begin(), fixed.end());
  file.insert(file.end(), area.begin(), area.end());

  FILE* out = std::fopen(argv[1], "wb");
  if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}

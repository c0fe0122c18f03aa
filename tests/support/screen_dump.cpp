/*
 * Turns the text of a dump file into screens and event lines in a single pass. Rows are decoded to
 * one code point per cell, so that a column number is an index, and are encoded again as UTF-8
 * only when a test asks for text.
 */
#include "support/screen_dump.h"

#include <sstream>

#include "platform/cp437.h"

namespace bvx::test {
namespace {

std::u32string DecodeUtf8(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte tells how many bytes follow: 0xC3 has the pattern 110xxxxx, so one does, and
    // C3 A4 becomes 3 << 6 | 0x24 = 0xE4.
    int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : 3;
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k <= extra && i + k < s.size(); ++k) cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out += cp;
    i += 1 + extra;
  }
  return out;
}

}  // namespace

std::string ScreenDump::Text(int row, int column, int length) const {
  std::string out;
  if (row < 0 || row >= static_cast<int>(rows.size())) return out;
  for (int c = column; c < column + length && c < static_cast<int>(rows[row].size()); ++c)
    platform::AppendUtf8(out, rows[row][c]);
  return out;
}

int ScreenDump::Attribute(int row, int column) const {
  if (row < 0 || row >= static_cast<int>(attributes.size())) return -1;
  // Two hex digits stand for each cell, so column 3 reads digits 6 and 7, and "1F" gives 31. The
  // column must be within 0..79.
  return std::stoi(attributes[row].substr(column * 2, 2), nullptr, 16);
}

DumpFile ParseDumps(const std::string& text) {
  DumpFile file;
  std::istringstream in(text);
  std::string line;
  std::vector<std::string> pending;
  while (std::getline(in, line)) {
    if (line.rfind("=== screen ", 0) == 0) {
      ScreenDump dump;
      dump.header = line;
      for (int r = 0; r < 25 && std::getline(in, line); ++r) dump.rows.push_back(DecodeUtf8(line));
      // Attribute rows follow when the next line is 160 hex digits.
      std::streampos mark = in.tellg();
      // This loop may swallow one line that is no attribute row, perhaps the next header; mark
      // stays behind the last accepted row.
      while (std::getline(in, line) && line.size() == 160 && line.find_first_not_of("0123456789ABCDEF") == std::string::npos) {
        dump.attributes.push_back(line);
        mark = in.tellg();
        if (dump.attributes.size() == 25) break;
      }
      if (dump.attributes.size() != 25) {
        dump.attributes.clear();
        // Reading past the end sets failbit, and seekg does nothing until that is cleared.
        in.clear();
        in.seekg(mark);
      }
      file.screens.push_back(std::move(dump));
    } else if (line.rfind("=== ", 0) == 0) {
      file.events.push_back(line);
    }
  }
  return file;
}

}  // namespace bvx::test

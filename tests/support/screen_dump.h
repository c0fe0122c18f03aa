// Reads the dump file of the scripted console back into screens, so that
// scenario tests can assert single rows, cells and attributes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bvx::test {

struct ScreenDump {
  std::string header;               // "=== screen N cursor R,C shown|hidden"
  std::vector<std::u32string> rows;  // 25 rows of 80 characters
  std::vector<std::string> attributes;  // 25 rows of 160 hex digits, or empty

  // Characters row, column .. column + length - 1, as UTF-8.
  std::string Text(int row, int column, int length) const;
  std::string Row(int row) const { return Text(row, 0, 80); }
  // The attribute byte of a cell; -1 when the dump has no attributes.
  int Attribute(int row, int column) const;
};

struct DumpFile {
  std::vector<ScreenDump> screens;
  std::vector<std::string> events;  // every "=== tone ..." and "=== end ..." line, in order
};

DumpFile ParseDumps(const std::string& text);

}  // namespace bvx::test

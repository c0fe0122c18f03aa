/*
 * Turns the text of an already open file into short lines and shows them in a box centred on the
 * 25 by 80 screen. The reader limits the number and length of the lines, and the box applies the
 * same two limits again, so it fits the screen whatever lines it is given.
 */
#include "search/notice_box.h"

#include <algorithm>

#include "query/query_screen.h"
#include "screen/box_drawing.h"
#include "screen/frame.h"

namespace bvx {

std::vector<std::string> ReadNoticeLines(Dos& dos, int handle) {
  std::vector<std::string> lines;
  // Lives outside the read loop, so a line split between two reads of 512 bytes is joined again.
  std::string line;
  char buffer[512];
  while (lines.size() < kNoticeMaxLines) {
    const int32_t got = dos.Read(handle, buffer, sizeof buffer);
    if (got <= 0) break;
    for (int32_t i = 0; i < got && lines.size() < kNoticeMaxLines; ++i) {
      const auto c = static_cast<uint8_t>(buffer[i]);
      if (c == '\n') {
        lines.push_back(line);
        line.clear();
      } else if (c >= 32 && line.size() < kNoticeMaxColumns) {
        line.push_back(static_cast<char>(c));
      }
    }
  }
  return lines;
}

void ShowNoticeBox(Screen& screen, const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  const int n = static_cast<int>(std::min(lines.size(), kNoticeMaxLines));
  size_t longest = 0;
  for (int i = 0; i < n; ++i) longest = std::max(longest, lines[static_cast<size_t>(i)].size());
  const int width = static_cast<int>(std::min(longest, kNoticeMaxColumns)) + 2;
  const int first = (25 - n) / 2;
  // With 23 lines of 77 characters, first is 1 and left is 0, so the frame runs from row 0 to 24
  // and from column 0 to 79.
  const int left = (80 - width) / 2;
  const uint8_t attribute = screen.Colours().input;
  screen.SaveScreen();
  DrawBox(screen, first - 1, left, first + n, left + width, attribute);
  for (int i = 0; i < n; ++i) {
    const std::string_view line = std::string_view(lines[static_cast<size_t>(i)]).substr(0, kNoticeMaxColumns);
    const int row = first + i;
    if (!line.empty() && static_cast<uint8_t>(line[0]) == box::kRule) {
      screen.FillCells(row, left + 1, box::kRule, attribute, width - 1);
    } else if (!line.empty() && line[0] == '>') {
      // k still counts the '>': in a width of 22, ">AB" gives k = 3 and its text starts at left +
      // 11.
      const int k = static_cast<int>(line.size());
      screen.PutText(row, left + (width - k + 1) / 2 + 1, line.substr(1), attribute);
    } else {
      screen.PutText(row, left + 1, line, attribute);
    }
  }
  Click(screen);
  screen.ReadKey();
  screen.RestoreScreen();
}

}  // namespace bvx

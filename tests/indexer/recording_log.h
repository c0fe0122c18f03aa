// An IndexLog that keeps what the indexing steps show, line by line, for
// tests that check the log texts.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "indexer/index_log.h"

namespace bvx::test {

class RecordingLog : public IndexLog {
 public:
  void Text(std::string_view text, LogMode mode) override {
    current += text;
    if (mode == LogMode::kEndLine) {
      lines.push_back(current);
      current.clear();
    }
  }
  // Into the three cells that end just before the closing " %", as the
  // log area shows it.
  void Percent(int value) override {
    percents.push_back(value);
    if (current.size() >= 5 && current.back() == '%') {
      char number[8];
      std::snprintf(number, sizeof number, "%3d", value);
      current.replace(current.size() - 5, 3, number);
    }
  }

  bool Contains(const std::string& text) const {
    for (const std::string& line : lines)
      if (line.find(text) != std::string::npos) return true;
    return current.find(text) != std::string::npos;
  }

  std::vector<std::string> lines;
  std::string current;
  std::vector<int> percents;
};

}  // namespace bvx::test

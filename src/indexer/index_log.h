// How the indexing steps report progress without knowing the screen: the
// caller (add texts) passes an IndexLog that writes into the log area.
// Texts are code page 437. A progress text ends in "...      %"; Percent()
// then shows the number in its field, and the step shows 100 at its end.
#pragma once

#include <string_view>

namespace bvx {

enum class LogMode {
  kContinue,   // stay on the line after the text
  kEndLine,    // the next text starts a new line
  kOverwrite,  // the next text overwrites this one
};

class IndexLog {
 public:
  virtual ~IndexLog() = default;
  virtual void Text(std::string_view text, LogMode mode) = 0;
  // The number of the progress field of the last progress text.
  virtual void Percent(int value) = 0;

  void Continue(std::string_view text) { Text(text, LogMode::kContinue); }
  void EndLine(std::string_view text = {}) { Text(text, LogMode::kEndLine); }
};

// For callers that show nothing (tools, benchmarks).
class SilentLog : public IndexLog {
 public:
  void Text(std::string_view, LogMode) override {}
  void Percent(int) override {}
};

}  // namespace bvx

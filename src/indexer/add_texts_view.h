// What an adding run shows and asks, without knowing the screen: the log
// area (through IndexLog), the run's own screen, the duplicate question and
// the final hint. The main menu passes the screen's implementation. Texts
// are code page 437.
#pragma once

#include <cstdint>
#include <string_view>

#include "indexer/index_log.h"

namespace bvx {

class AddTextsView : public IndexLog {
 public:
  // The run's screen: the frame, `title` and "Aktuelle Datei: " with the
  // database's file name; the log starts at its first row.
  virtual void ShowRunScreen(std::string_view title, std::string_view databaseFile) = 0;
  // True when the current log line holds no text yet.
  virtual bool AtLineStart() const = 0;
  // Shows what was written so far (the run calls it often; the view decides
  // how often it really draws).
  virtual void Refresh() = 0;
  // Writes `question` over the current log line, sounds the attention tone,
  // puts the cursor after it and waits for one key; its character code.
  virtual uint8_t Ask(std::string_view question) = 0;
  virtual void ErrorTone() = 0;
  // `hint` on the hint line, then waits for one key.
  virtual void Finish(std::string_view hint) = 0;
  // The run takes up the next listed file (for a view that counts them).
  virtual void DocumentStarted() {}
};

// For callers that show nothing (tools, tests): every duplicate question
// is answered `answer`.
class SilentAddTextsView : public AddTextsView {
 public:
  explicit SilentAddTextsView(uint8_t answer = 'n') : answer_(answer) {}
  void Text(std::string_view text, LogMode mode) override {
    if (mode == LogMode::kEndLine) atLineStart_ = true;
    else if (mode == LogMode::kContinue && !text.empty()) atLineStart_ = false;
  }
  void Percent(int) override {}
  void ShowRunScreen(std::string_view, std::string_view) override {}
  bool AtLineStart() const override { return atLineStart_; }
  void Refresh() override {}
  uint8_t Ask(std::string_view) override { return answer_; }
  void ErrorTone() override {}
  void Finish(std::string_view) override {}

 private:
  uint8_t answer_;
  bool atLineStart_ = true;
};

}  // namespace bvx

// What "belvox add" shows of an adding run, on standard error: the lines
// of the run's log as the screen's log area would hold them (one line per
// file, the duplicates and every message, the index steps with their
// percentage); on a terminal a progress bar under them that redraws
// itself. The duplicate question is answered without asking.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "indexer/add_texts_view.h"

namespace bvx::cli {

// Where the lines go; a test collects them.
class ProgressOutput {
 public:
  virtual ~ProgressOutput() = default;
  // Writes `cp437Text` as it stands (line feeds and carriage returns included).
  virtual void Write(std::string_view cp437Text) = 0;
};

// Standard error.
class ErrorStreamOutput final : public ProgressOutput {
 public:
  void Write(std::string_view cp437Text) override;
};

class AddProgress final : public AddTextsView {
 public:
  // `files`: how many files the run reads (for the bar). `bar`: redraw a
  // bar line (standard error is a terminal). `addDuplicates`: the answer
  // to the duplicate question is "j".
  AddProgress(ProgressOutput& output, uint32_t files, bool bar, bool addDuplicates)
      : output_(output), files_(files), bar_(bar), answer_(addDuplicates ? 'j' : 'n') {}

  void Text(std::string_view text, LogMode mode) override;
  void Percent(int value) override;
  void ShowRunScreen(std::string_view, std::string_view) override {}
  bool AtLineStart() const override { return column_ == 0; }
  void Refresh() override;
  uint8_t Ask(std::string_view question) override;
  void ErrorTone() override {}
  void Finish(std::string_view hint) override { finalHint_ = std::string(hint); }
  void DocumentStarted() override { ++started_; }

  // The run's final hint without its "Taste drücken ...".
  std::string FinalHint() const;
  // Removes the bar line, so that what follows starts on a clean line.
  void Close();

 private:
  // Writes `text` into the current row at the current column, as the log
  // area does.
  void Put(std::string_view text);
  void EndRow();
  void DrawBar(bool now);
  std::string BarLine() const;

  ProgressOutput& output_;
  uint32_t files_;
  bool bar_;
  uint8_t answer_;
  std::string row_;  // the log row being written
  size_t column_ = 0;
  int percent_ = -1;  // of the index step under way, -1 while documents are read
  uint32_t started_ = 0;
  size_t barWidth_ = 0;  // of the bar line on the terminal, 0 when none is shown
  std::chrono::steady_clock::time_point lastDrawn_{};
  std::string finalHint_;
};

}  // namespace bvx::cli

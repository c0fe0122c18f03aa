/*
 * Rebuilds log rows from the run's text calls and writes each one out when it ends. Texts go into
 * row_ at column_, and EndRow prints the row over the bar and then draws a new bar beneath it.
 * BarLine composes the bar from the file or percent count plus the unfinished row, and barWidth_
 * remembers how much of the terminal line has to be blanked later.
 */
#include "cli/add_progress.h"

#include <algorithm>
#include <cstdio>

#include "platform/cp437.h"
#include "platform/standard_streams.h"

namespace bvx::cli {
namespace {

constexpr size_t kBarCells = 20;
constexpr size_t kBarLineWidth = 79;  // what an 80-column terminal shows without wrapping
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

void ErrorStreamOutput::Write(std::string_view cp437Text) {
  // The carriage returns are the bar's own; the text between them is
  // written as text.
  for (size_t start = 0; start < cp437Text.size();) {
    // Without a further carriage return the find result is npos, which min turns into the end of
    // the text; start then passes the end and the loop stops.
    const size_t cr = std::min(cp437Text.find('\r', start), cp437Text.size());
    platform::PrintErrorText(cp437Text.substr(start, cr - start));
    if (cr < cp437Text.size()) platform::WriteStandardError("\r");
    start = cr + 1;
  }
}

void AddProgress::Put(std::string_view text) {
  // The row grows but does not shrink here: "xy" put over "abcdef" at column 0 leaves "xycdef".
  if (row_.size() < column_ + text.size()) row_.resize(column_ + text.size(), ' ');
  row_.replace(column_, text.size(), text);
}

void AddProgress::Text(std::string_view text, LogMode mode) {
  Put(text);
  // After kOverwrite the column stays, so the next text lands on top of this one.
  switch (mode) {
    case LogMode::kContinue: column_ += text.size(); break;
    case LogMode::kOverwrite: break;
    case LogMode::kEndLine: EndRow(); return;
  }
  // A progress text ("...      %") starts an index step.
  if (!text.empty() && text.back() == '%') percent_ = 0;
  DrawBar(false);
}

void AddProgress::Percent(int value) {
  // The number stands in the field before the "%", as on the screen.
  char digits[8];
  std::snprintf(digits, sizeof digits, "%3d", value);
  // With the column at 20 behind the "%" in 19, the digits fill 15 to 17 and 18 stays blank. A row
  // shorter than five columns has no such field, and the subtraction would wrap.
  if (column_ >= 5) {
    const size_t saved = column_;
    column_ -= 5;
    Put(digits);
    column_ = saved;
  }
  percent_ = value;
  DrawBar(false);
}

void AddProgress::Refresh() { DrawBar(false); }

uint8_t AddProgress::Ask(std::string_view question) {
  // The column does not move, so the next text replaces the question in the row.
  Put(question);
  return answer_;
}

std::string AddProgress::FinalHint() const {
  const size_t cut = finalHint_.find(" Taste ");
  return cut == std::string::npos ? finalHint_ : finalHint_.substr(0, cut);
}

void AddProgress::EndRow() {
  std::string line = Trimmed(row_);
  row_.clear();
  column_ = 0;
  // Padding to the old bar's width wipes its remains when the log line is shorter.
  if (bar_ && barWidth_ > line.size()) line.resize(barWidth_, ' ');  // over the bar line
  output_.Write((bar_ && barWidth_ > 0 ? "\r" : "") + line + "\n");
  barWidth_ = 0;
  // The line feed left the bar's line, so the redraw must not wait for the interval.
  DrawBar(true);
}

std::string AddProgress::BarLine() const {
  // Nothing sets percent_ back to -1, so once an index step has begun the bar stays with
  // percentages.
  const bool steps = percent_ >= 0;
  const uint32_t done = steps ? static_cast<uint32_t>(std::clamp(percent_, 0, 100)) : std::min(started_, files_);
  const uint32_t whole = steps ? 100 : std::max<uint32_t>(files_, 1);
  // Integer division rounds down: 3 of 7 files fill 20 * 3 / 7 = 8 cells. The minimum of 1 for
  // whole avoids dividing by zero when there are no files.
  const size_t cells = kBarCells * done / whole;
  std::string line = "[" + std::string(cells, '\xDB') + std::string(kBarCells - cells, '\xB0') + "] ";
  line += steps ? std::to_string(done) + " %  " : std::to_string(done) + "/" + std::to_string(files_) + "  ";
  line += Trimmed(row_);
  if (line.size() > kBarLineWidth) line.resize(kBarLineWidth);
  return line;
}

void AddProgress::DrawBar(bool now) {
  if (!bar_) return;
  const auto time = std::chrono::steady_clock::now();
  if (!now && time - lastDrawn_ < kRedrawInterval) return;
  lastDrawn_ = time;
  std::string line = BarLine();
  // The width is taken before padding, because the added blanks need no erasing next time.
  const size_t width = line.size();
  if (barWidth_ > width) line.resize(barWidth_, ' ');  // no rest of a longer bar stays behind
  output_.Write("\r" + line);
  barWidth_ = width;
}

void AddProgress::Close() {
  if (!bar_ || barWidth_ == 0) return;
  output_.Write("\r" + std::string(barWidth_, ' ') + "\r");
  barWidth_ = 0;
}

}  // namespace bvx::cli

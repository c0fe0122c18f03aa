/*
 * Shows an adding run on the screen by answering the calls AddTexts makes on its view. RunAddTexts
 * builds the view on the caller's screen and passes it to AddTexts, so the view lives exactly as
 * long as the run. Texts go to the log, and the paced flush decides when they become visible.
 */
#include "maintenance/add_texts_screen.h"

#include "screen/frame.h"

namespace bvx {

void AddTextsScreen::Text(std::string_view text, LogMode mode) {
  const int m = mode == LogMode::kContinue ? kLogContinue : mode == LogMode::kEndLine ? kLogEndLine : kLogOverwrite;
  LogLine(screen_, text, m);
  // A run writes a text after every line of a document: the clock is asked
  // after every sixteenth.
  if (++texts_ % 16 == 0) Refresh();
}

void AddTextsScreen::Percent(int value) {
  LogPercent(screen_, value);
  Refresh();
}

void AddTextsScreen::ShowRunScreen(std::string_view title, std::string_view databaseFile) {
  DrawMainFrame(screen_);
  ShowTitle(screen_, title);
  screen_.PutText(2, 49, "Aktuelle Datei: ", screen_.Colours().normal);
  screen_.PutText(2, 65, databaseFile, screen_.Colours().normal);
  StartLog(screen_);
  screen_.Flush();
}

bool AddTextsScreen::AtLineStart() const { return screen_.Log().column == 2; }

void AddTextsScreen::Refresh() { flush_(); }

uint8_t AddTextsScreen::Ask(std::string_view question) {
  LogLine(screen_, question, kLogOverwrite);
  screen_.AttentionTone();
  // Places the cursor just behind the question: with the log at column 2, a question of ten
  // characters puts it in column 12. One byte counts as one cell.
  screen_.SetCursor(screen_.Log().row, screen_.Log().column + static_cast<int>(question.size()));
  screen_.ShowCursor();
  const uint8_t answer = static_cast<uint8_t>(screen_.ReadKeyIntoLast() & 0xFF);
  screen_.HideCursor();
  return answer;
}

void AddTextsScreen::Finish(std::string_view hint) {
  ShowHint(screen_, hint, screen_.Colours().hint);
  screen_.ReadKeyIntoLast();
}

AddTextsResult RunAddTexts(Screen& screen, System& system, const AddTextsRequest& request) {
  AddTextsScreen view(screen);
  return AddTexts(system, view, request);
}

}  // namespace bvx

// The adding run on the screen: the log area, the run's title screen, the
// duplicate question and the final hint, drawn with the frame widgets.
#pragma once

#include "dos/system.h"
#include "indexer/add_texts.h"
#include "indexer/add_texts_view.h"
#include "screen/paced_flush.h"
#include "screen/screen.h"

namespace bvx {

class AddTextsScreen : public AddTextsView {
 public:
  explicit AddTextsScreen(Screen& screen) : screen_(screen), flush_(screen) {}

  void Text(std::string_view text, LogMode mode) override;
  void Percent(int value) override;
  void ShowRunScreen(std::string_view title, std::string_view databaseFile) override;
  bool AtLineStart() const override;
  void Refresh() override;
  uint8_t Ask(std::string_view question) override;
  void ErrorTone() override { screen_.ErrorTone(); }
  void Finish(std::string_view hint) override;

 private:
  Screen& screen_;
  PacedFlush flush_;
  uint32_t texts_ = 0;
};

// The main-menu function: one adding run shown on `screen`.
AddTextsResult RunAddTexts(Screen& screen, System& system, const AddTextsRequest& request);

}  // namespace bvx

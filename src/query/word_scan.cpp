#include "query/word_scan.h"

#include <cstdio>

#include "platform/bios_keys.h"
#include "query/query_screen.h"

namespace bvx {
namespace {

// Byte offsets (row * 160 + column * 2) of the last digit of the two
// counters that the scan counts up in place.
constexpr int kScannedDigitOffset = kCounterRow * 160 + 65 * 2;
constexpr int kFoundDigitOffset = kMessageRow * 160 + 35 * 2;

void ShowScanScreen(QueryState& state, const WordScanTerm& term) {
  Screen& screen = state.screen;
  const ColourScheme& c = screen.Colours();
  screen.FillCells(kInputRow, kInputColumn, ' ', c.normal, kQueryInputWidth);
  if (term.phonetic) {
    screen.PutText(kInputRow, 13, "Phonetische Suche nach:", c.hint);
    screen.PutText(kInputRow, 37, term.typed, c.hint);
  } else {
    screen.PutText(kInputRow, 13, "Suchbegriff ist:", c.hint);
    screen.PutText(kInputRow, 30, term.mask.shown, c.hint);
  }
  ShowMessage(screen, "Gefundene Worte:      0", c.normal);
  char total[16];
  std::snprintf(total, sizeof total, "%6ld", static_cast<long>(state.wordCount));
  screen.PutText(kCounterRow, 58, "       0 / ", c.help);
  screen.PutText(kCounterRow, 69, total, c.help);
  screen.PutCell(kCounterRow, 75, ' ', c.help);
  ClearListArea(screen);
}

// The position after a jump, right-aligned on the scanned-words counter.
void ShowScanPosition(Screen& screen, uint32_t position) {
  char text[16];
  std::snprintf(text, sizeof text, "%6ld", static_cast<long>(position));
  screen.PutText(kCounterRow, 60, text, screen.Colours().help);
}

// The scan's counters and first rows on the query screen; a key typed
// while it runs is read, and ESC stops it.
class ScreenProgress final : public ScanProgress {
 public:
  ScreenProgress(Screen& screen, const WordScanTerm& term) : screen_(screen), marking_(MarkingOf(term, true)) {}

  bool Cancelled() override { return screen_.KeyAvailable() && key::Char(screen_.ReadKey()) == 0x1B; }
  void Scanned() override { screen_.IncrementCounter(kScannedDigitOffset); }
  void JumpedTo(uint32_t position) override { ShowScanPosition(screen_, position); }
  void Found(int32_t count, std::string_view word, const FoundWordEntry& entry) override {
    if (count <= kListRows) DrawWordRow(screen_, count - 1, word, entry, marking_);
    screen_.IncrementCounter(kFoundDigitOffset);
  }

 private:
  Screen& screen_;
  WordMarking marking_;
};

}  // namespace

WordMarking MarkingOf(const WordScanTerm& term, bool on) {
  WordMarking marking;
  marking.on = on;
  marking.wholeWord = term.phonetic;
  marking.length = static_cast<int>(term.mask.text.size());
  return marking;
}

ScanOutcome ScanWords(QueryState& state, const WordScanTerm& term, WordRecordReader& reader) {
  ShowScanScreen(state, term);
  ScreenProgress progress(state.screen, term);
  return ScanWordIndex(term, state.prefixTable, state.wordCount, state.areas, reader, progress, state.foundWordCount);
}

}  // namespace bvx

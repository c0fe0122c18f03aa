#include "query/word_scan.h"

#include <cstdio>

#include "platform/bios_keys.h"
#include "platform/cp437.h"
#include "query/phonetic.h"
#include "query/query_screen.h"

namespace bvx {
namespace {

// Byte offsets (row * 160 + column * 2) of the last digit of the two
// counters that the scan counts up in place.
constexpr int kScannedDigitOffset = kCounterRow * 160 + 65 * 2;
constexpr int kFoundDigitOffset = kMessageRow * 160 + 35 * 2;

bool Matches(const std::string& mask, std::string_view word, size_t at) {
  for (size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] != ' ' && mask[i] != word[at + i]) return false;
  }
  return true;
}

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

}  // namespace

WordMarking WordScanTerm::Marking(bool on) const {
  WordMarking marking;
  marking.on = on;
  marking.wholeWord = phonetic;
  marking.length = static_cast<int>(mask.text.size());
  return marking;
}

bool MatchesMask(const WordMask& mask, std::string_view word, uint8_t& column) {
  const size_t l = mask.text.size();
  const size_t length = word.size();
  column = 0;
  switch (mask.kind) {
    case MaskKind::kPrefix: return length >= l && Matches(mask.text, word, 0);
    case MaskKind::kSuffix:
      if (length < l || !Matches(mask.text, word, length - l)) return false;
      column = static_cast<uint8_t>(length - l);
      return true;
    case MaskKind::kContains:
      for (size_t p = 0; p + l <= length; ++p) {
        if (Matches(mask.text, word, p)) {
          column = static_cast<uint8_t>(p);
          return true;
        }
      }
      return false;
    case MaskKind::kAnyOfLength: return length == l;
    case MaskKind::kPatternOfLength: return length == l && Matches(mask.text, word, 0);
  }
  return false;
}

ScanRange ScanRangeOf(const WordScanTerm& term, const PrefixTable& table) {
  ScanRange range;
  if (term.phonetic) {
    // The first character enters the code unchanged: only words with the
    // same first character can sound alike (and, for a term with digits,
    // the words that begin with a digit).
    range.stopAbove = true;
    range.stopCharacter = term.term.code.empty() ? 0 : static_cast<uint8_t>(term.term.code[0]);
    if (term.term.hadDigits) {
      range.digitsFirst = true;
      return range;
    }
    // Without a block of that character the scan reads from the first
    // word up to the place where the block would be; the words that begin
    // with a digit on the way can still sound alike.
    range.start = table.BlockStartOfLetter(range.stopCharacter);
    return range;
  }
  const WordMask& mask = term.mask;
  const bool fixedFirst = !mask.text.empty() && mask.text[0] != ' ' &&
                          (mask.kind == MaskKind::kPrefix || mask.kind == MaskKind::kAnyOfLength ||
                           mask.kind == MaskKind::kPatternOfLength);
  if (!fixedFirst) return range;
  const int32_t entry = table.FindEntry(mask.text);
  if (entry < 0) {
    range.empty = true;
    return range;
  }
  range.start = table.BlockStart(entry);
  range.stopAbove = true;
  range.stopCharacter = static_cast<uint8_t>(mask.text[0]);
  return range;
}

ScanOutcome ScanWords(QueryState& state, const WordScanTerm& term, WordRecordReader& reader) {
  Screen& screen = state.screen;
  state.foundWordCount = 0;
  ShowScanScreen(state, term);
  const ScanRange range = ScanRangeOf(term, state.prefixTable);
  if (range.empty) return ScanOutcome::kDone;

  FoundWords found = FoundWordsOf(state);
  const WordMarking marking = term.Marking(true);
  const uint32_t total = state.wordCount;
  bool jumpPending = range.digitsFirst;
  CurrentWord word;
  for (uint32_t n = range.start; n < total;) {
    if (screen.KeyAvailable() && key::Char(screen.ReadKey()) == 0x1B) return ScanOutcome::kCancelled;
    screen.IncrementCounter(kScannedDigitOffset);
    if (!reader.ReadWordRecord(n, word) || word.text.empty()) return ScanOutcome::kIndexDamaged;
    const auto first = static_cast<uint8_t>(word.text[0]);

    if (jumpPending && first > '9') {
      // The words that begin with a digit are done; go on at the block of
      // the code's first character. When that block lies behind, its words
      // were all read already (a code beginning with a character below
      // "9"): the scan is complete.
      jumpPending = false;
      const int32_t entry = state.prefixTable.FindLetterEntry(range.stopCharacter);
      if (entry < 0) break;
      const uint32_t target = state.prefixTable.BlockStart(entry);
      if (target < n) break;
      if (target > n) {
        n = target;
        ShowScanPosition(screen, n);
        continue;
      }
    }

    FoundWordEntry entry{n, word.referenceCount, 0};
    bool matched = false;
    if (term.phonetic) {
      if (!jumpPending && range.stopAbove && first > range.stopCharacter) break;
      matched = SoundsLike(term.term.code, word.text, term.term.method, term.term.prefix);
    } else {
      matched = MatchesMask(term.mask, word.text, entry.column);
      if (!matched && range.stopAbove && first > range.stopCharacter) break;
    }
    ++n;
    if (!matched) continue;

    found.Set(state.foundWordCount, entry);
    ++state.foundWordCount;
    if (state.foundWordCount <= kListRows) DrawWordRow(screen, state.foundWordCount - 1, word.text, entry, marking);
    screen.IncrementCounter(kFoundDigitOffset);
    if (int64_t{kFoundWordEntrySize} * state.foundWordCount >= state.areas.limitB) return ScanOutcome::kFull;
  }
  return ScanOutcome::kDone;
}

}  // namespace bvx

#include "query/word_index_scan.h"

#include "query/phonetic.h"

namespace bvx {
namespace {

bool Matches(const std::string& mask, std::string_view word, size_t at) {
  for (size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] != ' ' && mask[i] != word[at + i]) return false;
  }
  return true;
}

}  // namespace

std::string PrepareWordScanTerm(std::string_view input, int maxWordLength, WordScanTerm& term) {
  term = WordScanTerm{};
  term.typed = std::string(input);
  if (ClassifyInput(input) == InputKind::kPhoneticTerm) {
    term.phonetic = true;
    return PreparePhoneticTerm(input, term.term);
  }
  return PrepareMask(input, maxWordLength, term.mask);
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

ScanOutcome ScanWordIndex(const WordScanTerm& term, const PrefixTable& table, uint32_t wordCount,
                          const QueryWorkAreas& areas, WordRecordReader& reader, ScanProgress& progress,
                          int32_t& found) {
  found = 0;
  const ScanRange range = ScanRangeOf(term, table);
  if (range.empty) return ScanOutcome::kDone;

  FoundWords entries(reinterpret_cast<uint8_t*>(areas.operand));
  bool jumpPending = range.digitsFirst;
  CurrentWord word;
  for (uint32_t n = range.start; n < wordCount;) {
    if (progress.Cancelled()) return ScanOutcome::kCancelled;
    progress.Scanned();
    if (!reader.ReadWordRecord(n, word) || word.text.empty()) return ScanOutcome::kIndexDamaged;
    const auto first = static_cast<uint8_t>(word.text[0]);

    if (jumpPending && first > '9') {
      // The words that begin with a digit are done; go on at the block of
      // the code's first character. When that block lies behind, its words
      // were all read already (a code beginning with a character below
      // "9"): the scan is complete.
      jumpPending = false;
      const int32_t entry = table.FindLetterEntry(range.stopCharacter);
      if (entry < 0) break;
      const uint32_t target = table.BlockStart(entry);
      if (target < n) break;
      if (target > n) {
        n = target;
        progress.JumpedTo(n);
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

    entries.Set(found, entry);
    ++found;
    progress.Found(found, word.text, entry);
    if (int64_t{kFoundWordEntrySize} * found >= areas.limitB) return ScanOutcome::kFull;
  }
  return ScanOutcome::kDone;
}

}  // namespace bvx

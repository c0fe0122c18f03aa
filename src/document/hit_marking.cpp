/*
 * Finds the columns to highlight for a set of search words, including a word divided by a hyphen
 * at a line end. Spans marks whole occurrences and the fragment before the hyphen;
 * ContinuationSpans marks the remainder on the following line. Both use RestAfterFragment and
 * RestColumn, so the two halves are marked under the same conditions. In the whole-word style the
 * words are folded once in the constructor and line characters during comparison.
 */
#include "document/hit_marking.h"

#include <algorithm>

#include "query/word_characters.h"

namespace bvx {
namespace {

// Keeps a blank inside one search word: SplitDocumentSearch splits at real blanks and only then
// turns this character into one.
constexpr uint8_t kShiftSpace = 0xFE;

uint8_t At(std::string_view text, size_t i) { return static_cast<uint8_t>(text[i]); }

}  // namespace

// Empty words are dropped because they would match at every column.
HitMarker::HitMarker(const std::vector<std::string>& words, MarkStyle style) : style_(style) {
  for (const std::string& word : words) {
    if (word.empty()) continue;
    words_.push_back(style == MarkStyle::kWholeWords ? Folded(word) : word);
  }
}

// Only the line's character is folded, so `wordChar` must come from a word the constructor has
// prepared.
bool HitMarker::Same(uint8_t lineChar, uint8_t wordChar) const {
  return (style_ == MarkStyle::kWholeWords ? FoldCharacter(lineChar) : lineChar) == wordChar;
}

// Does not check the line's length: callers make sure that `p` plus the word's size stays within
// it.
bool HitMarker::MatchesAt(std::string_view line, size_t p, std::string_view word) const {
  for (size_t i = 0; i < word.size(); ++i)
    if (!Same(At(line, p + i), static_cast<uint8_t>(word[i]))) return false;
  return true;
}

// Line-end characters are skipped first, so "Dampf-" with CR LF counts. A dash after a blank, or
// alone on the line, is no division.
bool HitMarker::EndsHyphenated(std::string_view line) {
  size_t end = line.size();
  while (end > 0 && At(line, end - 1) < 0x20) --end;
  return end >= 2 && line[end - 1] == '-' && line[end - 2] != ' ';
}

// For "Dampf-" and the word "Dampfschiff" this gives "schiff", with `fragmentStart` 0 and `dash`
// 5. The result is a view into `word`; when it is empty, the two positions are not to be used.
std::string_view HitMarker::RestAfterFragment(std::string_view line, std::string_view word,
                                              size_t& fragmentStart, size_t& dash) const {
  if (!EndsHyphenated(line)) return {};
  dash = line.size();
  while (At(line, dash - 1) < 0x20) --dash;
  --dash;
  const size_t blank = line.rfind(' ', dash - 1);
  fragmentStart = blank == std::string_view::npos ? 0 : blank + 1;
  const size_t length = dash - fragmentStart;
  // A fragment as long as the word leaves nothing to continue.
  if (length == 0 || length >= word.size() || !MatchesAt(line, fragmentStart, word.substr(0, length))) return {};
  return word.substr(length);
}

// The rest must be the complete first word of the line: "schiff" is found in "  schiff fährt" at
// column 2, but not in "schiffe", whose 7 characters differ from the 6 expected.
int HitMarker::RestColumn(std::string_view next, std::string_view rest) const {
  size_t q = 0;
  while (q < next.size() && next[q] == ' ') ++q;
  size_t end = q;
  while (end < next.size() && IsWordCharacter(At(next, end))) ++end;
  if (end - q != rest.size() || !MatchesAt(next, q, rest)) return -1;
  return static_cast<int>(q);
}

// Spans come word by word, not sorted by column, and may overlap. A null `next` leaves out the
// search for divided words.
std::vector<HitSpan> HitMarker::Spans(std::string_view line, const std::string_view* next) const {
  std::vector<HitSpan> spans;
  for (const std::string& word : words_) {
    const size_t n = word.size();
    for (size_t p = 0; p + n <= line.size(); ++p) {
      if (!MatchesAt(line, p, word)) continue;
      if (style_ == MarkStyle::kWholeWords) {
        // A "-" behind the word ends it even if it counts as a word character; in front of the
        // word there is no such exception.
        const bool endOk = p + n == line.size() || !IsWordCharacter(At(line, p + n)) || line[p + n] == '-';
        const bool startOk = p == 0 || !IsWordCharacter(At(line, p - 1));
        if (!endOk || !startOk) continue;
      }
      spans.push_back({static_cast<int>(p), static_cast<int>(n)});
    }
    size_t start = 0, dash = 0;
    const std::string_view rest = next ? RestAfterFragment(line, word, start, dash) : std::string_view();
    // The mark includes the dash: "Dampf-" at column 0 gives length 6.
    if (!rest.empty() && RestColumn(*next, rest) >= 0)
      spans.push_back({static_cast<int>(start), static_cast<int>(dash - start + 1)});
  }
  return spans;
}

std::vector<HitSpan> HitMarker::ContinuationSpans(std::string_view previous, std::string_view line) const {
  std::vector<HitSpan> spans;
  for (const std::string& word : words_) {
    size_t start = 0, dash = 0;
    const std::string_view rest = RestAfterFragment(previous, word, start, dash);
    if (rest.empty()) continue;
    const int column = RestColumn(line, rest);
    if (column >= 0) spans.push_back({column, static_cast<int>(rest.size())});
  }
  return spans;
}

// Looks at all spans for the smallest column, since the first one belongs to the first matching
// word and not to the leftmost hit. Gives -1 without a hit.
int HitMarker::FirstHit(std::string_view line, const std::string_view* next) const {
  int first = -1;
  for (const HitSpan& span : Spans(line, next))
    if (first < 0 || span.column < first) first = span.column;
  return first;
}

// With `maxWords` 2, "a b c" gives "a" and "b" and sets `cut`. Repeated blanks produce no empty
// words, so they neither use up the limit nor set `cut`.
std::vector<std::string> SplitDocumentSearch(std::string_view text, size_t maxWords, bool& cut) {
  std::vector<std::string> words;
  cut = false;
  std::string word;
  const auto close = [&] {
    if (word.empty()) return;
    if (words.size() < maxWords)
      words.push_back(word);
    else
      cut = true;
    word.clear();
  };
  for (const char ch : text) {
    if (ch == ' ') {
      close();
    } else {
      word.push_back(static_cast<uint8_t>(ch) == kShiftSpace ? ' ' : ch);
    }
  }
  close();
  return words;
}

}  // namespace bvx

// Where the search words stand in one decoded line of a document, for the
// marking of the viewer and its hit search. Hit-list mode compares folded
// and takes whole words only (a word followed by "-" counts as whole);
// in-document search compares exactly as typed and takes every occurrence.
// A word split by a hyphen over a line end ("Ver-" / "stand") is a hit in
// both lines. Nothing here fails; lines are code page 437 bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bvx {

struct HitSpan {
  int column = 0;
  int length = 0;
  bool operator==(const HitSpan&) const = default;
};

enum class MarkStyle {
  kWholeWords,        // the folded words of the query, whole words, any case
  kExactOccurrences,  // the typed words of an in-document search, anywhere, exact
};

class HitMarker {
 public:
  HitMarker() = default;
  // Empty words are dropped; kWholeWords folds the words.
  HitMarker(const std::vector<std::string>& words, MarkStyle style);

  bool Empty() const { return words_.empty(); }

  // The hits of `line`, and the first halves (fragment with its "-") of
  // words that are split at its end and go on at the start of `next`
  // (null when there is no next line). Spans may overlap.
  std::vector<HitSpan> Spans(std::string_view line, const std::string_view* next) const;
  // The second halves in `line` of words split at the end of `previous`.
  std::vector<HitSpan> ContinuationSpans(std::string_view previous, std::string_view line) const;
  // Whether `line` ends in a hyphenated fragment, so that Spans needs the
  // next line to decide about split words.
  static bool EndsHyphenated(std::string_view line);
  // The column of the first hit of `line` (for a split word the column of
  // its fragment), or -1.
  int FirstHit(std::string_view line, const std::string_view* next) const;

 private:
  bool Same(uint8_t a, uint8_t b) const;
  bool MatchesAt(std::string_view line, size_t p, std::string_view word) const;
  // The rest of `word` after a split fragment of `line`'s end, or empty.
  std::string_view RestAfterFragment(std::string_view line, std::string_view word, size_t& fragmentStart,
                                     size_t& dash) const;
  // The column in `next` where the rest of a split word stands, or -1.
  int RestColumn(std::string_view next, std::string_view rest) const;

  std::vector<std::string> words_;
  MarkStyle style_ = MarkStyle::kWholeWords;
};

// Splits an in-document search text at blanks into at most `maxWords`
// words, unfolded; character 254 (Shift+Space) inside a word stands for a
// blank. `cut` tells whether more words were typed than taken.
std::vector<std::string> SplitDocumentSearch(std::string_view text, size_t maxWords, bool& cut);

}  // namespace bvx

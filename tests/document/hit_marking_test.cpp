/*
 * Checks where search words are marked in a displayed line. A HitMarker is built from words and a
 * style; Spans gives the hits of one line, with the following line consulted for words split by a
 * hyphen, and ContinuationSpans gives the other half on that following line. FirstHit reduces the
 * hits to one column, and SplitDocumentSearch turns typed text into the word list.
 */
#include "document/hit_marking.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/cp437.h"

namespace bvx {
namespace {

using Spans = std::vector<HitSpan>;

TEST(HitMarking, SpansOfOneLine) {
  // A span is a start and a length, both in bytes of the line. Spans come in the order of the
  // words, not of their place in the line: {"blau", "rot"} over "rot und blau" gives 8 before 0.
  struct Case {
    const char* name;
    std::string line;
    std::vector<std::string> words;
    MarkStyle style;
    std::optional<std::string> next;
    Spans expected;
  };
  // In code page 437 the umlaut is one byte, which puts the "haus" inside "rathaus" at 34; in
  // UTF-8 it would start at 35.
  const std::string tuer = platform::Cp437("Das Haus, die haus-tür und das rathaus");
  const Case cases[] = {
      {"whole words any case, the word before a hyphen, not inside a word", tuer, {"haus"}, MarkStyle::kWholeWords,
       {}, {{4, 4}, {14, 4}}},
      {"exact occurrences: inside a word too, not in another case", tuer, {"haus"},
       MarkStyle::kExactOccurrences, {}, {{14, 4}, {34, 4}}},
      {"query words are folded", "HAUS haus", {"Haus"}, MarkStyle::kWholeWords, {}, {{0, 4}, {5, 4}}},
      {"umlauts fold too", platform::Cp437("ÄRGER und ärger"), {platform::Cp437("ärger")}, MarkStyle::kWholeWords,
       {}, {{0, 5}, {10, 5}}},
      {"digits, underscore and apostrophe are word characters", "haus1 haus_ haus' 1haus", {"haus"},
       MarkStyle::kWholeWords, {}, {}},
      {"a word after a hyphen is not whole", "Garten-Haus", {"haus"}, MarkStyle::kWholeWords, {}, {}},
      {"punctuation ends a word", "(Haus). Haus", {"haus"}, MarkStyle::kWholeWords, {}, {{1, 4}, {8, 4}}},
      {"several words in turn", "rot und blau", {"blau", "rot"}, MarkStyle::kWholeWords, {}, {{8, 4}, {0, 3}}},
      {"a phrase with a blank", "Das Haus und Hof", {"Haus und"}, MarkStyle::kExactOccurrences, {}, {{4, 8}}},
      {"split word: fragment with its hyphen", "mit Ver-", {"verstand"}, MarkStyle::kWholeWords,
       std::string("stand und"), {{4, 4}}},
      {"split word behind a line end kept as control characters", "mit Ver-\r\n", {"verstand"},
       MarkStyle::kWholeWords, std::string("  stand."), {{4, 4}}},
      {"split word: the rest must have the same length", "mit Ver-", {"verstand"}, MarkStyle::kWholeWords,
       std::string("standhaft"), {}},
      {"split word needs the next line", "mit Ver-", {"verstand"}, MarkStyle::kWholeWords, {}, {}},
      {"a hyphen after a blank splits nothing", "mit -", {"verstand"}, MarkStyle::kWholeWords,
       std::string("verstand"), {}},
      {"a fragment as long as the word is no split", "Ver-", {"ver"}, MarkStyle::kWholeWords, std::string("x"),
       {{0, 3}}},
      {"exact style splits only in the typed case", "mit Ver-", {"verstand"}, MarkStyle::kExactOccurrences,
       std::string("stand"), {}},
      {"exact style, matching case", "mit Ver-", {"Verstand"}, MarkStyle::kExactOccurrences, std::string("stand"),
       {{4, 4}}},
      {"a line shorter than the word", "ab", {"abc"}, MarkStyle::kWholeWords, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HitMarker marker(c.words, c.style);
    std::string_view next;
    if (c.next) next = *c.next;
    // A null pointer means there is no following line, and then a fragment such as "Ver-" is not
    // marked as a split word.
    EXPECT_EQ(marker.Spans(c.line, c.next ? &next : nullptr), c.expected);
  }
}

TEST(HitMarking, SecondHalfOfASplitWord) {
  const HitMarker marker({"verstand", "haus"}, MarkStyle::kWholeWords);
  // "Ver" covers 3 of the 8 letters of "verstand", so the next line must begin with the other 5.
  // Its two leading blanks are skipped, which gives start 2 and length 5. "standhaft" runs on past
  // those 5 letters and does not match.
  EXPECT_EQ(marker.ContinuationSpans("mit Ver-", "  stand und"), (Spans{{2, 5}}));
  EXPECT_EQ(marker.ContinuationSpans("mit Ver-", "standhaft"), Spans{});
  EXPECT_EQ(marker.ContinuationSpans("mit Ver", "stand"), Spans{});
  // Every split word reaches the next line, not only the last one searched.
  EXPECT_EQ(HitMarker({"verstand", "haus"}, MarkStyle::kWholeWords).ContinuationSpans("Ver- Ha-", "us"),
            (Spans{{0, 2}}));
  // Here the split word comes first in the list. The later search for "verstand" finds nothing and
  // must not discard the span already found for "haus".
  EXPECT_EQ(HitMarker({"haus", "verstand"}, MarkStyle::kWholeWords).ContinuationSpans("Ha-", "us"),
            (Spans{{0, 2}}));
}

TEST(HitMarking, FirstHitIsTheLeftmost) {
  const HitMarker marker({"zwei", "eins", "drei"}, MarkStyle::kWholeWords);
  // "zwei" comes first in the word list but stands at 10, while "eins" stands at 5, so the
  // smallest start has to win over list order.
  EXPECT_EQ(marker.FirstHit("null eins zwei", nullptr), 5);
  EXPECT_EQ(marker.FirstHit("nichts", nullptr), -1);
  const std::string_view next = "i";
  // A fragment counts as a hit as well: "dre-" continued by "i" starts at 2.
  EXPECT_EQ(marker.FirstHit("x dre-", &next), 2);
  EXPECT_TRUE(HitMarker().Empty());
  // Empty words are dropped, so a marker given only "" is as empty as a default one.
  EXPECT_TRUE(HitMarker({""}, MarkStyle::kWholeWords).Empty());
}

TEST(HitMarking, DocumentSearchWords) {
  // Starts as true so that the check below proves the call clears it, not merely leaves it alone.
  bool cut = true;
  // Blanks separate words and runs of them collapse, while byte 0xFE joins two words into one
  // phrase and comes back as a blank.
  EXPECT_EQ(SplitDocumentSearch("  Haus  und\xFEHof ", 20, cut), (std::vector<std::string>{"Haus", "und Hof"}));
  EXPECT_FALSE(cut);
  std::string many;
  // 'a' to 'u' makes 21 words, one more than the limit of 20, so "u" is dropped and cut is set.
  for (char c = 'a'; c <= 'u'; ++c) many += std::string(1, c) + " ";
  const std::vector<std::string> words = SplitDocumentSearch(many, 20, cut);
  ASSERT_EQ(words.size(), 20u);
  EXPECT_EQ(words.back(), "t");
  EXPECT_TRUE(cut);
  EXPECT_TRUE(SplitDocumentSearch("   ", 20, cut).empty());
  EXPECT_FALSE(cut);
}

}  // namespace
}  // namespace bvx

/*
 * Checks how lists of document numbers are intersected, united and evaluated from left to right
 * inside a fixed work memory, and what is reported when a list does not fit or cannot be read. The
 * tests build words over an in-memory list reader, run a ResultCombiner and compare its outcome
 * and hits. The fixture holds the memory, the areas computed in it and the lists, so UseLimit has
 * to run before a combiner is made. Limits count bytes while a document number takes two, so a
 * limit of 1000 leaves room for 500 entries.
 */
#include "query/combination.h"

#include <gtest/gtest.h>

#include <map>
#include <numeric>

namespace bvx {
namespace {

using List = std::vector<uint16_t>;

// Reference lists in memory, by offset; records which were read.
class FakeLists : public ReferenceListReader {
 public:
  // The offset is recorded before the checks, so a failed read shows up in reads as well. An
  // unknown offset, or a count beyond the length of the list, fails and leaves the target
  // untouched; a smaller count copies the front of the list.
  bool ReadReferenceList(uint32_t offset, uint32_t count, uint16_t* target) override {
    reads.push_back(offset);
    auto it = lists.find(offset);
    if (it == lists.end() || it->second.size() < count) return false;
    std::copy(it->second.begin(), it->second.begin() + count, target);
    return true;
  }

  std::map<uint32_t, List> lists;
  std::vector<uint32_t> reads;
};

// Work memory whose areas have the limit A' = B' = limit bytes.
class CombinationTest : public ::testing::Test {
 protected:
  // Must come before the combiner is built, since assigning the memory again may move it. A limit
  // of 1000 takes 3 * 1100 + 20 = 3320 bytes. The assertion leaves only this helper when it fails,
  // and the calling test runs on.
  void UseLimit(int32_t limit) {
    const int32_t area = limit + 100;
    memory_.assign(static_cast<size_t>(3 * area + 20), 0);
    areas_ = ComputeWorkAreas(WorkMemory{memory_.data(), static_cast<int32_t>(memory_.size())}, 0);
    ASSERT_EQ(areas_.limitA, limit);
  }

  // A word named by its list; offsets are handed out in order.
  SearchWord Word(const List& list, WordOperator op = WordOperator::kAnd) {
    // Yields 200000, 400000 and so on. Equal lists still get different offsets, so a test that
    // wants the same word twice has to copy the SearchWord.
    const uint32_t offset = 2 * static_cast<uint32_t>(lists_.lists.size() + 1) * 100000;
    lists_.lists[offset] = list;
    return SearchWord{"w", offset, static_cast<int32_t>(list.size()), op};
  }
  // The count of -1 stands for a word that is not in the index. No list is stored at offset 0, so
  // an attempt to read it would fail in the fake.
  static SearchWord Missing(WordOperator op = WordOperator::kAnd) {
    return SearchWord{"x", 0, -1, op};
  }

  List Hits(const ResultCombiner& combiner) const {
    return List(combiner.Hits(), combiner.Hits() + combiner.HitCount());
  }

  std::vector<uint8_t> memory_;
  QueryWorkAreas areas_;
  FakeLists lists_;
};

// PrepareWords puts the shortest list first: lengths 6, 3, 4 become 3, 4, 6, and {3, 8, 9} shrinks
// to {3, 8} with the second list. In the second query {1} and {2} share nothing, so the result is
// settled after two reads.
TEST_F(CombinationTest, UndIntersectsAndStopsOnceEmpty) {
  UseLimit(1000);
  ResultCombiner combiner(areas_, lists_, 20);
  std::vector<SearchWord> words = {Word({1, 2, 3, 5, 8, 13}), Word({3, 8, 9}), Word({2, 3, 4, 8})};
  PrepareWords(words, false);
  EXPECT_EQ(combiner.Und(words), CombineOutcome::kDone);
  EXPECT_EQ(Hits(combiner), (List{3, 8}));

  words = {Word({1}), Word({2}), Word({1, 2, 3})};
  PrepareWords(words, false);
  // Without this the reads of the first query would be counted too.
  lists_.reads.clear();
  EXPECT_EQ(combiner.Und(words), CombineOutcome::kDone);
  EXPECT_EQ(combiner.HitCount(), 0);
  EXPECT_EQ(lists_.reads.size(), 2u) << "the third list is not read";
}

// The copy shares its offset with the original, which is how PrepareWords recognises the repeat.
// One list is left, and it becomes the result unchanged.
TEST_F(CombinationTest, UndWithAWordTwiceIsTheSingleWord) {
  UseLimit(1000);
  ResultCombiner combiner(areas_, lists_, 20);
  const SearchWord haus = Word({4, 6, 7});
  std::vector<SearchWord> words = {haus, haus};
  PrepareWords(words, false);
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(combiner.Und(words), CombineOutcome::kDone);
  EXPECT_EQ(Hits(combiner), (List{4, 6, 7}));
}

TEST_F(CombinationTest, OderUnitesEachDocumentOnceInOrder) {
  UseLimit(1000);
  ResultCombiner combiner(areas_, lists_, 40);
  std::vector<SearchWord> words = {Word({2, 4, 6}), Word({1, 2, 3, 4, 30}), Word({0, 6, 31})};
  PrepareWords(words, true);
  EXPECT_EQ(words[0].referenceCount, 5);
  EXPECT_EQ(combiner.Oder(words), CombineOutcome::kDone);
  EXPECT_EQ(Hits(combiner), (List{0, 1, 2, 3, 4, 6, 30, 31}));

  // The combiner is used a second time: the hits of the earlier union must be gone, not merged
  // with the new ones.
  words = {Word({5, 9})};
  EXPECT_EQ(combiner.Oder(words), CombineOutcome::kDone);
  EXPECT_EQ(Hits(combiner), (List{5, 9}));
}

// The words are not passed through PrepareWords, because sorting would change the meaning. In
// "a|b&c" the union {0, 1, 2, 4} is cut with c to {2, 4}; if & bound tighter, 0 would be a hit
// too. "a&x|b" shows that an empty intermediate result does not end the evaluation, unlike in UND.
TEST_F(CombinationTest, FreiEvaluatesLeftToRight) {
  UseLimit(1000);
  const int32_t documents = 6;
  const List a = {0, 2, 4};
  const List b = {1, 2};
  const List c = {2, 3, 4};
  const List all = {0, 1, 2, 3, 4, 5};
  struct Case {
    const char* query;
    std::vector<SearchWord> words;
    List hits;
  };
  std::vector<Case> cases = {
      {"a&x", {Word(a), Missing()}, {}},
      {"a|x", {Word(a), Missing(WordOperator::kOr)}, a},
      {"a^x", {Word(a), Missing(WordOperator::kNot)}, a},
      {"x|a", {Missing(), Word(a, WordOperator::kOr)}, a},
      {"^a (a everywhere)", {Word(all, WordOperator::kNot)}, {}},
      {"^x", {Missing(WordOperator::kNot)}, all},
      {"^a|b", {Word(a, WordOperator::kNot), Word(b, WordOperator::kOr)}, {1, 2, 3, 5}},
      {"a|b&c", {Word(a), Word(b, WordOperator::kOr), Word(c)}, {2, 4}},
      {"a&b|c", {Word(a), Word(b), Word(c, WordOperator::kOr)}, {2, 3, 4}},
      {"a^c", {Word(a), Word(c, WordOperator::kNot)}, {0}},
      {"a&x|b", {Word(a), Missing(), Word(b, WordOperator::kOr)}, b},
      {"a a", {Word(a), Word(a)}, a},
  };
  for (const Case& c : cases) {
    ResultCombiner combiner(areas_, lists_, documents);
    EXPECT_EQ(combiner.Frei(c.words), CombineOutcome::kDone) << c.query;
    EXPECT_EQ(Hits(combiner), c.hits) << c.query;
  }
}

// 500 entries fill the 1000 bytes exactly and 501 would need 1002. The three modes share the
// boundary, so each is run with both lists.
TEST_F(CombinationTest, ListOfExactlyHalfTheLimitFitsOneMoreDoesNot) {
  UseLimit(1000);
  List fits(500);
  std::iota(fits.begin(), fits.end(), 0);
  List tooLong(501);
  std::iota(tooLong.begin(), tooLong.end(), 0);
  ResultCombiner combiner(areas_, lists_, 600);

  for (auto mode : {0, 1, 2}) {
    std::vector<SearchWord> words = {Word(fits)};
    const CombineOutcome outcome =
        mode == 0 ? combiner.Und(words) : mode == 1 ? combiner.Oder(words) : combiner.Frei(words);
    EXPECT_EQ(outcome, CombineOutcome::kDone) << mode;
    EXPECT_EQ(combiner.HitCount(), 500) << mode;

    words = {Word(tooLong)};
    const CombineOutcome shortage =
        mode == 0 ? combiner.Und(words) : mode == 1 ? combiner.Oder(words) : combiner.Frei(words);
    EXPECT_EQ(shortage, CombineOutcome::kMemoryShortage) << mode;
    EXPECT_EQ(combiner.HitCount(), 1) << "so that the driver reports the shortage";
  }

  // A second list that does not fit, in the operand area of UND.
  std::vector<SearchWord> words = {Word({1, 2}), Word(tooLong)};
  EXPECT_EQ(combiner.Und(words), CombineOutcome::kMemoryShortage);

  // Every document as the start set of "^a": 500 fit, 501 do not.
  words = {Missing(WordOperator::kNot)};
  EXPECT_EQ(ResultCombiner(areas_, lists_, 500).Frei(words), CombineOutcome::kDone);
  EXPECT_EQ(ResultCombiner(areas_, lists_, 501).Frei(words), CombineOutcome::kMemoryShortage);
}

TEST_F(CombinationTest, UnionMayNotOutgrowTheLimit) {
  UseLimit(1000);
  List evens(250);
  List odds(250);
  List oneMore(251);
  for (uint16_t i = 0; i < 250; ++i) {
    evens[i] = static_cast<uint16_t>(2 * i);
    odds[i] = static_cast<uint16_t>(2 * i + 1);
  }
  // Starting at 1000 keeps these numbers apart from the odd ones, which end at 499. With no
  // document in common the union has 251 + 250 = 501 entries, although either list fits alone.
  std::iota(oneMore.begin(), oneMore.end(), 1000);
  ResultCombiner combiner(areas_, lists_, 2000);
  std::vector<SearchWord> words = {Word(evens), Word(odds)};
  EXPECT_EQ(combiner.Oder(words), CombineOutcome::kDone);
  EXPECT_EQ(combiner.HitCount(), 500);

  words = {Word(oneMore), Word(odds)};
  EXPECT_EQ(combiner.Oder(words), CombineOutcome::kMemoryShortage);
  EXPECT_EQ(combiner.HitCount(), 1);

  words = {Word(oneMore), Word(odds, WordOperator::kOr)};
  EXPECT_EQ(combiner.Frei(words), CombineOutcome::kMemoryShortage);
}

// The broken word comes first in one query and second in the other, so both the first read and a
// later one fail. A read error leaves no hits, whereas a memory shortage leaves a count of 1.
TEST_F(CombinationTest, ReadErrorsAreReported) {
  UseLimit(1000);
  ResultCombiner combiner(areas_, lists_, 20);
  SearchWord broken = Word({1, 2, 3});
  broken.referenceCount = 4;  // the file holds fewer entries than the record says
  for (std::vector<SearchWord> words :
       {std::vector<SearchWord>{broken}, std::vector<SearchWord>{Word({1, 2}), broken}}) {
    EXPECT_EQ(combiner.Und(words), CombineOutcome::kReadError);
    EXPECT_EQ(combiner.HitCount(), 0);
    EXPECT_EQ(combiner.Oder(words), CombineOutcome::kReadError);
  }
  EXPECT_FALSE(ReferenceReadErrorMessage().empty());
}

// The numbers lie far above the 20 documents, and 65535 is the largest a list entry can hold. The
// union passes them on in order, so a merge must not take 65535 for an end mark.
TEST_F(CombinationTest, DamagedListsNeitherLoopNorOverrun) {
  UseLimit(1000);
  ResultCombiner combiner(areas_, lists_, 20);
  std::vector<SearchWord> words = {Word({5, 64000, 65535}), Word({7})};
  EXPECT_EQ(combiner.Oder(words), CombineOutcome::kDone);
  EXPECT_EQ(Hits(combiner), (List{5, 7, 64000, 65535}));
}

// "a2" shares offset 10 with "a" and is dropped although its text differs; the first one stays.
// "c" and "b" both have count 5 and keep their input order in both directions, so the descending
// result is not the ascending one reversed.
TEST(PrepareWordsTest, DropsRepeatsAndSortsByCountKeepingTies) {
  auto word = [](const char* text, uint32_t offset, int32_t count) {
    return SearchWord{text, offset, count, WordOperator::kAnd};
  };
  std::vector<SearchWord> words = {word("c", 30, 5), word("a", 10, 2), word("b", 20, 5),
                                   word("a2", 10, 2), word("d", 40, 1)};
  std::vector<SearchWord> ascending = words;
  PrepareWords(ascending, false);
  std::vector<std::string> texts;
  for (const SearchWord& w : ascending) texts.push_back(w.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"d", "a", "c", "b"}));

  PrepareWords(words, true);
  texts.clear();
  for (const SearchWord& w : words) texts.push_back(w.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"c", "b", "a", "d"}));
}

// A list of n odd numbers has gaps at 0, 2, ... 2n, so the even values search below the first
// entry, between neighbours and above the last. Running n from 0 to 40 covers the empty list and
// both even and odd lengths.
TEST(FindNumberTest, FindsEveryEntryAndNothingElse) {
  for (int32_t n = 0; n <= 40; ++n) {
    List odd(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) odd[i] = static_cast<uint16_t>(2 * i + 1);
    for (int32_t i = 0; i < n; ++i) EXPECT_EQ(FindNumber(odd[i], odd.data(), n), i) << n;
    for (int32_t v = 0; v <= 2 * n; v += 2) EXPECT_EQ(FindNumber(static_cast<uint16_t>(v), odd.data(), n), -1) << n;
  }
  // Unsigned comparison: numbers above 32767 are larger, not negative.
  const List high = {5, 40000, 65535};
  EXPECT_EQ(FindNumber(65535, high.data(), 3), 2);
  EXPECT_EQ(FindNumber(40000, high.data(), 3), 1);
  EXPECT_EQ(FindNumber(5, high.data(), 3), 0);
}

}  // namespace
}  // namespace bvx

/*
 * Folds the words' document lists one after another into a single hit list. The running result
 * stands in areas_.hits with its length in hitCount_, while areas_.operand and areas_.merge are
 * scratch space for the current step. Und, Oder and Frei load a first list, then narrow it with
 * Filter or widen it with UniteWith until a step reports something other than kDone. The lists
 * must ascend, since search and merge rely on it, and both steps leave the hits ascending for the
 * next one.
 */
#include "query/combination.h"

#include <algorithm>
#include <utility>

#include "platform/cp437.h"

namespace bvx {
namespace {

// Above every 16-bit number: the head of a list that is used up. Using it
// instead of a document number keeps a damaged list from ending a union
// early or making it run on.
constexpr int32_t kListEnd = 0x10000;

}  // namespace

// Dropping a repeated list changes neither an intersection nor a union. FREI depends on word order
// and operators, so its words must not pass through here.
void PrepareWords(std::vector<SearchWord>& words, bool descending) {
  std::vector<SearchWord> kept;
  for (SearchWord& word : words) {
    const bool repeated = std::any_of(kept.begin(), kept.end(), [&](const SearchWord& earlier) {
      return earlier.referenceOffset == word.referenceOffset;
    });
    if (!repeated) kept.push_back(std::move(word));
  }
  words = std::move(kept);
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (size_t i = 0; i + 1 < words.size(); ++i) {
      const int32_t here = words[i].referenceCount;
      const int32_t there = words[i + 1].referenceCount;
      // The strict comparison leaves equal neighbours alone; swapping them would keep the loop
      // running forever. Counts 9, 3, 5 ascending become 3, 5, 9 in the first pass, and the second
      // finds nothing to swap.
      if (descending ? here < there : here > there) {
        std::swap(words[i], words[i + 1]);
        swapped = true;
      }
    }
  }
}

int32_t FindNumber(uint16_t number, const uint16_t* list, int32_t count) {
  if (count <= 0) return -1;
  int32_t step = 1;
  while (step <= count / 2) step *= 2;
  // With count 5 the step is 4 and the first probe is index 3. Searching 2, 4, 6, 8, 10 for 10
  // then moves by 2 to index 5, which the clamp holds at 4, the last entry; without it the probe
  // would read past the list.
  int32_t i = step - 1;
  while (true) {
    step /= 2;
    if (list[i] == number) return i;
    i = list[i] > number ? std::max(i - step, 0) : std::min(i + step, count - 1);
    if (step == 0) return -1;
  }
}

ResultCombiner::ResultCombiner(const QueryWorkAreas& areas, ReferenceListReader& lists,
                               int32_t documentCount)
    : areas_(areas), lists_(lists), documentCount_(documentCount) {}

bool ResultCombiner::Read(const SearchWord& word, uint16_t* target) {
  return lists_.ReadReferenceList(word.referenceOffset, static_cast<uint32_t>(word.referenceCount),
                                  target);
}

CombineOutcome ResultCombiner::Finish(CombineOutcome outcome) {
  // The 1 does not mean that a hit is stored. It keeps the count from reading as "no document", so
  // that CombineFailureMessage gets as far as the shortage text.
  if (outcome == CombineOutcome::kMemoryShortage) hitCount_ = 1;
  if (outcome == CombineOutcome::kReadError) hitCount_ = 0;
  return outcome;
}

CombineOutcome ResultCombiner::StartWith(const SearchWord& word) {
  hitCount_ = 0;
  if (!word.Found()) return CombineOutcome::kDone;
  if (!Fits(word.referenceCount)) return CombineOutcome::kMemoryShortage;
  if (!Read(word, areas_.hits)) return CombineOutcome::kReadError;
  hitCount_ = word.referenceCount;
  return CombineOutcome::kDone;
}

CombineOutcome ResultCombiner::Filter(const SearchWord& word, bool keepFound) {
  if (!word.Found()) {
    if (keepFound) hitCount_ = 0;
    return CombineOutcome::kDone;
  }
  if (!Fits(word.referenceCount)) return CombineOutcome::kMemoryShortage;
  if (!Read(word, areas_.operand)) return CombineOutcome::kReadError;
  int32_t kept = 0;
  for (int32_t i = 0; i < hitCount_; ++i) {
    const bool found = FindNumber(areas_.hits[i], areas_.operand, word.referenceCount) >= 0;
    // Hits are compacted in place: kept never passes i, so no unread hit is overwritten. Hits 1,
    // 4, 6 against operand 4, 9 leave 4 with keepFound and 1, 6 without.
    if (found == keepFound) areas_.hits[kept++] = areas_.hits[i];
  }
  hitCount_ = kept;
  return CombineOutcome::kDone;
}

CombineOutcome ResultCombiner::UniteWith(const SearchWord& word) {
  if (!word.Found()) return CombineOutcome::kDone;
  const int32_t left = hitCount_;
  // The merge writes into the hit area from its start, so the old hits must be moved out first.
  std::copy(areas_.hits, areas_.hits + left, areas_.operand);
  if (!Fits(word.referenceCount)) return CombineOutcome::kMemoryShortage;
  if (!Read(word, areas_.merge)) return CombineOutcome::kReadError;
  const int32_t right = word.referenceCount;
  int32_t i = 0;
  int32_t j = 0;
  int32_t written = 0;
  while (true) {
    const int32_t a = i < left ? areas_.operand[i] : kListEnd;
    const int32_t b = j < right ? areas_.merge[j] : kListEnd;
    if (a == kListEnd && b == kListEnd) break;
    if (!Fits(written + 1)) return CombineOutcome::kMemoryShortage;
    areas_.hits[written++] = static_cast<uint16_t>(std::min(a, b));
    // Equal heads advance both lists, so a shared document is written once: 3, 7 united with 5, 7
    // gives 3, 5, 7.
    if (a <= b) ++i;
    if (b <= a) ++j;
  }
  hitCount_ = written;
  return CombineOutcome::kDone;
}

CombineOutcome ResultCombiner::Und(const std::vector<SearchWord>& words) {
  hitCount_ = 0;
  if (words.empty()) return CombineOutcome::kDone;
  CombineOutcome outcome = StartWith(words[0]);
  // An intersection that is empty stays empty, so the remaining lists need not be read.
  for (size_t k = 1; k < words.size() && outcome == CombineOutcome::kDone && hitCount_ > 0; ++k) {
    outcome = Filter(words[k], true);
  }
  return Finish(outcome);
}

CombineOutcome ResultCombiner::Oder(const std::vector<SearchWord>& words) {
  hitCount_ = 0;
  if (words.empty()) return CombineOutcome::kDone;
  CombineOutcome outcome = StartWith(words[0]);
  for (size_t k = 1; k < words.size() && outcome == CombineOutcome::kDone; ++k) {
    outcome = UniteWith(words[k]);
  }
  return Finish(outcome);
}

CombineOutcome ResultCombiner::Frei(const std::vector<SearchWord>& words) {
  hitCount_ = 0;
  if (words.empty()) return CombineOutcome::kDone;
  CombineOutcome outcome = CombineOutcome::kDone;
  size_t k = 0;
  // k stays 0 here, so the loop below subtracts this first word too: with 5 documents and the list
  // 1, 3 the hits start as 0 to 4 and become 0, 2, 4. Any other operator on the first word is
  // ignored.
  if (words[0].op == WordOperator::kNot) {
    if (!Fits(documentCount_)) return Finish(CombineOutcome::kMemoryShortage);
    for (int32_t d = 0; d < documentCount_; ++d) areas_.hits[d] = static_cast<uint16_t>(d);
    hitCount_ = std::max(documentCount_, 0);
  } else {
    outcome = StartWith(words[0]);
    k = 1;
  }
  for (; k < words.size() && outcome == CombineOutcome::kDone; ++k) {
    const SearchWord& word = words[k];
    switch (word.op) {
      case WordOperator::kAnd: outcome = Filter(word, true); break;
      case WordOperator::kNot: outcome = Filter(word, false); break;
      case WordOperator::kOr: outcome = UniteWith(word); break;
    }
  }
  return Finish(outcome);
}

CombineOutcome CombineByMode(ResultCombiner& combiner, CombineMode mode, std::vector<SearchWord>& words) {
  switch (mode) {
    case CombineMode::kUnd:
      PrepareWords(words, false);
      return combiner.Und(words);
    case CombineMode::kOder:
      PrepareWords(words, true);
      return combiner.Oder(words);
    case CombineMode::kFrei: break;
  }
  return combiner.Frei(words);
}

std::string ReferenceReadErrorMessage() {
  return platform::Cp437("Fehler beim Lesen der Verweisliste");
}

std::string CombineFailureMessage(CombineOutcome outcome, int32_t hitCount) {
  // Tested before the count, because a read error also leaves 0 hits and would otherwise be
  // reported as a combination without documents.
  if (outcome == CombineOutcome::kReadError) return ReferenceReadErrorMessage();
  if (hitCount == 0) return "Wort-Kombination nicht gefunden";
  if (outcome == CombineOutcome::kMemoryShortage) return platform::Cp437("Zu wenig Speicherplatz für alle Verweise");
  return "";
}

}  // namespace bvx

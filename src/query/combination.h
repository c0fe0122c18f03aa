// The combination of the search words' reference lists into the hit list:
// UND intersects, ODER unites, FREI applies the typed operators strictly
// from left to right. Lists go into the work areas of the query; a list
// of n entries fits when 2 n <= A', and a union may not outgrow A'.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "query/search_syntax.h"
#include "query/work_areas.h"

namespace bvx {

// Where reference lists come from: the database's reference file or, in
// tests, memory.
class ReferenceListReader {
 public:
  virtual ~ReferenceListReader() = default;
  // Reads the `count` document numbers that start at byte `offset` of the
  // reference file into `target`. Returns false when they cannot all be read.
  virtual bool ReadReferenceList(uint32_t offset, uint32_t count, uint16_t* target) = 0;
};

enum class CombineOutcome {
  kDone,            // hit count 0 means that no document satisfies the query
  kMemoryShortage,  // a list did not fit or a union outgrew A'; hit count 1
  kReadError        // a reference list could not be read; hit count 0
};

// For modes UND and ODER: drops every word whose reference offset equals
// that of an earlier word, then sorts by reference count (ascending, or
// descending with `descending`) with adjacent swaps, equal counts keeping
// their order.
void PrepareWords(std::vector<SearchWord>& words, bool descending);

// The position of `number` in the ascending list, or -1 (binary search
// with halving steps from the largest power of two not above count).
int32_t FindNumber(uint16_t number, const uint16_t* list, int32_t count);

// Computes hit lists in the hit area of `areas`; the words' reference
// offsets and counts must have been looked up.
class ResultCombiner {
 public:
  ResultCombiner(const QueryWorkAreas& areas, ReferenceListReader& lists, int32_t documentCount);

  // Words prepared ascending: their common documents.
  CombineOutcome Und(const std::vector<SearchWord>& words);
  // Words prepared descending: the documents of any of them.
  CombineOutcome Oder(const std::vector<SearchWord>& words);
  // Words in input order with their operators. A first word with NOT
  // starts from every document. In every mode a word that is not in the
  // index has no documents (AND with it empties the result, OR and NOT
  // with it change nothing).
  CombineOutcome Frei(const std::vector<SearchWord>& words);

  int32_t HitCount() const { return hitCount_; }
  const uint16_t* Hits() const { return areas_.hits; }

 private:
  bool Fits(int64_t entries) const { return 2 * entries <= areas_.limitA; }
  // Reads the known word's list into `target`; false on a read error.
  bool Read(const SearchWord& word, uint16_t* target);
  CombineOutcome Finish(CombineOutcome outcome);
  CombineOutcome StartWith(const SearchWord& word);
  CombineOutcome Filter(const SearchWord& word, bool keepFound);
  CombineOutcome UniteWith(const SearchWord& word);

  QueryWorkAreas areas_;
  ReferenceListReader& lists_;
  int32_t documentCount_;
  int32_t hitCount_ = 0;
};

// The combination a search runs in `mode`: UND prepares the words
// ascending and intersects, ODER prepares them descending and unites, FREI
// applies the typed operators in input order. The preparation reorders
// (and thins out) `words`.
CombineOutcome CombineByMode(ResultCombiner& combiner, CombineMode mode, std::vector<SearchWord>& words);

// Our own message for CombineOutcome::kReadError.
std::string ReferenceReadErrorMessage();

// What the message line says after a combination that leaves no list to
// show: a read error, no document ("Wort-Kombination nicht gefunden") or a
// memory shortage ("Zu wenig Speicherplatz für alle Verweise"). Empty when
// the hits can be shown.
std::string CombineFailureMessage(CombineOutcome outcome, int32_t hitCount);

}  // namespace bvx

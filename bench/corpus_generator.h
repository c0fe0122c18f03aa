// A deterministic generator of German-like documents for the benchmarks:
// words built from German syllables (umlauts and "ß" included, nouns
// capitalised) drawn with a Zipf-like frequency curve, dates, numbers with
// points and commas, punctuation, and words hyphenated across line ends.
// Text is code page 437 with CR LF line ends. The same seed and document
// number always give the same text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bvx::bench {

class CorpusGenerator {
 public:
  // `vocabulary` distinct word stems; `meanBytes` the average document size.
  explicit CorpusGenerator(uint32_t seed = 1, uint32_t vocabulary = 30000, uint32_t meanBytes = 2500);

  // Document `number` as the bytes of an ASCII text file.
  std::string Document(uint32_t number) const;

  uint32_t VocabularySize() const { return static_cast<uint32_t>(words_.size()); }

 private:
  uint32_t PickWord(uint64_t& state) const;

  uint32_t seed_;
  uint32_t meanBytes_;
  std::vector<std::string> words_;  // lower case, code page 437
  std::vector<bool> noun_;
  std::vector<double> cumulative_;  // Zipf weights, summed
};

}  // namespace bvx::bench

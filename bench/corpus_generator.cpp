/*
 * Turns a seed and a document number into text. The constructor builds the vocabulary once, with a
 * noun flag and a cumulative weight for each word; Document then derives its own random state from
 * seed and number and draws its words through PickWord. Since Document changes no member,
 * documents can be generated in any order or more than once. Each draw advances the state it is
 * given, so adding or removing one changes the rest of that document.
 */
#include "corpus_generator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace bvx::bench {

namespace {

// splitmix64: small, fast and the same on every platform.
uint64_t Next(uint64_t& state) {
  // Only this addition moves the state; the mixing below works on a copy. As the increment is odd,
  // the state runs through all 2^64 values before it repeats.
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Gives 0 to n-1, so n must not be 0.
uint32_t Below(uint64_t& state, uint32_t n) { return static_cast<uint32_t>(Next(state) % n); }

// Code page 437: ä 84h, ö 94h, ü 81h, ß E1h.
const char* const kSyllables[] = {
    "ver", "ge", "be", "un", "haus", "ung", "keit", "lich", "schaft", "en", "er", "ein", "zu", "ab", "an",
    "auf", "aus", "ent", "bei", "mit", "nach", "vor", "\x81" "ber", "f\x81r", "st\x84" "d", "t", "ten",
    "sch", "gar", "ber", "lin", "stra\xE1" "e", "m\x81", "hl", "k\x94", "nig", "wald", "feld", "stein",
    "dorf", "berg", "bach", "land", "amt", "recht", "ord", "nung", "an", "trag", "lei", "stung", "wirt",
    "gel", "d", "brief", "sa", "che", "ak", "te", "re", "gie", "rung", "ver", "trag", "zei", "tung", "ar",
    "beit", "ge", "richt", "fa", "mi", "lie", "\x94", "ko", "no", "mie", "gr\x94\xE1" "e", "z\x84", "hl",
};

// Upper case of a folded first letter (umlauts included).
char Capital(char c) {
  // The cast matters where char is signed: there 84h would be negative and match no case. Bytes
  // without a case here, ß among them, come back unchanged.
  switch (static_cast<uint8_t>(c)) {
    case 0x84: return static_cast<char>(0x8E);
    case 0x94: return static_cast<char>(0x99);
    case 0x81: return static_cast<char>(0x9A);
    default: return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
}

}  // namespace

CorpusGenerator::CorpusGenerator(uint32_t seed, uint32_t vocabulary, uint32_t meanBytes)
    : seed_(seed), meanBytes_(meanBytes) {
  uint64_t state = seed * 0x100000001B3ull + 7;
  const uint32_t syllables = sizeof kSyllables / sizeof kSyllables[0];
  std::set<std::string> seen;
  while (words_.size() < vocabulary) {
    // Frequent words are short: the first stems get fewer syllables.
    uint32_t rank = static_cast<uint32_t>(words_.size());
    // Rank 10 gets 1 or 2 syllables, rank 100 gets 2 or 3, rank 1000 gets 3 or 4, and rank 6000
    // gets 3 to 5.
    uint32_t parts = 1 + (rank > 50) + (rank > 800) + Below(state, rank > 5000 ? 3 : 2);
    std::string w;
    for (uint32_t p = 0; p < parts; ++p) w += kSyllables[Below(state, syllables)];
    // A rejected word leaves the rank as it is and the loop tries again with fresh draws, so
    // words_ holds distinct words only.
    if (w.size() < 2 || w.size() > 40 || !seen.insert(w).second) continue;
    words_.push_back(w);
    // Filled in step with words_, so both share one index; about one word in three becomes a noun.
    noun_.push_back(Below(state, 3) == 0);
  }
  double sum = 0;
  cumulative_.reserve(words_.size());
  for (size_t r = 0; r < words_.size(); ++r) {
    // The sums begin 1, 1.483, so the gap belonging to a word shrinks as its rank grows.
    sum += 1.0 / std::pow(static_cast<double>(r + 1), 1.05);
    cumulative_.push_back(sum);
  }
}

uint32_t CorpusGenerator::PickWord(uint64_t& state) const {
  // The top 53 bits over 2^53 give a fraction below 1, scaled to the total weight. A u of 1.2 lies
  // between the sums 1 and 1.483 and picks word 1. The min covers a product that rounds up to the
  // total.
  double u = static_cast<double>(Next(state) >> 11) / 9007199254740992.0 * cumulative_.back();
  auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), u);
  return static_cast<uint32_t>(std::min<size_t>(it - cumulative_.begin(), words_.size() - 1));
}

std::string CorpusGenerator::Document(uint32_t number) const {
  // Each document's stream starts at a hashed state, so neighbouring
  // documents do not share a shifted sequence.
  uint64_t key = static_cast<uint64_t>(seed_) << 32 | number;
  uint64_t state = Next(key);
  // With a mean of 2500 the target lies between 1250 and 3749; the text passes it slightly, as the
  // loop stops only after a whole token.
  const uint32_t target = meanBytes_ / 2 + Below(state, meanBytes_);
  std::string text;
  std::string line;
  bool sentenceStart = true;
  auto endLine = [&] {
    text += line;
    text += "\r\n";
    line.clear();
  };
  while (text.size() + line.size() < target) {
    std::string token;
    uint32_t kind = Below(state, 100);
    if (kind < 2) {
      char date[16];
      // Days end at 28, so the date exists in every month.
      std::snprintf(date, sizeof date, "%02u.%02u.%04u", 1 + Below(state, 28), 1 + Below(state, 12),
                    1950 + Below(state, 50));
      token = date;
    } else if (kind < 4) {
      char number[24];
      if (Below(state, 2) == 0) std::snprintf(number, sizeof number, "%u.%03u", 1 + Below(state, 99), Below(state, 1000));
      else std::snprintf(number, sizeof number, "%u,%u", Below(state, 100), Below(state, 10));
      token = number;
    } else {
      uint32_t w = PickWord(state);
      token = words_[w];
      if (noun_[w] || sentenceStart) token[0] = Capital(token[0]);
      if (Below(state, 40) == 0) token += "-" + words_[PickWord(state)];
    }
    sentenceStart = false;
    // Of 100 values, 6 give a full stop, 5 a comma, 1 a colon and 88 nothing.
    uint32_t punctuation = Below(state, 100);
    std::string after = punctuation < 6 ? "." : punctuation < 11 ? "," : punctuation < 12 ? ":" : "";
    if (after == ".") sentenceStart = true;

    if (line.size() + 1 + token.size() + after.size() > 72) {
      // Now and then a long word is hyphenated across the line end.
      if (token.size() >= 8 && line.size() + 5 < 72 && Below(state, 4) == 0 && token.find('-') == std::string::npos) {
        // Leaves at least three characters on each side: a token of 8 is cut after 3, 4 or 5.
        size_t cut = 3 + Below(state, static_cast<uint32_t>(token.size() - 5));
        line += (line.empty() ? "" : " ") + token.substr(0, cut) + "-";
        endLine();
        // The rest of the word opens the next line and takes the punctuation with it; continue
        // keeps the token from being added a second time.
        line = token.substr(cut) + after;
        continue;
      }
      endLine();
    }
    if (!line.empty()) line += ' ';
    line += token + after;
    if (Below(state, 30) == 0) endLine();  // paragraph end
  }
  // Ends an unfinished last line, so the text closes with CR LF.
  if (!line.empty()) endLine();
  return text;
}

}  // namespace bvx::bench

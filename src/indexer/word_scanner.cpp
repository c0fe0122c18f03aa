/*
 * Cuts plain-text lines into tokens by a table of byte classes, then trims and case-folds them and
 * picks their bucket before the consumer sees them. ScanLine finds the tokens; Process decides
 * what becomes of each. A hyphenated line end is kept in carried_ until the next token, so the
 * lines of a document must come in order, between StartDocument and FinishDocument.
 */
#include "indexer/word_scanner.h"

#include <array>
#include <cstring>

namespace bvx {

namespace {

bool IsDigit(uint8_t b) { return b >= '0' && b <= '9'; }

constexpr int ClassOf(int b, bool tarvo) {
  if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '_' || (b >= 0x81 && b <= 0xA4) || b == 0xE1)
    return 1;
  if (b >= '0' && b <= '9') return 2;
  if (b == '-' || b == '\'' || (b == 0x1C && tarvo)) return 3;
  return 0;
}

using ClassTable = std::array<uint8_t, 256>;

constexpr ClassTable MakeClasses(bool tarvo) {
  ClassTable classes{};
  for (int b = 0; b < 256; ++b) classes[b] = static_cast<uint8_t>(ClassOf(b, tarvo));
  return classes;
}

// The scanner looks every byte up: tables instead of chains of tests.
constexpr ClassTable kClasses = MakeClasses(false);
constexpr ClassTable kTarvoClasses = MakeClasses(true);

constexpr std::array<uint8_t, 256> MakeFolded() {
  std::array<uint8_t, 256> folded{};
  for (int b = 0; b < 256; ++b) folded[b] = static_cast<uint8_t>(b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b);
  folded[0x8E] = 0x84;  // Ä
  folded[0x99] = 0x94;  // Ö
  folded[0x9A] = 0x81;  // Ü
  return folded;
}

constexpr std::array<uint8_t, 256> kFolded = MakeFolded();

// Holds folded bytes only: 'A' has no bucket here, 'a' has 2. The first bytes of a lower bucket
// are all smaller than those of a higher one, so sorted buckets can simply be put one after the
// other.
constexpr std::array<uint8_t, 256> MakeBuckets() {
  std::array<uint8_t, 256> buckets{};
  for (int b = 0; b < 256; ++b) {
    if (b >= '0' && b <= '9') buckets[b] = 1;
    else if (b >= 'a' && b <= 'c') buckets[b] = 2;
    else if (b >= 'd' && b <= 'g') buckets[b] = 3;
    else if (b >= 'h' && b <= 'm') buckets[b] = 4;
    else if (b >= 'n' && b <= 't') buckets[b] = 5;
    else if ((b >= 'u' && b <= 'z') || b == 0x81 || b == 0x84 || b == 0x94 || b == 0xE1) buckets[b] = 6;
  }
  return buckets;
}

constexpr std::array<uint8_t, 256> kBuckets = MakeBuckets();

const ClassTable& ClassesOf(int kind) { return kind == kKindTarvo ? kTarvoClasses : kClasses; }

}  // namespace

int CharClass(uint8_t b, int kind) { return ClassesOf(kind)[b]; }

uint8_t FoldCase(uint8_t b) { return kFolded[b]; }

int BucketOf(uint8_t b) { return kBuckets[b]; }

void WordScanner::StartDocument(int kind) {
  kind_ = kind;
  carried_.clear();
}

bool WordScanner::ScanLine(std::span<const uint8_t> text, WordConsumer& consumer) {
  size_t n = text.size();
  // With n cut at the first NUL, no byte inside the line is 0, and a 0 from at() can only mean the
  // line's end.
  if (const void* nul = std::memchr(text.data(), 0, n))
    n = static_cast<size_t>(static_cast<const uint8_t*>(nul) - text.data());
  const ClassTable& classes = ClassesOf(kind_);
  // Past the end this gives 0, which is also a separator, so the date test may look ahead without
  // checking the length first.
  auto at = [&](size_t i) -> uint8_t { return i < n ? text[i] : 0; };
  auto isSeparator = [&](size_t i) { return classes[at(i)] == 0; };

  size_t p = 0;
  for (;;) {
    while (p < n && text[p] == ' ') ++p;
    if (p >= n) return true;

    size_t q = p;
    bool isDate = false;
    // Recognises 12.03.94 (8 bytes) and 12.03.1994 (10 bytes), each only with a separator or the
    // line's end behind it. 12.03.199 fails both and is read below as a number with points.
    if (at(p + 2) == '.' && at(p + 5) == '.' && IsDigit(at(p)) && IsDigit(at(p + 1)) && IsDigit(at(p + 3)) &&
        IsDigit(at(p + 4)) && IsDigit(at(p + 6)) && IsDigit(at(p + 7))) {
      if (isSeparator(p + 8)) {
        q = p + 8;
        isDate = true;
      } else if (IsDigit(at(p + 8)) && IsDigit(at(p + 9)) && isSeparator(p + 10)) {
        q = p + 10;
        isDate = true;
      }
    }
    if (!isDate) {
      bool numeric = IsDigit(text[p]);
      while (q < n && (classes[text[q]] != 0 || (text[q] == '.' && q > p && numeric))) ++q;
    }
    // The separators are skipped before Process is called, so at(q) is the start of the next
    // token, or 0 if none follows. A hyphen with only blanks behind it thus still counts as a line
    // end.
    size_t tokenEnd = q;
    while (q < n && classes[text[q]] == 0) ++q;
    if (tokenEnd > p && !Process(text.subspan(p, tokenEnd - p), at(q), isDate, consumer)) return false;
    p = q;
  }
}

bool WordScanner::FinishDocument(WordConsumer& consumer) {
  if (carried_.empty()) return true;
  std::string last;
  // Empties carried_ first, or Process would join the word to itself.
  last.swap(carried_);
  // A blank as the following byte: this is no line end to carry over.
  return Process({reinterpret_cast<const uint8_t*>(last.data()), last.size()}, ' ', false, consumer);
}

bool WordScanner::Process(std::span<const uint8_t> token, uint8_t following, bool isDate,
                          WordConsumer& consumer) {
  // Only a word after a hyphenated line end is made of two pieces; any
  // other is looked at where it stands in the line.
  std::span<const uint8_t> word = token;
  // "Donau-" at a line end and "dampfer" on the next line become "Donaudampfer". If the joined
  // word ends in a hyphen at its own line end, it is carried once more, so a word may span several
  // lines.
  if (!carried_.empty()) {
    word_.assign(carried_);
    word_.append(reinterpret_cast<const char*>(token.data()), token.size());
    carried_.clear();
    word = {reinterpret_cast<const uint8_t*>(word_.data()), word_.size()};
  }

  const ClassTable& classes = ClassesOf(kind_);
  size_t begin = 0;
  size_t end = word.size();
  if (!isDate) {
    // A hyphenated line end waits for the next word of the document.
    if (end > 2 && kind_ != kKindDbase && following == 0 &&
        ((word[end - 1] == '-' && word[end - 2] != '-') || (kind_ == kKindTarvo && word[end - 1] == 0x1C))) {
      // Kept without its last byte, the hyphen or 1Ch. A word of one or two bytes, or one ending
      // in "--", is not carried but handled at once.
      carried_.assign(reinterpret_cast<const char*>(word.data()), end - 1);
      return true;
    }
    while (begin < end && classes[word[begin]] == 0) ++begin;
    while (end > begin && classes[word[end - 1]] == 0) --end;
    if (begin == end) return true;
    // Takes one hyphen off the end but every hyphen and apostrophe off the start: "-abc--" becomes
    // "abc-".
    if (word[end - 1] == '-') --end;
    while (begin < end && (word[begin] == '-' || word[begin] == '\'')) ++begin;
    // Leading hyphens and apostrophes are gone by now, so this drops a lone 1Ch.
    if (end - begin == 1 && classes[word[begin]] == 3) return true;
  }
  size_t length = end - begin;
  // A word that is too long is dropped whole, not shortened; the check also keeps the loop below
  // inside folded.
  if (length == 0 || length > static_cast<size_t>(kMaxWordLength)) return true;
  uint8_t folded[kMaxWordLength];
  for (size_t i = 0; i < length; ++i) folded[i] = kFolded[word[begin + i]];
  int bucket = kBuckets[folded[0]];
  // A letter does not guarantee a bucket: a word starting with '_' ends here and is never counted.
  if (bucket == 0) return true;
  return consumer.Word({folded, length}, bucket);
}

}  // namespace bvx

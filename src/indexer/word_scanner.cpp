#include "indexer/word_scanner.h"

#include <cstring>

namespace bvx {

namespace {

bool IsDigit(uint8_t b) { return b >= '0' && b <= '9'; }

}  // namespace

int CharClass(uint8_t b, int kind) {
  if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '_' || (b >= 0x81 && b <= 0xA4) || b == 0xE1)
    return 1;
  if (IsDigit(b)) return 2;
  if (b == '-' || b == '\'' || (b == 0x1C && kind == kKindTarvo)) return 3;
  return 0;
}

uint8_t FoldCase(uint8_t b) {
  if (b >= 'A' && b <= 'Z') return static_cast<uint8_t>(b + ('a' - 'A'));
  switch (b) {
    case 0x8E: return 0x84;  // Ä
    case 0x99: return 0x94;  // Ö
    case 0x9A: return 0x81;  // Ü
    default: return b;
  }
}

int BucketOf(uint8_t b) {
  if (IsDigit(b)) return 1;
  if (b >= 'a' && b <= 'c') return 2;
  if (b >= 'd' && b <= 'g') return 3;
  if (b >= 'h' && b <= 'm') return 4;
  if (b >= 'n' && b <= 't') return 5;
  if ((b >= 'u' && b <= 'z') || b == 0x81 || b == 0x84 || b == 0x94 || b == 0xE1) return 6;
  return 0;
}

void WordScanner::StartDocument(int kind) {
  kind_ = kind;
  carried_.clear();
}

bool WordScanner::ScanLine(std::span<const uint8_t> text, WordConsumer& consumer) {
  size_t n = text.size();
  if (const void* nul = std::memchr(text.data(), 0, n))
    n = static_cast<size_t>(static_cast<const uint8_t*>(nul) - text.data());
  auto at = [&](size_t i) -> uint8_t { return i < n ? text[i] : 0; };
  auto isSeparator = [&](size_t i) { return CharClass(at(i), kind_) == 0; };

  size_t p = 0;
  for (;;) {
    while (p < n && text[p] == ' ') ++p;
    if (p >= n) return true;

    size_t q = p;
    bool isDate = false;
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
      while (q < n && (CharClass(text[q], kind_) != 0 || (text[q] == '.' && q > p && numeric))) ++q;
    }
    size_t tokenEnd = q;
    while (q < n && CharClass(text[q], kind_) == 0) ++q;
    if (tokenEnd > p && !Process(text.subspan(p, tokenEnd - p), at(q), isDate, consumer)) return false;
    p = q;
  }
}

bool WordScanner::FinishDocument(WordConsumer& consumer) {
  if (carried_.empty()) return true;
  std::string last;
  last.swap(carried_);
  // A blank as the following byte: this is no line end to carry over.
  return Process({reinterpret_cast<const uint8_t*>(last.data()), last.size()}, ' ', false, consumer);
}

bool WordScanner::Process(std::span<const uint8_t> token, uint8_t following, bool isDate,
                          WordConsumer& consumer) {
  word_.assign(carried_);
  word_.append(reinterpret_cast<const char*>(token.data()), token.size());
  carried_.clear();

  size_t begin = 0;
  size_t end = word_.size();
  auto byteAt = [&](size_t i) { return static_cast<uint8_t>(word_[i]); };
  if (!isDate) {
    // A hyphenated line end waits for the next word of the document.
    if (end > 2 && kind_ != kKindDbase && following == 0 &&
        ((byteAt(end - 1) == '-' && byteAt(end - 2) != '-') ||
         (kind_ == kKindTarvo && byteAt(end - 1) == 0x1C))) {
      carried_.assign(word_, 0, end - 1);
      return true;
    }
    while (begin < end && CharClass(byteAt(begin), kind_) == 0) ++begin;
    while (end > begin && CharClass(byteAt(end - 1), kind_) == 0) --end;
    if (begin == end) return true;
    if (byteAt(end - 1) == '-') --end;
    while (begin < end && (byteAt(begin) == '-' || byteAt(begin) == '\'')) ++begin;
    if (end - begin == 1 && CharClass(byteAt(begin), kind_) == 3) return true;
  }
  size_t length = end - begin;
  if (length == 0 || length > static_cast<size_t>(kMaxWordLength)) return true;
  uint8_t folded[kMaxWordLength];
  for (size_t i = 0; i < length; ++i) folded[i] = FoldCase(byteAt(begin + i));
  int bucket = BucketOf(folded[0]);
  if (bucket == 0) return true;
  return consumer.Word({folded, length}, bucket);
}

}  // namespace bvx

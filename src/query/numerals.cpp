/*
 * Spells digit runs in a text as German number words by splitting the value into thousands,
 * hundreds and the part below hundred. The splitting functions call each other for large values,
 * and they all write through one LimitedWriter, so the length limit is kept in a single place.
 */
#include "query/numerals.h"

#include <cstdint>
#include <string_view>

namespace bvx {
namespace {

// Indexed by the value itself, with umlauts as code page 437 bytes. Entry 0 is empty because zero
// writes nothing.
constexpr std::string_view kUnits[20] = {
    "",         "eins",     "zwei",         "drei",         "vier",
    "f\x81nf",  "sechs",    "sieben",       "acht",         "neun",
    "zehn",     "elf",      "zw\x94lf",     "dreizehn",     "vierzehn",
    "f\x81nfzehn", "sechzehn", "siebzehn", "achtzehn",     "neunzehn"};
constexpr std::string_view kTens[10] = {"",         "",        "zwanzig",  "drei\xE1ig",
                                        "vierzig",  "f\x81nfzig", "sechzig", "siebzig",
                                        "achtzig",  "neunzig"};

// More significant digits than this would overflow the 64-bit value.
constexpr int kPieceDigits = 18;

// Appends up to the text limit and silently drops the rest.
class LimitedWriter {
 public:
  explicit LimitedWriter(std::string& out) : out_(out) {}
  void Put(std::string_view words) {
    // Cannot wrap below zero, because neither Put lets the text grow past the limit.
    const size_t room = kNumeralTextLimit - out_.size();
    out_.append(words.substr(0, room));
  }
  void Put(char c) {
    if (out_.size() < kNumeralTextLimit) out_.push_back(c);
  }

 private:
  std::string& out_;
};

void WriteNumber(uint64_t v, LimitedWriter& out);

void WriteUnderHundred(uint64_t v, LimitedWriter& out) {  // 1 <= v <= 99
  if (v < 20) {
    out.Put(kUnits[v]);
    return;
  }
  // Units come before tens in German: 21 writes "eins", "und", "zwanzig".
  const uint64_t units = v % 10;
  if (units > 0) {
    out.Put(kUnits[units]);
    out.Put("und");
  }
  out.Put(kTens[v / 10]);
}

void WriteHundreds(uint64_t v, LimitedWriter& out) {  // v >= 1
  if (v > 99) {
    const uint64_t hundreds = v / 100;
    // Large values leave more than 99 hundreds: 100 000 000 arrives here as 100 000 thousands, so
    // hundreds is 1000 and goes back to WriteNumber as "tausend". A single hundred or thousand
    // gets no "eins" in front.
    if (hundreds > 99) {
      WriteNumber(hundreds, out);
    } else if (hundreds > 1) {
      WriteUnderHundred(hundreds, out);
    }
    out.Put("hundert");
    v %= 100;
  }
  if (v > 0) WriteUnderHundred(v, out);
}

void WriteNumber(uint64_t v, LimitedWriter& out) {
  if (v > 999) {
    const uint64_t thousands = v / 1000;
    if (thousands > 1) WriteHundreds(thousands, out);
    out.Put("tausend");
    v %= 1000;
  }
  if (v > 0) WriteHundreds(v, out);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool ConvertDigits(std::string& text) {
  std::string result;
  result.reserve(kNumeralTextLimit);
  LimitedWriter out(result);
  bool sawDigit = false;
  // Checked over the whole text beforehand, since the loop below may stop at the limit before it
  // reaches a digit.
  for (char c : text) sawDigit = sawDigit || IsDigit(c);
  size_t i = 0;
  while (i < text.size() && result.size() < kNumeralTextLimit) {
    if (!IsDigit(text[i])) {
      out.Put(text[i++]);
      continue;
    }
    uint64_t value = 0;
    int significant = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
      if (significant == kPieceDigits) {
        WriteNumber(value, out);
        value = 0;
        significant = 0;
      }
      value = value * 10 + static_cast<uint64_t>(text[i] - '0');
      // Leading zeros do not count towards the 18 digits, so 0021 is read as 21.
      if (value > 0) ++significant;
    }
    WriteNumber(value, out);
  }
  text = std::move(result);
  return sawDigit;
}

}  // namespace bvx

// The figures of the information screen: a number with German group dots,
// and the one guarded division they are computed with.
#pragma once

#include <cstdint>
#include <string>

namespace bvx {

// `value` with a "." before every group of three digits from the right,
// right-aligned in 10 characters: 7 is nine blanks and "7", 4096 is
// "     4.096", 1234567 is " 1.234.567". Numbers of 9 digits and more are
// grouped the same way and take the room they need ("123.456.789").
std::string NumberField(uint64_t value);

// numerator / denominator, and 0 for a denominator of 0 (an empty
// database, an old-format header without a record length).
uint64_t GuardedQuotient(uint64_t numerator, uint64_t denominator);

}  // namespace bvx

// Digit runs to German number words, the step before phonetic coding, so
// that «!21» and an index word «einsundzwanzig» (or «21») sound alike.
#pragma once

#include <cstddef>
#include <string>

namespace bvx {

// The converted text never grows beyond this many characters; what would
// follow is dropped. Term and candidates are cut alike, so they stay
// comparable.
inline constexpr size_t kNumeralTextLimit = 100;

// Replaces each maximal run of the digits 0-9 in `text` by its number words
// (lower case, no blanks: 21 -> "einsundzwanzig", 0 and 000 -> nothing) and
// cuts the result to kNumeralTextLimit characters. Returns true when the
// text held at least one digit. Cannot fail.
//
// Beyond the plain German forms: a run is read as an unsigned value of up
// to 18 significant digits (a longer run is converted in consecutive
// pieces of 18 digits), and a multiple of hundred above 99 hundreds is
// written in the full form ("tausendhunderttausend" for 100 000 000).
bool ConvertDigits(std::string& text);

}  // namespace bvx

// Names of the work files of an indexing run. The bucket files, run files,
// WORTE_S and WORTE_V live in the current directory; the partial and merged
// index files in WorkDir (through Dos::WorkPath).
#pragma once

#include <string>
#include <string_view>

namespace bvx {

inline constexpr std::string_view kSortedWordsFile = "WORTE_S";
inline constexpr std::string_view kCondensedWordsFile = "WORTE_V";
inline constexpr int kMaxRunFiles = 8;

// "SORTWKx.TMP" with x = 1..8; 9 names the file the eight runs of a bucket
// are merged into before it takes the name of run 1.
std::string RunFileName(int number);

// The partial index of a run in WorkDir: "$WX", "$WT", "$WB".
inline constexpr std::string_view kPartialRecords = "$WX";
inline constexpr std::string_view kPartialTexts = "$WT";
inline constexpr std::string_view kPartialReferences = "$WB";

}  // namespace bvx

// JSON strings for the companion's --json output.
#pragma once

#include <string>
#include <string_view>

namespace bvx::cli {

// `cp437Text` as a JSON string with its quotes: quote, backslash, line
// feed and tabulator escaped (the output turns every other control byte
// into its glyph, a character JSON takes as it is).
std::string JsonString(std::string_view cp437Text);

}  // namespace bvx::cli

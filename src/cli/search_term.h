// The search term of query and words: the arguments after the database,
// joined by blanks as they would stand in the query input field, in code
// page 437 and at most as long as that field.
#pragma once

#include <span>
#include <string>

namespace bvx::cli {

// The term, or "" with the refusal (code page 437) in `refusal`: a
// character without a code page 437 form (it could not be typed, and
// dropping it would search for something else), more than the 66
// characters of the input field, or nothing but blanks.
std::string SearchTermOf(std::span<const std::string> arguments, std::string& refusal);

}  // namespace bvx::cli

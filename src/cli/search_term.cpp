/*
 * Builds the query input from separate arguments: joined, converted to code page 437, trimmed and
 * then measured.
 */
#include "cli/search_term.h"

#include "platform/cp437.h"
#include "query/search_syntax.h"

namespace bvx::cli {

std::string SearchTermOf(std::span<const std::string> arguments, std::string& refusal) {
  using platform::Cp437;
  std::string joined;
  // The arguments "haus" and "& hof" become "haus & hof".
  for (const std::string& argument : arguments) joined += (joined.empty() ? "" : " ") + argument;
  std::string term;
  if (!platform::Utf8ToCp437Exactly(joined, term)) {
    refusal = Cp437("Suchbegriff enthält Zeichen, die es in Codepage 437 nicht gibt");
    return "";
  }
  // The input field drops trailing blanks.
  while (!term.empty() && term.back() == ' ') term.pop_back();
  // Measured after conversion and trimming, so each character counts as one byte and trailing
  // blanks do not count.
  if (term.size() > static_cast<size_t>(kQueryInputWidth)) {
    refusal = Cp437("Suchbegriff zu lang (höchstens 66 Zeichen)");
    return "";
  }
  if (term.find_first_not_of(' ') == std::string::npos) {
    refusal = "kein Suchbegriff";
    return "";
  }
  return term;
}

}  // namespace bvx::cli

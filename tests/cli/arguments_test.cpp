/*
 * Runs ParseArguments over a table of argument lists against one fixed set of option rules. Each
 * row gets a fresh ParsedArguments, and the refusal text is compared first; the positional list
 * and the option map are compared only for rows that expect no refusal.
 */
#include "cli/arguments.h"

#include <gtest/gtest.h>

#include <array>


namespace bvx::cli {
namespace {

// The flag says whether the option takes a value: "--mode" uses the text after "=" or the next
// argument, while "--json=1" is refused. "--help" has no rule here and is still accepted.
constexpr std::array<OptionRule, 3> kRules = {{{"json", false}, {"mode", true}, {"count", false}}};

// Each argument list, the positional arguments and options it gives, or
// the refusal.
TEST(Arguments, SplitsOptionsFromPositionalArguments) {
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> positional;
    std::map<std::string, std::string, std::less<>> options;
    std::string refusal;
  };
  const Case cases[] = {
      {{"DB", "haus"}, {"DB", "haus"}, {}, ""},
      {{"--json", "DB", "--mode", "frei", "a|b"}, {"DB", "a|b"}, {{"json", ""}, {"mode", "frei"}}, ""},
      {{"DB", "--mode=oder", "x"}, {"DB", "x"}, {{"mode", "oder"}}, ""},
      {{"--mode", "und", "--mode", "frei", "DB"}, {"DB"}, {{"mode", "frei"}}, ""},  // the last one counts
      {{"DB", "--", "--json", "-x"}, {"DB", "--json", "-x"}, {}, ""},                // terms after "--"
      {{"DB", "-"}, {"DB", "-"}, {}, ""},
      {{"--help"}, {}, {{"help", ""}}, ""},
      {{"DB", "--raw"}, {}, {}, "unbekannte Option --raw"},
      {{"DB", "-j"}, {}, {}, "unbekannte Option -j"},
      {{"DB", "--json=1"}, {}, {}, "Option --json hat keinen Wert"},
      {{"DB", "--mode"}, {}, {}, "Option --mode braucht einen Wert"},
  };
  for (const Case& c : cases) {
    // front() and back() need at least one argument, so a row with an empty list must not be
    // added.
    SCOPED_TRACE(c.arguments.front() + " " + c.arguments.back());
    ParsedArguments parsed;
    const std::string refusal = ParseArguments(c.arguments, kRules, parsed);
    EXPECT_EQ(refusal, c.refusal);
    // A refused row claims nothing about what was parsed before the refusal.
    if (!c.refusal.empty()) continue;
    EXPECT_EQ(parsed.positional, c.positional);
    EXPECT_EQ(parsed.options, c.options);
  }
}

}  // namespace
}  // namespace bvx::cli

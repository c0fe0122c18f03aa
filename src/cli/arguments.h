// The arguments of one companion command: long options ("--json",
// "--mode frei", "--mode=frei") anywhere among the positional arguments,
// "--" ending the options so that a search term may begin with "-".
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bvx::cli {

struct OptionRule {
  std::string_view name;  // without the dashes
  bool takesValue = false;
};

struct ParsedArguments {
  std::vector<std::string> positional;
  std::map<std::string, std::string, std::less<>> options;  // a flag has the value ""

  bool Has(std::string_view name) const { return options.find(name) != options.end(); }
  // The option's value, or `fallback` when it was not given.
  std::string Value(std::string_view name, std::string_view fallback = {}) const;
};

// Splits `arguments` (UTF-8, as given) by `rules`; "--help" is always
// known. Returns "" on success, otherwise the refusal (code page 437): an
// unknown option, a value missing or given to a flag. A later repetition
// of an option overrides the earlier one.
std::string ParseArguments(std::span<const std::string> arguments, std::span<const OptionRule> rules,
                           ParsedArguments& parsed);

// The index of `value` among `choices` (an option's words, lower case),
// ignoring the case of ASCII letters; -1 when it is none of them.
int ChoiceOf(std::string_view value, std::span<const std::string_view> choices);

}  // namespace bvx::cli

/*
 * Sorts a command's arguments into positionals and options in one pass from left to right, looking
 * each option up in the command's rules. Parsing stops at the first refusal, whose text is
 * returned, and parsed then holds only what came before it. ChoiceOf is a separate helper for
 * options whose value is one of a few words.
 */
#include "cli/arguments.h"

#include <algorithm>

#include "platform/cp437.h"

namespace bvx::cli {
namespace {

const OptionRule kHelp{"help", false};

const OptionRule* Find(std::span<const OptionRule> rules, std::string_view name) {
  // Help is matched before the rules, so a rule of the same name would have no effect.
  if (name == kHelp.name) return &kHelp;
  const auto found = std::find_if(rules.begin(), rules.end(), [&](const OptionRule& s) { return s.name == name; });
  return found == rules.end() ? nullptr : &*found;
}

}  // namespace

std::string ParsedArguments::Value(std::string_view name, std::string_view fallback) const {
  const auto found = options.find(name);
  return found == options.end() ? std::string(fallback) : found->second;
}

std::string ParseArguments(std::span<const std::string> arguments, std::span<const OptionRule> rules,
                           ParsedArguments& parsed) {
  using platform::Cp437;
  parsed = {};
  bool optionsEnded = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A lone "-" and an empty argument are too short to be options and count as positional.
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      parsed.positional.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    const std::string_view text = std::string_view(argument).substr(argument[1] == '-' ? 2 : 1);
    // The first "=" splits, so "--comment=a=b" has the value "a=b".
    const size_t equals = text.find('=');
    const std::string_view name = text.substr(0, equals);
    // An argument with a single dash gets no rule and is refused as unknown, even "-help".
    const OptionRule* rule = argument[1] == '-' ? Find(rules, name) : nullptr;
    if (rule == nullptr) return Cp437("unbekannte Option ") + platform::Utf8ToCp437(argument);
    std::string value;
    if (equals != std::string_view::npos) {
      if (!rule->takesValue) return Cp437("Option --") + std::string(name) + Cp437(" hat keinen Wert");
      value = std::string(text.substr(equals + 1));
    } else if (rule->takesValue) {
      if (i + 1 == arguments.size()) return Cp437("Option --") + std::string(name) + Cp437(" braucht einen Wert");
      // The next argument is taken whatever it looks like: "--comment --duplicates" makes
      // "--duplicates" the comment.
      value = arguments[++i];
    }
    parsed.options[std::string(name)] = value;
  }
  return "";
}

int ChoiceOf(std::string_view value, std::span<const std::string_view> choices) {
  std::string lower(value);
  // Only the value is lowered, so a choice containing capitals could not match.
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  for (size_t i = 0; i < choices.size(); ++i)
    if (lower == choices[i]) return static_cast<int>(i);
  return -1;
}

}  // namespace bvx::cli

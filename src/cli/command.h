// One command of the companion: its name, what its --help says, the
// options it knows, how many positional arguments it takes, and the
// function that runs it in a started Session.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "cli/arguments.h"
#include "cli/session.h"

namespace bvx::cli {

struct Command {
  std::string_view name;
  std::string_view synopsis;  // the arguments behind the name: "DATENBANK N [--raw]"
  std::string_view summary;   // one line for the overview
  std::string_view help;      // the rest of --help, UTF-8, ending in a line break
  std::span<const OptionRule> options;
  size_t minArguments = 0;  // positional
  size_t maxArguments = 0;  // kAnyNumber: no limit
  // The exit status; refusals have been reported.
  int (*run)(const ParsedArguments& arguments, Session& session) = nullptr;
};

inline constexpr size_t kAnyNumber = static_cast<size_t>(-1);

}  // namespace bvx::cli

// A screen over a scripted console for in-process tests: keys come from a
// script, running out of keys throws platform::ScriptExhausted.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/scripted_console.h"
#include "screen/colour_scheme.h"
#include "screen/screen.h"

namespace bvx::test {

struct TestScreen {
  explicit TestScreen(std::string_view script = "", const ColourScheme& scheme = kColourScheme,
                      std::string dumpPath = "");

  // Row `row` as UTF-8 text (80 characters).
  std::string Row(int row) const;
  // Characters row, column .. column + length - 1 as UTF-8.
  std::string Text(int row, int column, int length) const;

  std::unique_ptr<platform::ScriptedConsole> console;
  std::unique_ptr<Screen> screen;
};

}  // namespace bvx::test

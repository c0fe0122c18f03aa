/*
 * Builds a screen whose keys come from a parsed script and reads its cells back as UTF-8. A script
 * that does not parse throws at construction, so a typing error in a test is not mistaken for
 * program behaviour.
 */
#include "support/test_console.h"

#include <stdexcept>

#include "platform/cp437.h"

namespace bvx::test {

TestScreen::TestScreen(std::string_view script, const ColourScheme& scheme, std::string dumpPath) {
  std::string error;
  auto events = platform::ScriptedConsole::Parse(script, &error);
  if (!events) throw std::invalid_argument("bad key script: " + error);
  console = std::make_unique<platform::ScriptedConsole>(std::move(*events), std::move(dumpPath), false,
                                                        platform::ScriptedConsole::OnExhausted::kThrow);
  // The screen works on the console, which is declared before it and therefore destroyed after it.
  screen = std::make_unique<Screen>(*console, scheme);
}

std::string TestScreen::Text(int row, int column, int length) const {
  std::string out;
  for (int c = column; c < column + length && c < platform::kScreenColumns; ++c)
    platform::AppendUtf8(out, platform::Cp437ToUnicode(screen->CharacterAt(row, c)));
  return out;
}

std::string TestScreen::Row(int row) const { return Text(row, 0, platform::kScreenColumns); }

}  // namespace bvx::test

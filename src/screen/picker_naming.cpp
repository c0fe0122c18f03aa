/*
 * Asks for a database name until it is usable or the user gives up, checking the typed text
 * against the listed entries first and then against the naming rules.
 */
#include "screen/picker_naming.h"

#include "screen/frame.h"
#include "screen/line_editor.h"

namespace bvx {

bool IsValidBaseName(std::string_view name) {
  if (name.empty() || name.size() > 8) return false;
  constexpr std::string_view kForbidden = " \"*+,./:;<=>?[\\]|";
  for (char c : name) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte < 0x20 || byte == 0x7F || kForbidden.find(c) != std::string_view::npos) return false;
  }
  return true;
}

void UpperCaseAscii(std::string& text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

int NameNewDatabase(Screen& screen, const PickList& list, std::string& name) {
  // Cleared only once, so a refused name is still there for the next EditLine call.
  name.clear();
  for (;;) {
    ShowHint(screen, "Bitte den neuen Textdatenbank-Namen eingeben:", screen.Colours().hint);
    const int ended = EditLine(screen, kHintRow, 59, name, 8, screen.Colours().input);
    if (ended == kEditEscape || name.empty()) return 1;
    UpperCaseAscii(name);
    // The comparison is exact, hence the upper-casing before it; a listed name is refused without
    // a tone.
    if (list.ContainsName(name + ".$DN")) continue;
    if (!IsValidBaseName(name)) {
      screen.ErrorTone();
      continue;
    }
    return 0;
  }
}

}  // namespace bvx

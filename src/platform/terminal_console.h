// The console on a real terminal, through ncursesw: shows the 80 x 25 cell
// buffer (code page 437 glyphs, PC attributes as terminal colours) and turns
// terminal input into BIOS keys.
//
// Keys: function keys, cursor keys and the keypad by terminfo, with the
// xterm sequences bound as well; Esc followed at once by a letter or digit
// is Alt+that key; Ctrl+Enter and Shift+Space come from the terminal's
// modified-key reports (asked for with ESC [ > 4 ; 1 m) or, on terminals
// without them, from Ctrl+J and Ctrl+Space. Typed characters arrive as
// UTF-8 (a byte that cannot be UTF-8 counts as Latin-1) and are delivered
// as their code page 437 codes; characters without one are dropped.
//
// ShiftState: a terminal does not report the Shift keys on their own, so
// the shift state is the left Shift bit after a key that came as
// Shift+Space and 0 after any other key.
//
// In a larger window the 80 x 25 screen stands in the middle. A window
// that shrinks below 80 x 25 while the program runs shows a short
// request to enlarge it instead of a broken picture; keys typed meanwhile
// are dropped. When the terminal goes away, a key read ends the program
// through Exit() (platform/program_exit.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/console.h"

namespace bvx::platform {

class TerminalConsole final : public Console {
 public:
  // Takes the terminal over (installs the termination handlers first).
  // Returns nullptr with `failure` set to a message for the user (plain
  // ASCII) when standard input or output is no terminal, TERM names no
  // known terminal or one that cannot place the cursor (TERM=dumb), or the
  // terminal is smaller than 80 x 25.
  static std::unique_ptr<TerminalConsole> Open(std::string& failure);

  ~TerminalConsole() override;

  // False when the terminal has no (usable) colours or NO_COLOR is set to a
  // non-empty value: the program then uses the monochrome scheme, and the
  // console draws attributes as reverse, bold and underline.
  bool HasColour() const;

  uint16_t ReadKey(const CellBuffer& screen) override;
  // Looks at the terminal at most every 5 ms (long work asks in a tight
  // loop); in between it answers from the keys already read.
  bool KeyAvailable(const CellBuffer& screen) override;
  uint8_t ShiftState() override;
  // Error and attention ring the terminal bell; the click is silent.
  void Sound(Tone tone) override;
  void Show(const CellBuffer& screen) override;
  void Close() override;

 private:
  struct State;

  explicit TerminalConsole(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
};

}  // namespace bvx::platform

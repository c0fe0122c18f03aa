// The one interface through which the program reaches the screen, the
// keyboard and the speaker. The terminal console and the scripted console
// implement it; the screen toolkit draws into a CellBuffer and hands it here.
#pragma once

#include <cstdint>

#include "platform/cell_buffer.h"
#include "platform/program_exit.h"

namespace bvx::platform {

enum class Tone { kError, kAttention, kClick };

class Console {
 public:
  virtual ~Console() = default;

  // Shows `screen` and waits for one keystroke; returns it as the BIOS gives
  // it (scan code * 256 + character code). Shift+Space already comes as FEh.
  // When no further key can ever come (end of a key script, lost terminal)
  // the console ends the program through its exit path and does not return.
  virtual uint16_t ReadKey(const CellBuffer& screen) = 0;

  // True when a keystroke waits; it is not removed.
  virtual bool KeyAvailable(const CellBuffer& screen) = 0;

  // The BIOS shift-flag byte (see key::kLeftShift / key::kRightShift).
  virtual uint8_t ShiftState() = 0;

  virtual void Sound(Tone tone) = 0;

  // Shows `screen` without waiting (used before long work without key reads).
  virtual void Show(const CellBuffer& screen) = 0;

  // Hands the terminal back (normal end of the program). Safe to call twice.
  virtual void Close() = 0;

  // How the program ends when a signal waits at one of the calls above or
  // no key can ever come; start-up puts the exit path on it.
  ProgramExit& Exit() { return exit_; }

 private:
  ProgramExit exit_;
};

}  // namespace bvx::platform

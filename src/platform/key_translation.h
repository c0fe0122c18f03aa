// Terminal input to BIOS keys: the tables and pure functions the terminal
// console uses, kept apart from ncurses so they can be tested without a
// terminal. Every function returns 0 for input that gives no key (it is
// dropped).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace bvx::platform {

// A terminfo key capability and the BIOS key it stands for.
struct NamedKey {
  const char* capability;
  uint16_t bios;
};

// An input sequence (starting with ESC) and the BIOS key it stands for.
struct SequenceKey {
  const char* sequence;
  uint16_t bios;
};

// How a terminal numbers its shifted function keys. xterm and its kin have
// twelve per shift level (kf22 is Shift+F10, kf20 is Shift+F8); the Linux
// console and rxvt have ten (kf20 is Shift+F10, and there is no kf21).
enum class FunctionKeyLayout { kTwelvePerLevel, kTenPerLevel };

// The layout of a terminal description, told by whether it has kf21.
FunctionKeyLayout LayoutOf(bool hasKf21);

// Every terminfo key capability the console looks up, with its BIOS key
// (kf20 listed as Shift+F10; see BiosKeyForTerminfoName for the layout).
std::span<const NamedKey> TerminfoKeys();

// The BIOS key of a terminfo key capability in the given layout; 0 when the
// capability has no meaning here (kf20 on a twelve-key terminal).
uint16_t BiosKeyForTerminfoName(std::string_view capability, FunctionKeyLayout layout);

// The sequences the console binds itself, so that a terminal description
// that lacks a key (TERM=screen has no Ctrl+Left, no Shift+F10) still works:
// the xterm forms of every key above, and the modified-key reports that the
// console asks for (Ctrl+Enter, Shift+Space).
std::span<const SequenceKey> BoundSequences();

// The BIOS key of a complete escape sequence: the bound sequences above, and
// in general the modified-key reports "ESC [ 27 ; mod ; code ~" and
// "ESC [ code ; mod u" (mod = 1 + shift 1 + alt 2 + ctrl 4).
uint16_t BiosKeyForSequence(std::string_view sequence);

enum class SequenceState { kIncomplete, kComplete, kNotASequence };

// Whether the bytes read so far after an ESC form a complete CSI ("ESC [")
// or SS3 ("ESC O") sequence, may still become one, or are none.
SequenceState StateOfSequence(std::string_view sequence);

// The BIOS key of one typed character as the terminal delivers it (Unicode;
// control codes as themselves). Enter CR gives Enter, LF (Ctrl+J) gives
// Ctrl+Enter, NUL (Ctrl+Space) gives Shift+Space, BS and DEL give
// Backspace. Characters outside ASCII arrive as their code page 437 code;
// those without one, or whose code page 437 code is a control code (the
// glyphs of 01h-1Fh and 7Fh), are dropped.
uint16_t BiosKeyForCharacter(char32_t character);

// The BIOS key of Alt plus a character, which terminals send as ESC followed
// by it: letters (either case) and digits; 0 for anything else, and the
// caller then delivers Escape and the character on their own.
uint16_t BiosKeyForAlt(char32_t character);

// Assembles the bytes a terminal sends for typed characters: UTF-8, with a
// byte that cannot be part of UTF-8 taken as a Latin-1 character (what a
// terminal in a Latin-1 locale sends for "ä"), so one stray byte never
// swallows the keys after it.
class TypedCharacterDecoder {
 public:
  // Takes one byte; appends the characters it completes to `out` (none
  // while a UTF-8 sequence is unfinished; two when an unfinished one is
  // given up and the new byte stands on its own).
  void Feed(uint8_t byte, std::u32string& out);
  // No further byte came in time: an unfinished sequence is given up.
  void Flush(std::u32string& out);
  // True while a UTF-8 sequence waits for further bytes.
  bool Pending() const { return length_ > 0; }

 private:
  void GiveUp(std::u32string& out);

  uint8_t bytes_[4] = {};
  int length_ = 0;    // bytes held
  int expected_ = 0;  // bytes the sequence needs in all
};

}  // namespace bvx::platform

/*
 * Turns what a terminal sends into 16-bit BIOS key codes. Terminfo capability names and whole
 * escape sequences are looked up in constant tables, while typed bytes are put together into
 * characters by TypedCharacterDecoder. StateOfSequence tells when collected bytes form a whole
 * sequence for BiosKeyForSequence. Modified-key reports that the table lacks are split into
 * numbers and mostly end in BiosKeyForCharacter or BiosKeyForAlt, which also serve plain
 * characters. The decoder alone keeps state between calls.
 */
#include "platform/key_translation.h"

#include <array>
#include <charconv>
#include <vector>

#include "platform/bios_keys.h"
#include "platform/cp437.h"

namespace bvx::platform {
namespace {

// kf20 and kf22 both stand here as Shift+F10, and BiosKeyForTerminfoName picks the one the layout
// allows. The array size must equal the number of entries: a spare slot would hold a null name,
// and comparing a string_view with it is undefined.
constexpr std::array<NamedKey, 30> kTerminfoKeys = {{
    {"kf1", key::kF1},         {"kf2", key::kF2},          {"kf3", key::kF3},
    {"kf4", key::kF4},         {"kf5", key::kF5},          {"kf6", key::kF6},
    {"kf7", key::kF7},         {"kf8", key::kF8},          {"kf9", key::kF9},
    {"kf10", key::kF10},       {"kf22", key::kShiftF10},   {"kf20", key::kShiftF10},
    {"kLFT5", key::kCtrlLeft}, {"kRIT5", key::kCtrlRight}, {"khome", key::kHome},
    {"kend", key::kEnd},       {"kpp", key::kPageUp},      {"knp", key::kPageDown},
    {"kich1", key::kInsert},   {"kdch1", key::kDelete},    {"kcuu1", key::kUp},
    {"kcud1", key::kDown},     {"kcub1", key::kLeft},      {"kcuf1", key::kRight},
    {"kbs", key::kBackspace},  {"kent", key::kEnter},
    // The corner keys of the numeric keypad, where a description names them.
    {"ka1", key::kHome},       {"ka3", key::kPageUp},      {"kc1", key::kEnd},
    {"kc3", key::kPageDown},
}};

// Cursor keys stand in both the ESC [ and the ESC O form because terminals switch between them
// with the cursor key mode. Forms such as ESC [ 1;5D must be listed, since the parser in
// BiosKeyForSequence takes just the final bytes ~ and u.
constexpr std::array<SequenceKey, 44> kBoundSequences = {{
    {"\x1bOP", key::kF1},           {"\x1bOQ", key::kF2},
    {"\x1bOR", key::kF3},           {"\x1bOS", key::kF4},
    {"\x1b[11~", key::kF1},         {"\x1b[12~", key::kF2},
    {"\x1b[13~", key::kF3},         {"\x1b[14~", key::kF4},
    {"\x1b[15~", key::kF5},         {"\x1b[17~", key::kF6},
    {"\x1b[18~", key::kF7},         {"\x1b[19~", key::kF8},
    {"\x1b[20~", key::kF9},         {"\x1b[21~", key::kF10},
    {"\x1b[21;2~", key::kShiftF10},
    {"\x1b[H", key::kHome},         {"\x1bOH", key::kHome},
    {"\x1b[1~", key::kHome},        {"\x1b[7~", key::kHome},
    {"\x1b[F", key::kEnd},          {"\x1bOF", key::kEnd},
    {"\x1b[4~", key::kEnd},         {"\x1b[8~", key::kEnd},
    {"\x1b[2~", key::kInsert},      {"\x1b[3~", key::kDelete},
    {"\x1b[5~", key::kPageUp},      {"\x1b[6~", key::kPageDown},
    {"\x1b[A", key::kUp},           {"\x1bOA", key::kUp},
    {"\x1b[B", key::kDown},         {"\x1bOB", key::kDown},
    {"\x1b[C", key::kRight},        {"\x1bOC", key::kRight},
    {"\x1b[D", key::kLeft},         {"\x1bOD", key::kLeft},
    {"\x1b[1;5D", key::kCtrlLeft},  {"\x1b[1;5C", key::kCtrlRight},
    {"\x1bOM", key::kEnter},
    // Modified-key reports: CSI u and xterm's modifyOtherKeys form.
    {"\x1b[13;5u", key::kCtrlEnter}, {"\x1b[27;5;13~", key::kCtrlEnter},
    {"\x1b[32;2u", key::kShiftSpace}, {"\x1b[27;2;32~", key::kShiftSpace},
    // Ctrl+Space stands for Shift+Space, as NUL does without the reports.
    {"\x1b[32;5u", key::kShiftSpace}, {"\x1b[27;5;32~", key::kShiftSpace},
}};

constexpr int kShiftBit = 1;
constexpr int kAltBit = 2;
constexpr int kCtrlBit = 4;
constexpr int kMetaBit = 8;

bool IsLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char32_t Lower(char32_t c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// The key of `code` typed with the modifier bits (shift 1, alt 2, ctrl 4).
uint16_t ModifiedKey(uint32_t code, int modifiers) {
  // A report of 9 carries 8 after the subtraction of 1 and becomes 2 here, so Meta acts as Alt
  // from this point on.
  if (modifiers & kMetaBit) modifiers = (modifiers & ~kMetaBit) | kAltBit;
  const bool ctrl = modifiers & kCtrlBit;
  const bool alt = modifiers & kAltBit;
  if (ctrl && alt) return 0;
  if (ctrl) {
    if (code == 13) return key::kCtrlEnter;
    if (code == 32) return key::kShiftSpace;
    // Ctrl+C arrives as 99 or 67, becomes 3 and takes the path of the raw control byte; in the
    // same way Ctrl+H gives 8 and ends as Backspace.
    if (IsLetter(code)) return BiosKeyForCharacter(Lower(code) - 'a' + 1);
    return 0;
  }
  if (alt) return BiosKeyForAlt(code);
  if (code == 32 && (modifiers & kShiftBit)) return key::kShiftSpace;
  return BiosKeyForCharacter(code);
}

// Splits "n;n;n" into numbers; false for anything else.
bool ParseParameters(std::string_view text, std::vector<uint32_t>& out) {
  out.clear();
  while (true) {
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // An empty field or a number beyond 32 bits fails here, so "27;;13" or a trailing semicolon
    // refuses the whole text.
    if (error != std::errc() || end == text.data()) return false;
    out.push_back(value);
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    if (text.empty()) return true;
    if (text.front() != ';') return false;
    text.remove_prefix(1);
  }
}

}  // namespace

FunctionKeyLayout LayoutOf(bool hasKf21) {
  return hasKf21 ? FunctionKeyLayout::kTwelvePerLevel : FunctionKeyLayout::kTenPerLevel;
}

std::span<const NamedKey> TerminfoKeys() { return kTerminfoKeys; }

uint16_t BiosKeyForTerminfoName(std::string_view capability, FunctionKeyLayout layout) {
  // The table lists both names, so the wrong one must be refused before the search: Shift+F10 is
  // 12 + 10 = kf22 with twelve keys per level and 10 + 10 = kf20 with ten.
  if (capability == "kf20" && layout != FunctionKeyLayout::kTenPerLevel) return 0;
  if (capability == "kf22" && layout != FunctionKeyLayout::kTwelvePerLevel) return 0;
  for (const NamedKey& entry : kTerminfoKeys)
    if (capability == entry.capability) return entry.bios;
  return 0;
}

std::span<const SequenceKey> BoundSequences() { return kBoundSequences; }

uint16_t BiosKeyForSequence(std::string_view sequence) {
  for (const SequenceKey& entry : kBoundSequences)
    if (sequence == entry.sequence) return entry.bios;
  if (sequence.size() < 4 || sequence.substr(0, 2) != "\x1b[") return 0;
  const char final = sequence.back();
  std::vector<uint32_t> parameters;
  // Cuts off ESC [ and the final byte: ESC [ 27;5;99~ leaves "27;5;99", whose modifier 5 - 1 = 4
  // is Ctrl and whose code 99 is c, so the result is the key of Ctrl+C.
  if (!ParseParameters(sequence.substr(2, sequence.size() - 3), parameters)) return 0;
  if (final == '~' && parameters.size() == 3 && parameters[0] == 27 && parameters[1] >= 1)
    return ModifiedKey(parameters[2], static_cast<int>(parameters[1] - 1));
  if (final == 'u' && parameters.size() == 1) return ModifiedKey(parameters[0], 0);
  if (final == 'u' && parameters.size() == 2 && parameters[1] >= 1)
    return ModifiedKey(parameters[0], static_cast<int>(parameters[1] - 1));
  return 0;
}

SequenceState StateOfSequence(std::string_view sequence) {
  if (sequence.empty() || sequence[0] != '\x1b') return SequenceState::kNotASequence;
  if (sequence.size() == 1) return SequenceState::kIncomplete;
  if (sequence[1] != '[' && sequence[1] != 'O') return SequenceState::kNotASequence;
  const bool csi = sequence[1] == '[';
  bool intermediates = false;
  for (size_t i = 2; i < sequence.size(); ++i) {
    const auto byte = static_cast<unsigned char>(sequence[i]);
    const bool last = i + 1 == sequence.size();
    // A final byte ends the sequence, so one with bytes behind it is refused: ESC [ A is complete,
    // ESC [ A B is none.
    if (byte >= 0x40 && byte <= 0x7E) return last ? SequenceState::kComplete : SequenceState::kNotASequence;
    // Parameter bytes have to come before intermediate ones; a digit after a space falls through
    // to the refusal.
    if (byte >= 0x30 && byte <= 0x3F && !intermediates) continue;
    if (csi && byte >= 0x20 && byte <= 0x2F) {
      intermediates = true;
      continue;
    }
    return SequenceState::kNotASequence;
  }
  return SequenceState::kIncomplete;
}

uint16_t BiosKeyForCharacter(char32_t character) {
  // These codes come first because 08, 09, 0A and 0D also lie in the Ctrl+letter range below and
  // would otherwise become Ctrl+H, I, J and M.
  switch (character) {
    case 0x00: return key::kShiftSpace;
    case 0x08:
    case 0x7F: return key::kBackspace;
    case 0x09: return key::kTab;
    case 0x0A: return key::kCtrlEnter;
    case 0x0D: return key::kEnter;
    case 0x1B: return key::kEscape;
    default: break;
  }
  if (character >= 0x01 && character <= 0x1A)  // Ctrl+letter: the letter's key
    return key::Make(key::ScanCodeOf(static_cast<uint8_t>('a' + character - 1)),
                     static_cast<uint8_t>(character));
  if (character < 0x20) return 0;
  if (character < 0x7F) return key::OfCharacter(static_cast<uint8_t>(character));
  const int code = UnicodeToCp437(character);
  if (code < 0x80) return 0;  // none, or a glyph of a control code
  return key::OfCharacter(static_cast<uint8_t>(code));
}

uint16_t BiosKeyForAlt(char32_t character) {
  if (IsLetter(character)) return key::Make(key::ScanCodeOf(static_cast<uint8_t>(Lower(character))), 0);
  // Alt+1 .. Alt+9 are 78h .. 80h, Alt+0 is 81h.
  if (character >= '1' && character <= '9') return key::Make(static_cast<uint8_t>(0x77 + character - '0'), 0);
  // The digit formula would give 77h for 0, so it needs a case of its own.
  if (character == '0') return key::Make(0x81, 0);
  return 0;
}

void TypedCharacterDecoder::GiveUp(std::u32string& out) {
  for (int i = 0; i < length_; ++i) out += static_cast<char32_t>(bytes_[i]);
  length_ = 0;
  expected_ = 0;
}

void TypedCharacterDecoder::Flush(std::u32string& out) { GiveUp(out); }

void TypedCharacterDecoder::Feed(uint8_t byte, std::u32string& out) {
  if (length_ > 0) {
    // The second byte's range excludes overlong forms, surrogates and code
    // points above U+10FFFF.
    uint8_t low = 0x80;
    uint8_t high = 0xBF;
    if (length_ == 1) {
      if (bytes_[0] == 0xE0) low = 0xA0;
      if (bytes_[0] == 0xED) high = 0x9F;
      if (bytes_[0] == 0xF0) low = 0x90;
      if (bytes_[0] == 0xF4) high = 0x8F;
    }
    if (byte >= low && byte <= high) {
      bytes_[length_++] = byte;
      if (length_ < expected_) return;
      // The mask keeps the lead byte's payload: 1Fh, 0Fh or 07h for two, three or four bytes. C3
      // A4 gives 3, then 3 << 6 | 24h = E4h, which is ä.
      char32_t code = bytes_[0] & (0xFF >> (expected_ + 1));
      for (int i = 1; i < expected_; ++i) code = code << 6 | (bytes_[i] & 0x3F);
      out += code;
      length_ = 0;
      expected_ = 0;
      return;
    }
    // The byte that broke the sequence is not used up: it goes on below and may itself start a new
    // one.
    GiveUp(out);
  }
  // C0 and C1 could only begin overlong forms, and F5 and above exceed U+10FFFF, so these bytes
  // are passed on as single characters.
  if (byte >= 0xC2 && byte <= 0xF4) {
    bytes_[0] = byte;
    length_ = 1;
    expected_ = byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    return;
  }
  out += static_cast<char32_t>(byte);  // ASCII, or a byte that cannot start UTF-8
}

}  // namespace bvx::platform

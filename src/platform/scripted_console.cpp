/*
 * Plays a parsed key script as the program's keyboard and records screens and tones. Parse() turns
 * the script into an ordered list of key and dump events, and next_ is the one cursor over it:
 * ReadKey() and KeyAvailable() both write dumps waiting there, but only ReadKey() consumes a key.
 * Output goes through WriteLine() to the dump file. When the events run out, ReadKey() either
 * throws or ends the program.
 */
#include "platform/scripted_console.h"

#include <map>

#include "platform/bios_keys.h"
#include "platform/cp437.h"

namespace bvx::platform {
namespace {

// std::less<> lets Parse() look up a string_view without building a string.
const std::map<std::string, uint16_t, std::less<>>& NamedKeys() {
  static const std::map<std::string, uint16_t, std::less<>> keys = {
      {"ENTER", key::kEnter},        {"ESC", key::kEscape},         {"BKSP", key::kBackspace},
      {"TAB", key::kTab},            {"INS", key::kInsert},         {"DEL", key::kDelete},
      {"HOME", key::kHome},          {"END", key::kEnd},            {"PGUP", key::kPageUp},
      {"PGDN", key::kPageDown},      {"UP", key::kUp},              {"DOWN", key::kDown},
      {"LEFT", key::kLeft},          {"RIGHT", key::kRight},        {"CTRL-LEFT", key::kCtrlLeft},
      {"CTRL-RIGHT", key::kCtrlRight}, {"CTRL-ENTER", key::kCtrlEnter},
      {"SHIFT-SPACE", key::kShiftSpace}, {"ALT-E", key::kAltE},     {"ALT-I", key::kAltI},
      {"F1", key::kF1},              {"F2", key::kF2},              {"F3", key::kF3},
      {"F4", key::kF4},              {"F5", key::kF5},              {"F6", key::kF6},
      {"F7", key::kF7},              {"F8", key::kF8},              {"F9", key::kF9},
      {"F10", key::kF10},            {"SHIFT-F10", key::kShiftF10}};
  return keys;
}

const char kHex[] = "0123456789ABCDEF";

}  // namespace

std::optional<std::vector<ScriptedConsole::Event>> ScriptedConsole::Parse(std::string_view script,
                                                                          std::string* error) {
  std::vector<Event> events;
  // Set by {ASYNC} and cleared by the next event stored, so in "{ASYNC}AB" only A is marked.
  // Skipped control characters do not use it up.
  bool async = false;
  std::string text;  // UTF-8 text between special keys
  auto flushText = [&] {
    for (char c : Utf8ToCp437(text)) {
      // char may be signed: without the cast a code above 7Fh, such as 84h for "ä", would be
      // negative and be dropped as a control character.
      const auto byte = static_cast<uint8_t>(c);
      if (byte < 0x20) continue;  // line breaks and other controls of the file are not keys
      events.push_back({Event::Kind::kKey, key::OfCharacter(byte), async});
      async = false;
    }
    text.clear();
  };
  for (size_t i = 0; i < script.size(); ++i) {
    const char c = script[i];
    if (c != '{') {
      text += c;
      continue;
    }
    if (i + 1 < script.size() && script[i + 1] == '{') {
      text += '{';
      ++i;
      continue;
    }
    const size_t close = script.find('}', i);
    if (close == std::string_view::npos) {
      if (error) *error = "unterminated {";
      return std::nullopt;
    }
    // Text typed before the brace must become events first, or the special key would overtake it.
    flushText();
    // In "A{F1}B" i is 1 and close is 4, so name takes 2 characters from index 2; i then moves to
    // the closing brace and the loop steps on to B.
    const std::string_view name = script.substr(i + 1, close - i - 1);
    i = close;
    if (name == "DUMP") {
      events.push_back({Event::Kind::kDump, 0, async});
      async = false;
    } else if (name == "ASYNC") {
      async = true;
    } else if (auto found = NamedKeys().find(name); found != NamedKeys().end()) {
      events.push_back({Event::Kind::kKey, found->second, async});
      async = false;
    } else {
      if (error) *error = "unknown key {" + std::string(name) + "}";
      return std::nullopt;
    }
  }
  flushText();
  return events;
}

std::unique_ptr<ScriptedConsole> ScriptedConsole::FromFile(const std::string& scriptPath, std::string dumpPath,
                                                           bool withAttributes, OnExhausted onExhausted,
                                                           std::string& failure) {
  FILE* f = std::fopen(scriptPath.c_str(), "rb");
  if (!f) {
    failure = "*** Tastenskript '" + scriptPath + "' nicht lesbar ***";
    return nullptr;
  }
  std::string script;
  char buffer[8192];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) script.append(buffer, n);
  std::fclose(f);
  std::string error;
  auto events = Parse(script, &error);
  if (!events) {
    failure = "*** Tastenskript fehlerhaft: " + error + " ***";
    return nullptr;
  }
  return std::make_unique<ScriptedConsole>(std::move(*events), std::move(dumpPath), withAttributes, onExhausted);
}

ScriptedConsole::ScriptedConsole(std::vector<Event> events, std::string dumpPath, bool withAttributes,
                                 OnExhausted onExhausted)
    : events_(std::move(events)),
      dumpPath_(std::move(dumpPath)),
      withAttributes_(withAttributes),
      onExhausted_(onExhausted) {}

ScriptedConsole::~ScriptedConsole() = default;

void ScriptedConsole::WriteLine(const std::string& line) {
  if (dumpPath_.empty()) return;
  // Opened and closed for each entry, so no output sits in a stream buffer when the process ends
  // abruptly.
  if (FILE* f = std::fopen(dumpPath_.c_str(), "a")) {
    std::fwrite(line.data(), 1, line.size(), f);
    std::fputc('\n', f);
    std::fclose(f);
  }
}

void ScriptedConsole::Dump(const CellBuffer& screen) {
  // Counted before use, so the first dump is number 1; the count goes on even without a dump path.
  std::string text = RenderDump(screen, ++dumpCount_, withAttributes_);
  text.pop_back();  // WriteLine adds the final line break
  WriteLine(text);
}

// Stops at the first event that does not qualify, which keeps script order: with onlyAsync a plain
// {DUMP} holds back an {ASYNC}{DUMP} behind it until the next ReadKey().
void ScriptedConsole::RunDumps(const CellBuffer& screen, bool onlyAsync) {
  while (next_ < events_.size() && events_[next_].kind == Event::Kind::kDump &&
         (events_[next_].async || !onlyAsync)) {
    Dump(screen);
    ++next_;
  }
}

uint16_t ScriptedConsole::ReadKey(const CellBuffer& screen) {
  Exit().HandlePending();  // a signal ends the program at a key read, as on a terminal
  RunDumps(screen, false);
  // Tested after the dumps, so a script ending in {DUMP} still writes that one; kThrow then leaves
  // without the extra final dump.
  if (next_ >= events_.size()) {
    if (onExhausted_ == OnExhausted::kThrow) throw ScriptExhausted();
    Dump(screen);
    WriteLine("=== end keys-exhausted");
    // Set before Exit().End(), so that a Close() called on the way out writes no second end line.
    closed_ = true;
    // Ends as when the terminal goes away: the running module puts its files
    // back first (an adding run its database), then the exit path runs.
    Exit().End();
  }
  // Exit().End() does not return, so next_ is in range here, and RunDumps() has passed the dumps,
  // so the event is a key. Marked and unmarked keys are both taken.
  const uint16_t k = events_[next_++].key;
  shiftState_ = k == key::kShiftSpace ? key::kLeftShift : 0;
  return k;
}

bool ScriptedConsole::KeyAvailable(const CellBuffer& screen) {
  Exit().HandlePending();
  RunDumps(screen, true);
  // Leaves next_ alone, so the next ReadKey() returns this very key. An unmarked key in front
  // hides a marked one behind it until it is read.
  return next_ < events_.size() && events_[next_].kind == Event::Kind::kKey && events_[next_].async;
}

void ScriptedConsole::Sound(Tone tone) {
  switch (tone) {
    case Tone::kError: WriteLine("=== tone error"); break;
    case Tone::kAttention: WriteLine("=== tone attention"); break;
    case Tone::kClick: WriteLine("=== tone click"); break;
  }
}

void ScriptedConsole::Close() {
  if (closed_) return;
  closed_ = true;
  WriteLine("=== end exit");
}

std::string RenderDump(const CellBuffer& screen, int number, bool withAttributes) {
  std::string out = "=== screen " + std::to_string(number) + " cursor " + std::to_string(screen.cursorRow) +
                    "," + std::to_string(screen.cursorColumn) + (screen.cursorVisible ? " shown" : " hidden") +
                    "\n";
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      const uint8_t c = screen.CharacterAt(row, column);
      // A cell holding 0 is written as a space, so the columns after it stay in place.
      AppendUtf8(out, c == 0 ? U' ' : Cp437ToUnicode(c));
    }
    out += '\n';
  }
  if (withAttributes) {
    for (int row = 0; row < kScreenRows; ++row) {
      for (int column = 0; column < kScreenColumns; ++column) {
        // Two hex digits per cell, high half first: 1Eh becomes "1E".
        const uint8_t a = screen.AttributeAt(row, column);
        out += kHex[a >> 4];
        out += kHex[a & 0xF];
      }
      out += '\n';
    }
  }
  return out;
}

}  // namespace bvx::platform

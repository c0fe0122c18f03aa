#include "platform/terminal_console.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <langinfo.h>
#include <string_view>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <unordered_map>

#include "platform/bios_keys.h"
#include "platform/cp437.h"
#include "platform/key_translation.h"
#include "platform/signals.h"
#include "platform/terminal_colours.h"
#include "platform/terminfo_probe.h"

// Last, and without its function-like macros (erase, clear, move, ...).
#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace bvx::platform {
namespace {

// Key codes for the sequences bound with define_key, clear of ncurses' own.
constexpr int kFirstOwnKeyCode = 0x7000;
constexpr size_t kLongestSequence = 32;
constexpr auto kKeyPollInterval = std::chrono::milliseconds(5);
constexpr int kDefaultEscapeDelayMs = 25;
constexpr char kModifiedKeysOn[] = "\x1b[>4;1m";
constexpr char kModifiedKeysOff[] = "\x1b[>4;0m";

struct CellLook {
  attr_t attributes = A_NORMAL;
  short pair = 0;
};

bool Usable(const char* capability) {
  return capability != nullptr && capability != reinterpret_cast<const char*>(-1);
}

// A terminfo string without its "$<n>" padding, for the emergency restore.
std::string CapabilityBytes(const char* name) {
  const char* value = tigetstr(name);
  std::string out;
  if (!Usable(value)) return out;
  for (const char* p = value; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end) {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

bool LocaleIsUtf8() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

// ncursesw draws the glyphs only in a UTF-8 locale; a plain "C" locale (a
// bare container, a service shell) gets C.UTF-8 instead.
void UseUtf8Locale() {
  std::setlocale(LC_CTYPE, "");
  if (!LocaleIsUtf8()) std::setlocale(LC_CTYPE, "C.UTF-8");
}

std::string TooSmallMessage(int columns, int rows) {
  return "Das Terminal ist zu klein: BELVOX braucht mindestens 80 x 25 Zeichen, es hat nur " +
         std::to_string(columns) + " x " + std::to_string(rows) + ".";
}

bool TooSmall(int rows, int columns) { return rows < kScreenRows || columns < kScreenColumns; }

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

struct TerminalConsole::State {
  enum class Read { kDone, kLost };

  SCREEN* screen = nullptr;
  bool closed = false;
  bool modifiedKeys = false;
  int depth = 0;
  std::array<CellLook, 256> looks{};
  std::unordered_map<int, uint16_t> keyCodes;
  std::deque<uint16_t> pending;
  TypedCharacterDecoder decoder;
  bool lastWasShiftSpace = false;
  bool tooSmall = false;
  int originRow = 0;  // where the 80 x 25 screen starts in the window
  int originColumn = 0;
  CellBuffer last;   // what the program last asked to show
  CellBuffer drawn;  // what the terminal shows
  bool drawnValid = false;
  int cursorShown = -1;  // curs_set state: -1 unknown
  std::chrono::steady_clock::time_point lastPoll{};

  void SetUpColours(bool noColourRequested);
  void BindKeys();
  void Draw(const CellBuffer& screen);
  void DrawTooSmall(int rows, int columns);
  void PlaceScreen(int rows, int columns);
  void OnResize();
  Read ReadInput(bool blocking);
  void TakeKeyCode(int code);
  void TakeByte(int byte);
  void ReadAfterEscape();
  // Keys typed while the window is too small are dropped: nobody sees
  // what they would do.
  void Push(uint16_t key) {
    if (key != 0 && !tooSmall) pending.push_back(key);
  }
};

void TerminalConsole::State::SetUpColours(bool noColourRequested) {
  depth = 0;
  if (!noColourRequested && has_colors() && start_color() == OK)
    depth = ChooseColourDepth(COLORS, COLOR_PAIRS, false);
  if (depth > 0) {
    for (int background = 0; background < depth; ++background)
      for (int foreground = 0; foreground < depth; ++foreground) {
        const int pair = PairOfColours({foreground, background}, depth, COLOR_PAIRS);
        if (pair != 0) init_pair(static_cast<short>(pair), static_cast<short>(foreground),
                                 static_cast<short>(background));
      }
  }
  for (int attribute = 0; attribute < 256; ++attribute) {
    CellLook& look = looks[attribute];
    if (depth > 0) {
      const TerminalColours colours = ColoursOfAttribute(static_cast<uint8_t>(attribute), depth);
      look.pair = static_cast<short>(PairOfColours(colours, depth, COLOR_PAIRS));
      look.attributes = A_NORMAL;
    } else {
      const MonochromeLook mono = MonochromeOfAttribute(static_cast<uint8_t>(attribute));
      look.pair = 0;
      look.attributes = (mono.reverse ? A_REVERSE : A_NORMAL) | (mono.bold ? A_BOLD : A_NORMAL) |
                        (mono.underline ? A_UNDERLINE : A_NORMAL);
    }
  }
}

void TerminalConsole::State::BindKeys() {
  const FunctionKeyLayout layout = LayoutOf(Usable(tigetstr("kf21")));
  for (const NamedKey& named : TerminfoKeys()) {
    const uint16_t bios = BiosKeyForTerminfoName(named.capability, layout);
    const char* sequence = tigetstr(named.capability);
    if (bios == 0 || !Usable(sequence)) continue;
    const int code = key_defined(sequence);
    if (code > 0) keyCodes.emplace(code, bios);
  }
  // The xterm forms and the modified-key reports, where the description
  // does not already give the sequence a meaning of its own.
  int nextCode = kFirstOwnKeyCode;
  for (const SequenceKey& bound : BoundSequences()) {
    int code = key_defined(bound.sequence);
    if (code == 0) {
      code = nextCode++;
      if (define_key(bound.sequence, code) != OK) continue;
    }
    if (code > 0) keyCodes.emplace(code, bound.bios);
  }
}

void TerminalConsole::State::Draw(const CellBuffer& screen) {
  if (&screen != &last) last = screen;
  if (tooSmall) return;
  bool changed = false;
  for (int i = 0; i < kScreenCells; ++i) {
    const uint16_t cell = screen.cells[i];
    if (drawnValid && drawn.cells[i] == cell) continue;
    const CellLook& look = looks[cell >> 8];
    const char32_t glyph = Cp437ToUnicode(static_cast<uint8_t>(cell & 0xFF));
    const wchar_t text[2] = {glyph == 0 ? L' ' : static_cast<wchar_t>(glyph), L'\0'};
    cchar_t shown;
    setcchar(&shown, text, look.attributes, look.pair, nullptr);
    mvwadd_wchnstr(stdscr, originRow + i / kScreenColumns, originColumn + i % kScreenColumns, &shown, 1);
    changed = true;
  }
  const int visible = screen.cursorVisible ? 1 : 0;
  if (visible != cursorShown) {
    curs_set(visible);
    cursorShown = visible;
    changed = true;
  }
  if (visible && (!drawnValid || drawn.cursorRow != screen.cursorRow ||
                  drawn.cursorColumn != screen.cursorColumn))
    changed = true;
  drawn = screen;
  drawnValid = true;
  if (!changed) return;
  if (visible) {
    const int row = std::clamp(screen.cursorRow, 0, kScreenRows - 1);
    const int column = std::clamp(screen.cursorColumn, 0, kScreenColumns - 1);
    wmove(stdscr, originRow + row, originColumn + column);
  }
  wrefresh(stdscr);
}

void TerminalConsole::State::DrawTooSmall(int rows, int columns) {
  const std::string lines[] = {
      Cp437("Das Fenster ist zu klein."),
      Cp437("BELVOX braucht mindestens 80 x 25 Zeichen, jetzt sind es ") + std::to_string(columns) +
          " x " + std::to_string(rows) + ".",
      Cp437("Bitte vergrößern Sie das Fenster."),
  };
  werase(stdscr);
  int row = 0;
  for (const std::string& line : lines) {
    if (row >= rows) break;
    std::wstring wide;
    for (char c : line) wide += static_cast<wchar_t>(Cp437ToUnicode(static_cast<uint8_t>(c)));
    if (static_cast<int>(wide.size()) > columns) wide.resize(static_cast<size_t>(columns));
    mvwaddnwstr(stdscr, row++, 0, wide.c_str(), static_cast<int>(wide.size()));
  }
  curs_set(0);
  cursorShown = 0;
  wrefresh(stdscr);
}

void TerminalConsole::State::PlaceScreen(int rows, int columns) {
  originRow = (rows - kScreenRows) / 2;
  originColumn = (columns - kScreenColumns) / 2;
}

void TerminalConsole::State::OnResize() {
  int rows = 0;
  int columns = 0;
  getmaxyx(stdscr, rows, columns);
  if (TooSmall(rows, columns)) {
    tooSmall = true;
    DrawTooSmall(rows, columns);
    return;
  }
  tooSmall = false;
  PlaceScreen(rows, columns);
  wclear(stdscr);  // repaints everything at the next refresh
  drawnValid = false;
  Draw(last);
}

void TerminalConsole::State::TakeKeyCode(int code) {
  if (code == KEY_RESIZE) {
    OnResize();
    return;
  }
  if (auto found = keyCodes.find(code); found != keyCodes.end()) Push(found->second);
}

// A typed byte other than ESC; the bytes of one UTF-8 character come
// together, so a sequence still open after the escape delay is given up.
void TerminalConsole::State::TakeByte(int byte) {
  std::u32string characters;
  int keyCode = 0;
  decoder.Feed(static_cast<uint8_t>(byte), characters);
  if (decoder.Pending()) {
    wtimeout(stdscr, get_escdelay());
    while (decoder.Pending()) {
      const int more = wgetch(stdscr);
      if (more == ERR || more > 0xFF) {
        decoder.Flush(characters);
        if (more > 0xFF) keyCode = more;
        break;
      }
      decoder.Feed(static_cast<uint8_t>(more), characters);
    }
  }
  for (char32_t character : characters) Push(BiosKeyForCharacter(character));
  if (keyCode != 0) TakeKeyCode(keyCode);
}

// ESC has come and ncurses found no key sequence behind it. What already
// waits decides: a letter or digit makes Alt+key, "[" or "O" starts a
// sequence ncurses does not know (a modified-key report), anything else is
// a key of its own after Escape.
void TerminalConsole::State::ReadAfterEscape() {
  while (true) {
    wtimeout(stdscr, 0);
    const int next = wgetch(stdscr);
    if (next == ERR) {
      Push(key::kEscape);
      return;
    }
    if (next > 0xFF) {
      Push(key::kEscape);
      TakeKeyCode(next);
      return;
    }
    if (next == 0x1B) {  // Esc Esc: the first is a key, the second starts over
      Push(key::kEscape);
      continue;
    }
    if (next == '[' || next == 'O') {
      std::string sequence = "\x1b";
      sequence += static_cast<char>(next);
      wtimeout(stdscr, get_escdelay());
      while (StateOfSequence(sequence) == SequenceState::kIncomplete && sequence.size() < kLongestSequence) {
        const int more = wgetch(stdscr);
        if (more == ERR || more > 0x7E) break;
        sequence += static_cast<char>(more);
      }
      if (sequence.size() == 2) {  // nothing followed: Alt+O, or Esc and "["
        if (next == 'O') {
          Push(BiosKeyForAlt(next));
        } else {
          Push(key::kEscape);
          Push(BiosKeyForCharacter(next));
        }
      } else if (StateOfSequence(sequence) == SequenceState::kComplete) {
        Push(BiosKeyForSequence(sequence));  // unknown reports are dropped
      }
      return;
    }
    if (const uint16_t alt = BiosKeyForAlt(static_cast<char32_t>(next))) {
      Push(alt);
    } else {
      Push(key::kEscape);
      TakeByte(next);
    }
    return;
  }
}

// Bytes are read one by one (wgetch) and assembled here rather than by
// get_wch, which waits for ever for the rest of a sequence that a byte
// that is no UTF-8 seems to begin, swallowing every key typed after it.
TerminalConsole::State::Read TerminalConsole::State::ReadInput(bool blocking) {
  wtimeout(stdscr, blocking ? -1 : 0);
  errno = 0;
  const int input = wgetch(stdscr);
  if (input == ERR) {
    // Blocking, ERR is a signal (handled by the caller) or a terminal that
    // is gone (end of file, hang-up, I/O error).
    if (!blocking || errno == EINTR || TerminationRequested()) return Read::kDone;
    return Read::kLost;
  }
  if (input > 0xFF)
    TakeKeyCode(input);
  else if (input == 0x1B)
    ReadAfterEscape();
  else
    TakeByte(input);
  return Read::kDone;
}

std::unique_ptr<TerminalConsole> TerminalConsole::Open(std::string& failure) {
  failure.clear();
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    failure = "BELVOX braucht ein Terminal als Ein- und Ausgabe; ohne Terminal laufen nur "
              "Tastenskripte (BVX_KEYS).";
    return nullptr;
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    failure = "Die Umgebungsvariable TERM ist nicht gesetzt.";
    return nullptr;
  }
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
      TooSmall(size.ws_row, size.ws_col)) {
    failure = TooSmallMessage(size.ws_col, size.ws_row);
    return nullptr;
  }
  switch (ProbeTerminfo(STDOUT_FILENO)) {
    case TerminfoAnswer::kUsable: break;
    case TerminfoAnswer::kUnknown:
      failure = std::string("Das Terminal \"") + term + "\" (TERM) ist unbekannt.";
      return nullptr;
    case TerminfoAnswer::kNoCursorAddressing:
      failure = std::string("Das Terminal \"") + term +
                "\" (TERM) kann den Cursor nicht setzen; BELVOX braucht ein Terminal mit "
                "Cursorsteuerung (etwa TERM=xterm-256color).";
      return nullptr;
  }
  UseUtf8Locale();
  InstallTerminationHandlers();
  termios original{};
  const bool haveOriginal = tcgetattr(STDOUT_FILENO, &original) == 0;

  auto state = std::make_unique<State>();
  state->screen = newterm(nullptr, stdout, stdin);
  if (state->screen == nullptr) {
    failure = std::string("Das Terminal (TERM=") + term + ") kann nicht eingerichtet werden.";
    return nullptr;
  }
  set_term(state->screen);
  int rows = 0;
  int columns = 0;
  getmaxyx(stdscr, rows, columns);
  if (TooSmall(rows, columns)) {
    endwin();
    delscreen(state->screen);
    failure = TooSmallMessage(columns, rows);
    return nullptr;
  }
  state->PlaceScreen(rows, columns);
  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(kDefaultEscapeDelayMs);
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  const char* noColour = std::getenv("NO_COLOR");
  state->SetUpColours(noColour != nullptr && *noColour != '\0');
  state->BindKeys();
  werase(stdscr);
  wrefresh(stdscr);

  // The Linux console knows no modified-key reports and would show the
  // request; everything else ignores what it does not understand.
  state->modifiedKeys = std::strncmp(term, "linux", 5) != 0;
  if (state->modifiedKeys) WriteAll(STDOUT_FILENO, kModifiedKeysOn);
  if (haveOriginal) {
    std::string restore = state->modifiedKeys ? kModifiedKeysOff : "";
    for (const char* name : {"rmkx", "sgr0", "cnorm", "rmcup"}) restore += CapabilityBytes(name);
    SetEmergencyRestore(STDOUT_FILENO, original, restore);
  }

  std::unique_ptr<TerminalConsole> console(new TerminalConsole(std::move(state)));
  console->Exit().SetTerminalRestore([self = console.get()] { self->Close(); });
  return console;
}

TerminalConsole::TerminalConsole(std::unique_ptr<State> state) : state_(std::move(state)) {}

TerminalConsole::~TerminalConsole() { Close(); }

bool TerminalConsole::HasColour() const { return state_->depth > 0; }

uint16_t TerminalConsole::ReadKey(const CellBuffer& screen) {
  Show(screen);
  while (true) {
    Exit().HandlePending();
    if (!state_->pending.empty()) {
      const uint16_t key = state_->pending.front();
      state_->pending.pop_front();
      state_->lastWasShiftSpace = key == key::kShiftSpace;
      return key;
    }
    if (state_->closed || state_->ReadInput(true) == State::Read::kLost) Exit().End();
  }
}

bool TerminalConsole::KeyAvailable(const CellBuffer& screen) {
  Exit().HandlePending();
  if (state_->closed) return false;
  if (!state_->pending.empty()) return true;
  // Long work asks often; the terminal is looked at a few hundred times a
  // second at most.
  const auto now = std::chrono::steady_clock::now();
  if (now - state_->lastPoll < kKeyPollInterval) return false;
  state_->lastPoll = now;
  state_->Draw(screen);
  state_->ReadInput(false);
  return !state_->pending.empty();
}

uint8_t TerminalConsole::ShiftState() { return state_->lastWasShiftSpace ? key::kLeftShift : 0; }

void TerminalConsole::Sound(Tone tone) {
  if (state_->closed || tone == Tone::kClick) return;
  beep();
}

void TerminalConsole::Show(const CellBuffer& screen) {
  Exit().HandlePending();
  if (state_->closed) return;
  state_->Draw(screen);
}

void TerminalConsole::Close() {
  if (state_->closed) return;
  state_->closed = true;
  Exit().SetTerminalRestore(nullptr);
  ClearEmergencyRestore();
  curs_set(1);
  endwin();
  if (state_->modifiedKeys) WriteAll(STDOUT_FILENO, kModifiedKeysOff);
  delscreen(state_->screen);
  state_->screen = nullptr;
}

}  // namespace bvx::platform

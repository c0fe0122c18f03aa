// The console that reads its keys from a key script instead of a terminal
// (BVX_KEYS) and writes screen dumps and tones to a dump file (BVX_SCREEN).
// Script syntax: text is typed as it stands (UTF-8, mapped to code page
// 437), line breaks are ignored, {NAME} is one special key, {{ a literal
// "{", {DUMP} appends the screen to the dump file when the program next
// waits for a key, and {ASYNC} marks the next key as typed while the
// program is busy (only such keys are seen by KeyAvailable); {ASYNC}{DUMP}
// is taken at the next KeyAvailable check instead (a progress screen).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace bvx::platform {

// Thrown by an in-process test console when its script is used up; the
// program's own console ends the process instead.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("key script exhausted") {}
};

class ScriptedConsole final : public Console {
 public:
  enum class OnExhausted { kEndProgram, kThrow };

  struct Event {
    enum class Kind { kKey, kDump } kind;
    uint16_t key = 0;
    bool async = false;  // a key: seen by KeyAvailable; a dump: taken there
  };

  // Parses a script; std::nullopt and `error` set for an unknown {NAME}.
  static std::optional<std::vector<Event>> Parse(std::string_view script, std::string* error);

  // Reads and parses the key script file `scriptPath`; nullptr and
  // `failure` set (German, for the console) when it cannot be read or parsed.
  static std::unique_ptr<ScriptedConsole> FromFile(const std::string& scriptPath, std::string dumpPath,
                                                   bool withAttributes, OnExhausted onExhausted,
                                                   std::string& failure);

  // `dumpPath` empty: dumps and tones are discarded. With kEndProgram,
  // running out of keys writes a final dump and "=== end keys-exhausted"
  // and ends the program through Exit() (exit code 0).
  ScriptedConsole(std::vector<Event> events, std::string dumpPath, bool withAttributes,
                  OnExhausted onExhausted);
  ~ScriptedConsole() override;

  uint16_t ReadKey(const CellBuffer& screen) override;
  bool KeyAvailable(const CellBuffer& screen) override;
  uint8_t ShiftState() override { return shiftState_; }
  void Sound(Tone tone) override;
  void Show(const CellBuffer&) override {}
  // Writes "=== end exit" once.
  void Close() override;

  // Writes a dump of `screen` now (also what {DUMP} does).
  void Dump(const CellBuffer& screen);

 private:
  // Writes the dumps that come next in the script; with `onlyAsync` only
  // those marked {ASYNC}, up to the first that is not.
  void RunDumps(const CellBuffer& screen, bool onlyAsync);
  void WriteLine(const std::string& line);

  std::vector<Event> events_;
  size_t next_ = 0;
  std::string dumpPath_;
  bool withAttributes_;
  OnExhausted onExhausted_;
  int dumpCount_ = 0;
  uint8_t shiftState_ = 0;
  bool closed_ = false;
};

// Renders one dump: the header line, 25 text lines and, when asked, 25
// lines of attribute bytes in hex.
std::string RenderDump(const CellBuffer& screen, int number, bool withAttributes);

}  // namespace bvx::platform

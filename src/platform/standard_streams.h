// Standard output and standard error for the command-line companion: bytes
// written as they are (the caller converts texts to UTF-8), whether error
// output goes to a terminal, and broken pipes turned into failed writes.
#pragma once

#include <string_view>

namespace bvx::platform {

// Writes all of `bytes`; false when the stream refused them (a closed pipe,
// a full disk). Retries after an interruption by a signal.
bool WriteStandardOutput(std::string_view bytes);
bool WriteStandardError(std::string_view bytes);

// True when standard error is a terminal (progress can then redraw a line).
bool StandardErrorIsTerminal();

// A reader that goes away (`belvox add ... 2>&1 | head`) no longer ends the
// process by SIGPIPE: the write fails instead. For work that must not stop
// half-way.
void IgnoreBrokenPipes();

}  // namespace bvx::platform

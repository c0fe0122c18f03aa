// Standard output and standard error for the command-line companion: code
// page 437 text written as UTF-8, bytes written as they are, whether error
// output goes to a terminal, and broken pipes turned into failed writes.
#pragma once

#include <string_view>

namespace bvx::platform {

// Writes all of `bytes` unchanged; false when the stream refused them (a
// closed pipe, a full disk). Retries after an interruption by a signal.
bool WriteStandardOutput(std::string_view bytes);
bool WriteStandardError(std::string_view bytes);

// Code page 437 text as UTF-8: line feeds and tabulators stay themselves,
// every other control byte becomes its glyph (NUL a blank), so nothing of a document or
// title reaches a terminal as a control character. False as above.
bool PrintOutputText(std::string_view cp437Text);
bool PrintErrorText(std::string_view cp437Text);

// UTF-8 text (a document's UTF-8 line) to standard output as it is, but
// for its control bytes other than line feed and tabulator, which become
// their glyphs as above.
bool PrintOutputUtf8(std::string_view utf8Text);

// True when standard error is a terminal (progress can then redraw a line).
bool StandardErrorIsTerminal();

// A reader that goes away (`belvox add ... 2>&1 | head`) no longer ends the
// process by SIGPIPE: the write fails instead. For work that must not stop
// half-way.
void IgnoreBrokenPipes();

}  // namespace bvx::platform

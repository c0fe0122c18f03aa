// Messages to the console before (or instead of) the screen: start-up
// refusals and notices, written to standard output in UTF-8.
#pragma once

#include <string_view>

namespace bvx::platform {

// Writes code page 437 text (line breaks kept) to standard output as UTF-8
// and flushes it. Output errors are ignored: there is nowhere to report them.
void PrintConsoleMessage(std::string_view cp437Text);

}  // namespace bvx::platform

/*
 * Converts code page 437 text to one UTF-8 string, writes it to standard output and flushes at
 * once.
 */
#include "platform/console_message.h"

#include <cstdio>
#include <string>

#include "platform/cp437.h"

namespace bvx::platform {

void PrintConsoleMessage(std::string_view cp437Text) {
  const std::string utf8 = Cp437ToUtf8(cp437Text, true);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fflush(stdout);
}

}  // namespace bvx::platform

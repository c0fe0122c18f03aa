/*
 * Output goes straight to the descriptor through one write loop, past the stdio buffers. The text
 * functions first convert the whole string to UTF-8 in memory, then write it.
 */
#include "platform/standard_streams.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/cp437.h"

namespace bvx::platform {
namespace {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as failure too, so the loop cannot spin. Part of the bytes may
    // already be out when this returns false.
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

void AppendControlOrText(std::string& utf8, char c) {
  if (c == '\n' || c == '\t')
    utf8 += c;
  else if (c == '\0')
    utf8 += ' ';
  else
    AppendUtf8(utf8, Cp437ToUnicode(static_cast<uint8_t>(c)));
}

std::string ToUtf8(std::string_view cp437Text) {
  std::string utf8;
  utf8.reserve(cp437Text.size() + cp437Text.size() / 2);
  for (const char c : cp437Text) AppendControlOrText(utf8, c);
  return utf8;
}

}  // namespace

bool WriteStandardOutput(std::string_view bytes) { return WriteAll(STDOUT_FILENO, bytes); }

bool WriteStandardError(std::string_view bytes) { return WriteAll(STDERR_FILENO, bytes); }

bool PrintOutputText(std::string_view cp437Text) { return WriteAll(STDOUT_FILENO, ToUtf8(cp437Text)); }

bool PrintErrorText(std::string_view cp437Text) { return WriteAll(STDERR_FILENO, ToUtf8(cp437Text)); }

bool PrintOutputUtf8(std::string_view utf8Text) {
  std::string out;
  out.reserve(utf8Text.size());
  for (const char c : utf8Text) {
    // Without the cast, where char is signed, a UTF-8 byte such as 0xC3 would be -61, pass as a
    // control byte and be converted a second time.
    if (static_cast<uint8_t>(c) < 0x20)
      AppendControlOrText(out, c);
    else
      out += c;
  }
  return WriteAll(STDOUT_FILENO, out);
}

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

void IgnoreBrokenPipes() { ::signal(SIGPIPE, SIG_IGN); }

}  // namespace bvx::platform

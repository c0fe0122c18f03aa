/*
 * Reduces a stored line to the bytes that words are cut from, or turns a TARVO line into display
 * text. The two TARVO decoders walk the same control bytes separately and differ on 03h and 1Ch,
 * so a change to the format concerns both.
 */
#include "indexer/plain_text.h"

#include <algorithm>

#include "platform/utf8_line.h"

namespace bvx {

namespace {

constexpr size_t kTarvoLinePrefix = 5;  // two length bytes and three format bytes

void TarvoPlainText(std::span<const uint8_t> line, std::vector<uint8_t>& out) {
  size_t n = line.size();
  for (size_t i = kTarvoLinePrefix; i < n; ++i) {
    uint8_t b = line[i];
    if (b == 0xFF) {
      if (i + 2 >= n) break;  // a run cut off by the line's end
      // FFh 05h 41h gives "AAAAA"; a count of 0 gives nothing.
      out.insert(out.end(), line[i + 1], line[i + 2]);
      i += 2;
    } else if (b == 0x00) {
      // The byte after 00h is skipped unseen, so an FFh there starts no run.
      ++i;
    } else if (b == 0x03) {
      // The next byte is examined on its own in either case.
      if (i + 1 < n && line[i + 1] == 0x03) out.push_back(' ');
    } else {
      out.push_back(b);
    }
  }
}

}  // namespace

void MakePlainText(int kind, std::span<const uint8_t> line, std::vector<uint8_t>& out, bool utf8Lines) {
  out.clear();
  if (kind == kKindTarvo) {
    TarvoPlainText(line, out);
    return;
  }
  if (utf8Lines && kind == kKindAscii && platform::IsUtf8Line(line)) {
    out.assign(line.begin(), line.end());
    // The conversion returns the new length, and the buffer is cut to it before control bytes are
    // filtered out.
    out.resize(platform::Utf8LineToCp437InPlace(out.data(), out.size()));
    std::erase_if(out, [](uint8_t b) { return b < 0x20; });
    return;
  }
  // Sized for the case that nothing is dropped, then cut to what was written.
  out.resize(line.size());
  uint8_t* to = out.data();
  for (const uint8_t b : line)
    if (b >= 0x20) *to++ = b;
  out.resize(static_cast<size_t>(to - out.data()));
}

std::string ConvertTarvoLine(std::span<const uint8_t> line) {
  std::string out;
  size_t n = line.size();
  int previous = -1;
  for (size_t i = kTarvoLinePrefix; i < n; ++i) {
    uint8_t b = line[i];
    if (b == 0x03) {
      if (previous == 0x03) out.push_back(' ');
      previous = 0x03;
    } else if (b == 0x00) {
      // `previous` stays as it was, so 03h 00h x 03h gives a blank here but none in
      // TarvoPlainText.
      ++i;
    } else if (b == 0xFF) {
      if (i + 2 >= n) break;
      uint8_t x = line[i + 2];
      out.append(line[i + 1], static_cast<char>(x));
      // A run of 03h counts as a 03h for the byte that follows it.
      previous = x;
      i += 2;
    } else if (b == 0x1C) {
      out.push_back('-');
      previous = '-';
    } else {
      out.push_back(static_cast<char>(b));
      previous = b;
    }
  }
  return out;
}

}  // namespace bvx

/*
 * Turns stored bytes into display text. ReadDbaseLayout derives a line length and a ruler from a
 * dBase header; the caller passes that length to DecodeDisplayLine, which cuts each line to it.
 * DecodeDisplayLine unpacks first and cuts and filters afterwards, so lengths count decoded
 * characters.
 */
#include "document/document_line.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "archive/document_kind.h"
#include "archive/line_coding.h"
#include "dos/byte_order.h"
#include "indexer/plain_text.h"
#include "platform/utf8_line.h"

namespace bvx {

DbaseLayout ReadDbaseLayout(std::span<const uint8_t> header) {
  DbaseLayout layout;
  if (header.size() >= 12) {
    const int headerLength = GetLe16(header.data() + 8);
    const int recordLength = GetLe16(header.data() + 10);
    // The division drops an incomplete descriptor: a header length of 97 gives 2 fields, the odd
    // byte at the end not counting.
    const int fields = headerLength > 32 ? (headerLength - 32) / 32 : 0;
    layout.ruler = "*";
    int stored = 0;
    for (int f = 0; f < fields; ++f) {
      const size_t at = 32 + static_cast<size_t>(f) * 32;
      if (at + 32 > header.size()) break;
      const uint8_t* descriptor = header.data() + at;
      const size_t length = descriptor[16];
      std::string name(reinterpret_cast<const char*>(descriptor), strnlen(reinterpret_cast<const char*>(descriptor), 10));
      // Name and column get the same width: "ORT" in a field of 5 becomes "ORT##", "STRASSE" in a
      // field of 3 becomes "STR".
      if (name.size() < length) name.append(length - name.size(), '#');
      name.resize(length);
      // A full ruler stops growing, but the fields go on being counted because the line length
      // needs them all.
      if (layout.ruler.size() < kRulerLength) layout.ruler += name + ' ';
      ++stored;
    }
    // Fields of 5 and 15 with record length 21 give 2 + 21 - 1 = 22: the ruler's 23 columns
    // without its last blank.
    layout.lineLength = stored + recordLength - 1;
  }
  if (layout.ruler.size() > kRulerLength) layout.ruler.resize(kRulerLength);
  layout.ruler.append(kRulerLength - layout.ruler.size(), ' ');
  return layout;
}

std::string DecodeDisplayLine(std::span<const uint8_t> body, uint16_t typeWord, bool keepControl,
                              int dbaseLength, bool utf8Lines) {
  // Returns at once, so neither the cut nor `keepControl` applies to these lines.
  if (typeWord == kTypeTarvo) return ConvertTarvoLine(body);
  std::string text;
  if ((typeWord & (kSixBitFlag | kPackedFlag)) != 0) {
    std::vector<uint8_t> line;
    UnpackLine(body.data(), body.size(), typeWord, line);
    text.assign(line.begin(), line.end());
  } else {
    text.assign(body.begin(), body.end());
  }
  if (utf8Lines && DocumentKind(typeWord) == kKindAscii) platform::SeeUtf8LineAsCp437(text);
  if (dbaseLength >= 0 && text.size() > static_cast<size_t>(dbaseLength)) text.resize(static_cast<size_t>(dbaseLength));
  // The cast matters where char is signed: umlauts and other characters from 0x80 up would compare
  // as negative and be removed.
  if (!keepControl)
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return static_cast<uint8_t>(c) < 0x20; }),
               text.end());
  return text;
}

}  // namespace bvx

/*
 * Reads a document of one of four kinds from a ByteReader, first its header and then one line per
 * call into line_. The header step also leaves behind what the line step depends on: the reader's
 * position, the Word text length, or the dBase record layout. So ReadHeader must run before the
 * first NextLine. A file that ends early mostly yields the bytes it has and then ends, while a
 * failed read during the header step makes the document unreadable.
 */
#include "indexer/source_reader.h"

#include <algorithm>
#include <cstring>

namespace bvx {

namespace {

constexpr std::string_view kTarvoVersion205 = " 2.05 ";

uint32_t U16At(const std::vector<uint8_t>& bytes, size_t offset) {
  // Low byte first and without a bounds check: the caller makes sure that header_ is long enough.
  return static_cast<uint32_t>(bytes[offset] | bytes[offset + 1] << 8);
}

uint32_t U32At(const std::vector<uint8_t>& bytes, size_t offset) {
  return U16At(bytes, offset) | U16At(bytes, offset + 2) << 16;
}

}  // namespace

std::string UnreadableText() { return "*** Datei nicht lesbar ***"; }

SourceReader::SourceReader(ByteReader& bytes, int kind) : kind_(kind), reader_(bytes) {}

bool SourceReader::TakeHeaderBytes(uint32_t count) {
  size_t before = header_.size();
  header_.resize(before + count);
  uint32_t got = reader_.ReadBlock(header_.data() + before, count);
  // Cut back to what arrived, so header_ holds only bytes of the file even after a short read.
  header_.resize(before + got);
  return got == count;
}

HeaderStatus SourceReader::ReadHeader() {
  HeaderStatus status = HeaderStatus::kOk;
  switch (kind_) {
    case kKindTarvo: status = ReadTarvoHeader(); break;
    case kKindWord: status = ReadWordHeader(); break;
    case kKindDbase: status = ReadDbaseHeader(); break;
    case kKindAscii: break;
  }
  // The parsers take a failed read for the end of the file, so the difference is made here. A more
  // specific status stands.
  if (status == HeaderStatus::kOk && reader_.Failed()) return HeaderStatus::kUnreadable;
  return status;
}

// ---------------------------------------------------------------- TARVO

HeaderStatus SourceReader::ReadTarvoHeader() {
  if (!TakeHeaderBytes(3)) return HeaderStatus::kOk;  // cannot happen after detection
  // A file that ends inside its header ends the header there.
  for (;;) {
    int tag = reader_.Next();
    if (tag < 0) break;
    header_.push_back(static_cast<uint8_t>(tag));
    if (tag == 0) break;
    bool complete = true;
    switch (tag) {
      case 1: {
        int n = reader_.Next();
        // This break leaves only the switch; `complete` is what ends the tag loop.
        if (n < 0) { complete = false; break; }
        header_.push_back(static_cast<uint8_t>(n));
        // The count is of two-byte items: n = 4 is followed by 8 bytes.
        complete = TakeHeaderBytes(2u * static_cast<uint32_t>(n));
        break;
      }
      case 2:
      case 3:
        // Eight lists in a row, each a count and its two-byte items; an empty list is just its
        // zero count.
        for (int i = 0; i < 8 && complete; ++i) {
          int n = reader_.Next();
          if (n < 0) { complete = false; break; }
          header_.push_back(static_cast<uint8_t>(n));
          if (n > 0) complete = TakeHeaderBytes(2u * static_cast<uint32_t>(n));
        }
        break;
      case 4:
        // The size depends on the version from a tag 8 read earlier; without one, version_ is
        // empty, sorts lower and gives 19. The comparison is by bytes, so " 2.10 " counts as later
        // than " 2.05 ".
        complete = TakeHeaderBytes(std::string_view(version_) >= kTarvoVersion205 ? 29 : 19);
        break;
      case 5: complete = TakeHeaderBytes(103); break;
      case 6: return HeaderStatus::kPassword;
      case 7: {
        int n = reader_.Next();
        if (n < 0) { complete = false; break; }
        header_.push_back(static_cast<uint8_t>(n));
        // Here the count is of single bytes, unlike tag 1.
        complete = TakeHeaderBytes(static_cast<uint32_t>(n));
        break;
      }
      case 8: {
        size_t start = header_.size();
        complete = TakeHeaderBytes(6);
        // Compared as a C string: the text ends at its first NUL.
        version_.clear();
        for (size_t i = start; i < header_.size() && header_[i] != 0; ++i)
          version_.push_back(static_cast<char>(header_[i]));
        break;
      }
      default: break;  // 9..255 carry no data
    }
    if (!complete) break;
  }
  return CheckTarvoLines();
}

HeaderStatus SourceReader::CheckTarvoLines() {
  // All lines are walked once before the first is handed out, so an overlong one is reported
  // before any text is used. The reader must then return to `start`, where NextTarvoLine begins.
  uint32_t start = reader_.Position();
  for (;;) {
    int h = reader_.Next();
    if (h < 0 || h >= 0x80) break;
    int l = reader_.Next();
    if (l < 0) break;
    // 01h 2Ch means 300 bytes. The two length bytes are not included, hence the + 2 in the limit
    // check.
    uint32_t length = 256u * static_cast<uint32_t>(h) + static_cast<uint32_t>(l);
    if (length + 2 > kMaxTarvoLine) return HeaderStatus::kLineTooLong;
    // A last line cut off by the file's end is accepted, as NextTarvoLine returns what there is of
    // it.
    if (reader_.Skip(length) < length) break;
  }
  if (reader_.Failed() || !reader_.SeekTo(start).ok()) return HeaderStatus::kUnreadable;
  return HeaderStatus::kOk;
}

LineStatus SourceReader::NextTarvoLine() {
  if (finished_) return LineStatus::kEnd;
  int h = reader_.Next();
  // The second byte is read only after a valid first one; -1 stands for both kinds of end.
  int l = h < 0 || h >= 0x80 ? -1 : reader_.Next();
  if (l < 0) {
    finished_ = true;
    return LineStatus::kEnd;
  }
  uint32_t length = 256u * static_cast<uint32_t>(h) + static_cast<uint32_t>(l);
  // Checked by ReadHeader; kept here so a file changed since cannot overrun.
  length = std::min(length, kMaxTarvoLine - 2);
  line_.resize(2 + length);
  // The length bytes stay at the front of the line, because the decoders in plain_text.cpp skip
  // them as part of their five-byte prefix.
  line_[0] = static_cast<uint8_t>(h);
  line_[1] = static_cast<uint8_t>(l);
  uint32_t got = reader_.ReadBlock(line_.data() + 2, length);
  if (got < length) {
    // The file ends inside the line: keep what is there, then stop.
    line_.resize(2 + got);
    finished_ = true;
  }
  return LineStatus::kLine;
}

// ----------------------------------------------------------------- Word

HeaderStatus SourceReader::ReadWordHeader() {
  TakeHeaderBytes(kWordHeaderSize);
  // The field at 14 needs 18 header bytes; a shorter file counts as having no text. The value is
  // an offset from the start of the file, so the header's size is taken off, and an end inside the
  // header gives 0 instead of wrapping round.
  uint32_t textEnd = header_.size() >= 18 ? U32At(header_, 14) : 0;
  textLeft_ = textEnd > kWordHeaderSize ? textEnd - kWordHeaderSize : 0;
  return HeaderStatus::kOk;
}

LineStatus SourceReader::NextWordLine() {
  // Bytes carried over were already taken off textLeft_, so they are not counted again, and they
  // still come out as a line when no text is left.
  line_.assign(carried_.begin(), carried_.end());
  carried_.clear();
  bool lineFeed = false;
  while (line_.size() < kWordLineWidth && textLeft_ > 0) {
    int c = reader_.Next();
    if (c < 0) {
      textLeft_ = 0;  // the file is shorter than its header says
      break;
    }
    --textLeft_;
    line_.push_back(static_cast<uint8_t>(c));
    if (c == 0x0A) {
      lineFeed = true;
      break;
    }
  }
  if (line_.empty()) return LineStatus::kEnd;
  // Only a full line with more text to come is broken. The last piece goes out whole.
  if (!lineFeed && line_.size() == kWordLineWidth && textLeft_ > 0) {
    // Break after the last blank that is not the first byte.
    for (size_t i = line_.size() - 1; i >= 1; --i) {
      if (line_[i] == ' ') {
        // With the last blank at index 70, bytes 0..70 stay and the rest opens the next line. The
        // index is at least 1, so a line keeps two bytes or more and every call moves forward.
        // Without such a blank the line is cut at the full width.
        carried_.assign(line_.begin() + static_cast<std::ptrdiff_t>(i) + 1, line_.end());
        line_.resize(i + 1);
        break;
      }
    }
  }
  return LineStatus::kLine;
}

uint32_t SourceReader::ReadTail(uint8_t* out, uint32_t count) {
  // For Word the reader stands behind the text once NextWordLine has used up textLeft_, so this
  // belongs after the last line.
  if (kind_ != kKindWord) return 0;
  return reader_.ReadBlock(out, count);
}

// ---------------------------------------------------------------- dBase

HeaderStatus SourceReader::ReadDbaseHeader() {
  if (!TakeHeaderBytes(32)) return HeaderStatus::kUnreadable;
  recordCount_ = U32At(header_, 4);
  uint32_t headerLength = U16At(header_, 8);
  recordLength_ = U16At(header_, 10);
  // A length below 32 would wrap in the subtraction below, and a record length of 0 would leave no
  // first byte for NextDbaseLine.
  if (headerLength < 32 || recordLength_ == 0) return HeaderStatus::kUnreadable;
  // The whole header is read, however many field descriptors it holds.
  if (!TakeHeaderBytes(headerLength - 32)) return HeaderStatus::kUnreadable;
  uint32_t fields = (headerLength - 32) / 32;
  fieldLengths_.resize(fields);
  // Byte 16 of each 32-byte descriptor is the field's length, so field 1 has it at offset 80.
  // Bytes left over by the division, such as a terminator, form no field.
  for (uint32_t i = 0; i < fields; ++i) fieldLengths_[i] = header_[32 + 32 * i + 16];
  if (recordCount_ == 0) return HeaderStatus::kEmpty;
  record_.resize(recordLength_);
  return HeaderStatus::kOk;
}

LineStatus SourceReader::NextDbaseLine() {
  if (recordsRead_ >= recordCount_ || finished_) return LineStatus::kEnd;
  uint32_t got = reader_.ReadBlock(record_.data(), recordLength_);
  if (got == 0) {
    finished_ = true;
    return LineStatus::kEnd;
  }
  // The partial record is still returned; the next call reports the end.
  if (got < recordLength_) finished_ = true;  // the file ends inside the record
  ++recordsRead_;
  line_.clear();
  // The record's first byte is the dBase deletion mark; the fields follow from offset 1.
  line_.push_back(record_[0]);
  // Fields as the descriptors place them; a field reaching past the
  // record (a damaged header) is cut at the record's end.
  uint32_t start = 1;
  for (size_t i = 0; i < fieldLengths_.size(); ++i) {
    // With 10 bytes read, a field at 8 of length 5 yields bytes 8 and 9, and any later field is
    // empty but keeps its separating blank.
    uint32_t from = std::min(start, got);
    uint32_t to = std::min(start + fieldLengths_[i], got);
    line_.insert(line_.end(), record_.begin() + from, record_.begin() + to);
    if (i + 1 < fieldLengths_.size()) line_.push_back(' ');
    start += fieldLengths_[i];
  }
  return LineStatus::kLine;
}

// ---------------------------------------------------------------- ASCII

LineStatus SourceReader::NextAsciiLine() {
  if (finished_) return LineStatus::kEnd;
  line_.clear();
  for (;;) {
    const std::span<const uint8_t> ahead = reader_.Buffered();
    if (ahead.empty()) {
      // A file "a" LF therefore gives that line, then an empty one, then kEnd.
      finished_ = true;  // the bytes so far, possibly none, are the last line
      return LineStatus::kLine;
    }
    const auto* lineFeed = static_cast<const uint8_t*>(std::memchr(ahead.data(), 0x0A, ahead.size()));
    // The line feed stays part of the line. Without one the whole buffer is taken and the search
    // goes on in the next, so a line has no length limit here.
    const size_t take = lineFeed ? static_cast<size_t>(lineFeed - ahead.data()) + 1 : ahead.size();
    line_.insert(line_.end(), ahead.begin(), ahead.begin() + static_cast<std::ptrdiff_t>(take));
    reader_.Take(static_cast<uint32_t>(take));
    if (lineFeed) return LineStatus::kLine;
  }
}

LineStatus SourceReader::NextLine() {
  switch (kind_) {
    case kKindTarvo: return NextTarvoLine();
    case kKindWord: return NextWordLine();
    case kKindDbase: return NextDbaseLine();
    // Any other kind value is read as ASCII too.
    case kKindAscii: break;
  }
  return NextAsciiLine();
}

}  // namespace bvx

#include "archive/line_coding.h"

#include <cstring>

#include "archive/document_kind.h"
#include "archive/line_record.h"
#include "archive/run_length.h"
#include "archive/six_bit_code.h"

namespace bvx {
namespace {

// One code sequence of the six-bit packing and the bytes it stands for.
// `expanded` marks a blank sequence written one code longer (a single blank
// as 0,33; a run r as 53 followed by 0,31+r) to make a record end on a
// whole group; a no-op (0,32: zero blanks) adds two codes.
enum class TokenKind : uint8_t { kTable, kBlanks, kEscape, kLineEnd, kNoop };

struct Token {
  TokenKind kind;
  uint8_t value;  // table code, blank count (1..31) or escaped byte
  bool expanded = false;
};

size_t CodeCount(const Token& t) {
  switch (t.kind) {
    case TokenKind::kTable: return 1;
    case TokenKind::kBlanks: return (t.value == 1 ? 1 : 2) + (t.expanded ? 1 : 0);
    case TokenKind::kEscape: return 3;
    case TokenKind::kLineEnd: return 1;
    case TokenKind::kNoop: return 2;
  }
  return 0;
}

size_t SourceBytes(const Token& t) {
  switch (t.kind) {
    case TokenKind::kTable: return 1;
    case TokenKind::kBlanks: return t.value;
    case TokenKind::kEscape: return 1;
    case TokenKind::kLineEnd: return 2;
    case TokenKind::kNoop: return 0;
  }
  return 0;
}

void AppendCodes(const Token& t, std::vector<uint8_t>& codes) {
  switch (t.kind) {
    case TokenKind::kTable: codes.push_back(t.value); break;
    case TokenKind::kBlanks:
      if (t.expanded) {
        if (t.value == 1) {
          codes.insert(codes.end(), {kSixBitEscape, 33});
        } else {
          codes.insert(codes.end(), {kSixBitBlank, kSixBitEscape, static_cast<uint8_t>(31 + t.value)});
        }
      } else if (t.value == 1) {
        codes.push_back(kSixBitBlank);
      } else {
        codes.insert(codes.end(), {kSixBitEscape, static_cast<uint8_t>(32 + t.value)});
      }
      break;
    case TokenKind::kEscape:
      codes.insert(codes.end(), {kSixBitEscape, static_cast<uint8_t>(t.value >> 6), static_cast<uint8_t>(t.value & 63)});
      break;
    case TokenKind::kLineEnd: codes.push_back(kSixBitEnd); break;
    case TokenKind::kNoop: codes.insert(codes.end(), {kSixBitEscape, 32}); break;
  }
}

// The same sequences as SixBitCodes, one token each.
std::vector<Token> Tokenize(const uint8_t* line, size_t n) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < n) {
    size_t blanks = 0;
    while (i < n && line[i] == ' ') ++blanks, ++i;
    while (blanks > 31) tokens.push_back({TokenKind::kBlanks, 31}), blanks -= 31;
    if (blanks > 0) tokens.push_back({TokenKind::kBlanks, static_cast<uint8_t>(blanks)});
    if (i == n) break;
    const uint8_t c = line[i];
    if (const uint8_t code = SixBitTableCode(c); code != 0) {
      tokens.push_back({TokenKind::kTable, code});
    } else if (c == 0x0D && i + 1 < n && line[i + 1] == 0x0A) {
      tokens.push_back({TokenKind::kLineEnd, 0});
      break;
    } else {
      tokens.push_back({TokenKind::kEscape, c});
    }
    ++i;
  }
  return tokens;
}

// Makes `record` hold a multiple of four codes without fill: a no-op adds
// two codes, a blank sequence written one longer adds one. A record
// without blanks that needs an odd number hands its last token to `carry`
// (the front of the next record) until it needs an even one.
void EndOnWholeGroup(std::vector<Token>& record, size_t& codes, std::vector<Token>& carry) {
  while (!record.empty()) {
    const size_t missing = (4 - codes % 4) % 4;
    if (missing == 0) return;
    if (missing == 2) {
      record.push_back({TokenKind::kNoop, 0});
      codes += 2;
      return;
    }
    for (auto it = record.rbegin(); it != record.rend(); ++it) {
      if (it->kind == TokenKind::kBlanks && !it->expanded) {
        it->expanded = true;
        codes += 1;
        if (missing == 3) record.push_back({TokenKind::kNoop, 0}), codes += 2;
        return;
      }
    }
    codes -= CodeCount(record.back());
    carry.insert(carry.begin(), record.back());
    record.pop_back();
  }
}

bool HasLengthByte(int kind) { return kind == kKindWord || kind == kKindDbase2; }

// The codes one record holds after its length byte, if any.
size_t MaxRecordCodes(int kind) { return 4 * ((kMaxLineBody - (HasLengthByte(kind) ? 1 : 0)) / 3); }

// No byte takes more than three codes: a line of up to a third of a
// record's codes is one record, coded straight away.
bool FitsOneRecord(size_t n, int kind) { return n <= MaxRecordCodes(kind) / 3; }

// Whether the one record of a line gives it back: every byte coded, and
// the last group not filled with codes that read as CR LF (a Word line's
// length byte cuts them off again).
bool OneRecordIsExact(SixBitLineCodes coded, size_t n, size_t codeCount, int kind) {
  return coded.coded == n && (coded.endsWithLineEnd || codeCount % 4 == 0 || kind == kKindWord);
}

void PackSixBitLine(const uint8_t* line, size_t n, uint16_t typeWord, PackedLine& out) {
  const int kind = DocumentKind(typeWord);
  const bool lengthByte = HasLengthByte(kind);
  const size_t maxCodes = MaxRecordCodes(kind);

  thread_local std::vector<uint8_t> codes;
  if (FitsOneRecord(n, kind)) {
    codes.clear();
    const SixBitLineCodes coded = AppendSixBitCodes(line, n, codes);
    if (lengthByte) out.bytes.push_back(static_cast<uint8_t>(coded.coded & 0xFF));
    PackSixBitCodes(codes.data(), codes.size(), out.bytes);
    out.lengths.push_back(static_cast<uint16_t>(out.bytes.size()));
    out.exact = OneRecordIsExact(coded, n, codes.size(), kind);
    return;
  }

  auto emit = [&](const std::vector<Token>& record) {
    codes.clear();
    size_t bytes = 0;
    for (const Token& t : record) AppendCodes(t, codes), bytes += SourceBytes(t);
    const size_t start = out.bytes.size();
    if (lengthByte) out.bytes.push_back(static_cast<uint8_t>(bytes & 0xFF));
    PackSixBitCodes(codes.data(), codes.size(), out.bytes);
    out.lengths.push_back(static_cast<uint16_t>(out.bytes.size() - start));
    return codes.size();
  };

  const std::vector<Token> tokens = Tokenize(line, n);
  size_t covered = 0;
  for (const Token& t : tokens) covered += SourceBytes(t);
  std::vector<Token> record;
  size_t recordCodes = 0;
  for (const Token& t : tokens) {
    if (recordCodes + CodeCount(t) > maxCodes) {
      std::vector<Token> carry;
      EndOnWholeGroup(record, recordCodes, carry);
      emit(record);
      record = std::move(carry);
      recordCodes = 0;
      for (const Token& c : record) recordCodes += CodeCount(c);
    }
    record.push_back(t);
    recordCodes += CodeCount(t);
  }
  const size_t lastCodes = emit(record);
  const bool endsWithLineEnd = !record.empty() && record.back().kind == TokenKind::kLineEnd;
  out.exact = covered == n && (endsWithLineEnd || lastCodes % 4 == 0 || kind == kKindWord);
}

}  // namespace

Status PackLine(const uint8_t* line, size_t n, uint16_t typeWord, PackedLine& out) {
  out.bytes.clear();
  out.lengths.clear();
  out.exact = true;
  if (n == 0) {
    out.lengths.push_back(0);
    return Status::Ok();
  }
  if (IsSixBit(typeWord)) {
    PackSixBitLine(line, n, typeWord, out);
  } else if (IsRunPacked(typeWord)) {
    RunPackPieces(line, n, kMaxLineBody, out.bytes, out.lengths);
  } else {
    if (n > kMaxLineBody) {
      out.lengths.push_back(0);
      return Status::TooLarge();
    }
    out.bytes.assign(line, line + n);
    out.lengths.push_back(static_cast<uint16_t>(n));
  }
  return Status::Ok();
}

bool PacksExactly(const uint8_t* line, size_t n, uint16_t typeWord) {
  const int kind = DocumentKind(typeWord);
  // A line that ends with its only line feed, after a CR: every byte is
  // coded, the end code last, so no fill code can add anything.
  if (IsSixBit(typeWord) && FitsOneRecord(n, kind) && n >= 2 && line[n - 2] == 0x0D && line[n - 1] == 0x0A &&
      std::memchr(line, 0x0A, n - 1) == nullptr)
    return true;
  if (n > 0 && IsSixBit(typeWord) && FitsOneRecord(n, kind)) {
    size_t codeCount = 0;
    const SixBitLineCodes coded = CountSixBitCodes(line, n, codeCount);
    return OneRecordIsExact(coded, n, codeCount, kind);
  }
  PackedLine packed;
  return PackLine(line, n, typeWord, packed).ok() && packed.exact;
}

bool UnpackLine(const uint8_t* body, size_t n, uint16_t typeWord, std::vector<uint8_t>& line) {
  line.clear();
  if (n == 0) return true;
  if (IsRunPacked(typeWord)) return RunUnpack(body, n, line);
  if (!IsSixBit(typeWord)) {
    line.assign(body, body + n);
    return true;
  }
  const int kind = DocumentKind(typeWord);
  if (kind != kKindWord && kind != kKindDbase2) return DecodeSixBit(body, n, line);
  const bool sound = DecodeSixBit(body + 1, n - 1, line);
  if (kind == kKindDbase2) return sound;
  const size_t wanted = body[0];
  const size_t decoded = line.size();
  const bool hasLineEnd = decoded >= 2 && line[decoded - 2] == 0x0D && line[decoded - 1] == 0x0A;
  if (decoded % 256 == wanted) return sound;
  if (hasLineEnd && (decoded - 2) % 256 == wanted) {
    line.resize(decoded - 2);
  } else if (wanted > 0 && wanted < decoded) {
    line.resize(wanted);
  }
  return sound;
}

}  // namespace bvx

// Reads one source file (a document being added) line by line through the
// buffered byte reader: the stored header of its kind first, then its lines
// as the text store keeps them, and for Word documents the tail after the
// text.
//
//   ByteReader bytes(dos, handle);             // file at position 0
//   DetectKind(bytes, path, detected);
//   SourceReader reader(bytes, detected.kind);
//   if (reader.ReadHeader() != HeaderStatus::kOk) ... skip the document
//   store reader.StoredHeader();
//   while (reader.NextLine() == LineStatus::kLine) store reader.Line();
//   for Word: reader.ReadTail(...) until it gives 0.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "indexer/byte_reader.h"
#include "archive/document_kind.h"

namespace bvx {

enum class HeaderStatus {
  kOk,
  kPassword,     // TARVO tag 6: the document is skipped
  kEmpty,        // dBase table without records: skipped
  kLineTooLong,  // a TARVO line does not fit a line record: refused whole
  kUnreadable,   // a read failed, or a dBase header that cannot be a header
};

enum class LineStatus {
  kLine,  // Line() holds the next line
  kEnd,   // no more lines
};

// Log texts of the refusals (code page 437); the caller ends the log line.
inline constexpr std::string_view kPasswordText = "*** Passwort ***";
inline constexpr std::string_view kEmptyTableText = "*** LEER ***";
// A TARVO line longer than a line record holds. Splitting it would change
// the file that export writes back, so the document is refused whole.
inline constexpr std::string_view kLineTooLongText = "*** Zeile zu lang ***";
// A document whose header cannot be read.
std::string UnreadableText();    // "*** Datei nicht lesbar ***"

class SourceReader {
 public:
  // An ASCII line is read whole, however long; one longer than this does
  // not fit one line record, so its document is stored run-length packed
  // and the line in pieces (long_line.h).
  static constexpr uint32_t kMaxAsciiLine = 4096;
  // A TARVO line is stored as it is, length bytes included, and a line
  // record body holds at most this many bytes together with the 3-byte
  // record header inside the 4096-byte line buffer.
  static constexpr uint32_t kMaxTarvoLine = 4096 - 3;
  static constexpr uint32_t kWordLineWidth = 78;
  static constexpr uint32_t kWordHeaderSize = 128;

  // Reads through `bytes`, which stands at the start of the file (a pass
  // after another one first moves it back there).
  SourceReader(ByteReader& bytes, int kind);

  int Kind() const { return kind_; }

  // Reads the stored header of the kind (ASCII: none) and prepares line
  // reading. TARVO files are checked for over-long lines here, before any
  // line is handed out, so a refused document leaves nothing behind.
  HeaderStatus ReadHeader();
  const std::vector<uint8_t>& StoredHeader() const { return header_; }
  // dBase: the record count of the header.
  uint32_t RecordCount() const { return recordCount_; }

  LineStatus NextLine();
  // The line last read, valid until the next call.
  std::span<const uint8_t> Line() const { return {line_.data(), line_.size()}; }

  // Word: the bytes of the file after its text (the tail), up to `count`
  // at a time; 0 when none remain. Call after NextLine() gave kEnd.
  uint32_t ReadTail(uint8_t* out, uint32_t count);

  // A read of the source failed (the document ended early because of it).
  bool ReadFailed() const { return reader_.Failed(); }

 private:
  HeaderStatus ReadTarvoHeader();
  HeaderStatus CheckTarvoLines();
  HeaderStatus ReadWordHeader();
  HeaderStatus ReadDbaseHeader();
  LineStatus NextAsciiLine();
  LineStatus NextTarvoLine();
  LineStatus NextWordLine();
  LineStatus NextDbaseLine();
  bool TakeHeaderBytes(uint32_t count);

  int kind_;
  ByteReader& reader_;
  std::vector<uint8_t> header_;
  std::vector<uint8_t> line_;
  bool finished_ = false;
  std::string version_;  // TARVO: the version text of tag 8, empty without one
  // Word
  uint32_t textLeft_ = 0;
  std::vector<uint8_t> carried_;
  // dBase
  uint32_t recordCount_ = 0;
  uint32_t recordsRead_ = 0;
  uint32_t recordLength_ = 0;
  std::vector<uint32_t> fieldLengths_;
  std::vector<uint8_t> record_;
};

}  // namespace bvx

// A database of every kind of document and a table of damages to its
// files, each with the invariant the check must report: for the check in
// process and for the companion's "belvox check".
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "archive/document_kind.h"
#include "archive/invariants.h"
#include "dos/byte_order.h"
#include "support/sample_database.h"

namespace bvx::test {

// The documents of the database the damages spoil (build it as C:\ARCHIV).
inline std::vector<SampleDocument> DamageTestDocuments() {
  // The damage table relies on this list: it addresses documents by position, takes the first to
  // have four lines, and takes 6 to be the first document number out of range. Adding, removing or
  // reordering documents means going through the table again. The literals with hex escapes are
  // split where a following letter, such as the e after \xE1, would otherwise be read as another
  // hex digit.
  std::vector<SampleDocument> docs;
  // "Grüße" in code page 437: umlaut and sharp s are letters of the six-bit table.
  docs.push_back({.fileName = "BRIEF.TXT", .title = "Brief an Anna", .typeWord = kTypeAscii,
                  .lines = {"Liebe Anna,\r\n", "\r\n", "viele Gr\x81\xE1" "e\r\n", ""}});
  std::vector<std::string> many;
  // Gives the lines "Zeile 0 mit Text" to "Zeile 129 mit Text".
  for (int i = 0; i < 130; ++i) many.push_back("Zeile " + std::to_string(i) + " mit Text\r\n");
  docs.push_back({.fileName = "LANG.TXT", .title = "Langer Text", .typeWord = kTypeAscii, .lines = many});
  // Lines that end in LF alone, and a last one without any line end, led by a run of 300 blanks,
  // more than one byte can count.
  docs.push_back({.fileName = "UNIX.TXT", .title = "Zeilen mit LF", .typeWord = kTypeAsciiRunPacked,
                  .lines = {"eins\n", "zwei\n", std::string(300, ' ') + "drei"}});
  // The first line has no line break of its own, so the paragraph runs on into the second. Header
  // and tail are bytes around the text; the tail is 3004 bytes long.
  docs.push_back({.fileName = "NOTIZ.DOC", .title = "Word", .typeWord = kTypeWord,
                  .lines = {"Ein Absatz, der ", "umbricht.\r\n", "Ende"}, .header = std::string(128, '\x31'),
                  .tail = std::string(3000, '\xA8') + "Rest"});
  // In a dBASE file the first byte of a record is its deletion mark: a blank for a live record, an
  // asterisk for a deleted one.
  docs.push_back({.fileName = "KUNDEN.DBF", .title = "Kunden", .typeWord = kTypeDbase,
                  .lines = {" Meier      Bonn ", "*Schulz     Köln "}, .header = std::string(65, '\x03')});
  // The length 7 is given because the line starts with a zero byte, at which a plain C string
  // would end.
  docs.push_back({.fileName = "ALT.TVX", .title = "Tarvo", .typeWord = kTypeTarvo,
                  .lines = {std::string("\x00\x05" "AAAH\x03", 7)}, .header = "TVX\x08 2.10 \x00"});
  return docs;
}

struct Damage {
  const char* name;
  const char* file;  // relative to the drive root
  // Edits the bytes of the whole file in place and may lengthen or shorten them. As a plain
  // function pointer it takes only lambdas without captures.
  void (*spoil)(std::vector<uint8_t>&);
  Invariant expected;
};

inline std::vector<Damage> SampleDatabaseDamages() {
  using Bytes = std::vector<uint8_t>;
  // The offsets follow the file layouts. A catalog record has 129 bytes, so 129 + 30 is a field of
  // the second document. Line index entries have four bytes, so 4 * 2 is the third, and order
  // files hold two-byte numbers. In $MX a header of six bytes comes before entries of six, so 6 +
  // 6 + 2 lies in the second entry. Most damages change a single value, such as the line count 5
  // for a document of four lines, so that the expected invariant is the one broken.
  return {
      {"catalog remainder", "ARCHIV.$DC", [](Bytes& b) { b.push_back(0); }, Invariant::kCatalogSize},
      {"stretch beyond the text store", "ARCHIV.$DC", [](Bytes& b) { PutLe32(&b[129 + 30], 0x7FFFFF); }, Invariant::kDocument},
      {"line count too high", "ARCHIV.$DC", [](Bytes& b) { PutLe32(&b[2], 5); }, Invariant::kDocument},
      {"line index entry moved", "ARCHIV.$DB", [](Bytes& b) { PutLe32(&b[4 * 2], GetLe32(&b[4 * 2]) + 3); }, Invariant::kDocument},
      {"line header changed", "ARCHIV.$TX", [](Bytes& b) { b[1] ^= 0x10; }, Invariant::kDocument},
      {"title order short", "ARCHIV.$DS", [](Bytes& b) { b.resize(b.size() - 2); }, Invariant::kOrderFile},
      {"name order twice the same", "ARCHIV.$DN", [](Bytes& b) { b[2] = b[0], b[3] = b[1]; }, Invariant::kOrderFile},
      {"name order unsorted", "ARCHIV.$DN", [](Bytes& b) { std::swap(b[0], b[2]), std::swap(b[1], b[3]); }, Invariant::kOrderFile},
      {"format mark clear", "ARCHIV.$MX", [](Bytes& b) { b[0] &= 0x7F; }, Invariant::kHeader},
      {"word count", "ARCHIV.$MX", [](Bytes& b) { PutLe32(&b[2], GetLe32(&b[2]) + 1); }, Invariant::kPrefixTable},
      {"maximum word length", "ARCHIV.$MX", [](Bytes& b) { b[0] = 0x80 | 2; }, Invariant::kHeader},
      {"prefix entry", "ARCHIV.$MX", [](Bytes& b) { PutLe32(&b[6 + 6 + 2], GetLe32(&b[6 + 6 + 2]) + 1); }, Invariant::kPrefixTable},
      {"reference beyond the catalog", "ARCHIV.$WB", [](Bytes& b) { PutLe16(&b[0], 6); }, Invariant::kReferenceList},
      {"reference list beyond its file", "ARCHIV.$WX", [](Bytes& b) { PutLe32(&b[1], 0x100000); }, Invariant::kWordIndex},
      {"words out of order", "ARCHIV.$WT", [](Bytes& b) { b[0] = 'z'; }, Invariant::kWordIndex},
      {"word record cut", "ARCHIV.$WX", [](Bytes& b) { b.resize(b.size() - 1); }, Invariant::kWordIndex},
      // Numbers and offsets outside every list and document still count.
      {"stray number behind the lists", "ARCHIV.$WB", [](Bytes& b) { b.insert(b.end(), {0x40, 0x1F}); }, Invariant::kReferenceList},
      {"reference file of odd size", "ARCHIV.$WB", [](Bytes& b) { b.push_back(0); }, Invariant::kReferenceList},
      {"stray line index entry", "ARCHIV.$DB", [](Bytes& b) { b.insert(b.end(), {0xFF, 0xFF, 0xFF, 0x00}); }, Invariant::kDocument},
      {"line index of odd size", "ARCHIV.$DB", [](Bytes& b) { b.push_back(0); }, Invariant::kDocument},
  };
}

}  // namespace bvx::test

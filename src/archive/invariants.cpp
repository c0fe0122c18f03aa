/*
 * Reads a whole database without changing it and collects each broken rule as a line of text. All
 * nine required files must open, or only the missing ones are reported. The catalog is checked
 * first, because it gives the document count that bounds the numbers in the order and reference
 * files, and the sort keys by which the order files are judged. A check may stop at its first
 * finding, but the checks after it still run, so one damaged database can give several findings.
 * The open handles and the sizes taken at the start serve all checks.
 */
#include "archive/invariants.h"

#include <algorithm>
#include <array>
#include <map>

#include "dos/byte_order.h"
#include "archive/catalog.h"
#include "archive/database_header.h"
#include "archive/document_kind.h"
#include "archive/document_reader.h"
#include "archive/file_stream.h"
#include "archive/file_set.h"
#include "archive/line_coding.h"
#include "archive/line_index.h"
#include "archive/prefix_table.h"
#include "archive/reference_list.h"
#include "archive/sort_key.h"
#include "archive/word_reader.h"
#include "dos/dos.h"
#include "platform/cp437.h"

namespace bvx {
namespace {

using platform::Cp437;

// How reading stored data failed, in the words of a finding.
std::string Why(const Status& s) {
  switch (s.code()) {
    case StatusCode::kDamaged: return Cp437("beschädigt");
    case StatusCode::kOpenFailed:
    case StatusCode::kReadFailed: return "nicht lesbar";
    default: return "fehlerhaft";
  }
}

// The notice file is left out, as a database may lack it.
constexpr std::array<DbFile, 9> kRequired = {DbFile::kCatalog,     DbFile::kTextStore,  DbFile::kLineIndex,
                                             DbFile::kPrefixTable, DbFile::kWordRecords, DbFile::kWordTexts,
                                             DbFile::kReferences,  DbFile::kTitleOrder,  DbFile::kNameOrder};

// Good for one Run() only: findings, keys and handles gather in the members and are not reset.
class Checker {
 public:
  Checker(Dos& dos, std::string_view base) : dos_(dos), base_(base) {}
  ~Checker() {
    for (const auto& [file, handle] : handles_) dos_.Close(handle);
  }

  std::vector<InvariantViolation> Run() {
    for (const DbFile file : kRequired) {
      const int h = dos_.Open(DatabaseFileName(base_, file), kOpenRead);
      if (h < 0) {
        // Whatever the reason, a file that does not open is reported here, and the loop goes on so
        // that all such files are named.
        Add(Invariant::kMissingFile, "Datei " + std::string(Extension(file)) + " fehlt");
        continue;
      }
      handles_[file] = h;
      // An unknown size (-1) is raised to 0 before the cast, which would otherwise turn it into
      // 4294967295 and let nearly every offset pass.
      sizes_[file] = static_cast<uint32_t>(std::max<int64_t>(0, FileSizeOf(dos_, h)));
    }
    // The checks look handles up with [], which would insert 0 for an absent file, and 0 is a
    // valid handle number. They must therefore not run with a file missing.
    if (!violations_.empty()) return violations_;
    CheckCatalog();
    CheckLineIndexFile();
    CheckOrderFile(DbFile::kTitleOrder);
    CheckOrderFile(DbFile::kNameOrder);
    CheckWordIndex();
    CheckReferenceFile();
    return violations_;
  }

 private:
  void Add(Invariant what, std::string detail) { violations_.push_back({what, std::move(detail)}); }

  void CheckCatalog() {
    const uint32_t size = sizes_[DbFile::kCatalog];
    // Only whole records count: 300 bytes give 2 documents of 129 bytes, and the 42 bytes left
    // over become a finding while both documents are still checked.
    documents_ = size / kCatalogRecordSize;
    if (size % kCatalogRecordSize != 0) Add(Invariant::kCatalogSize, Cp437("Dokumentkatalog ($DC): Größe ist kein Vielfaches von 129"));
    if (documents_ > kMaxDocuments) Add(Invariant::kCatalogSize, "Dokumentkatalog ($DC): mehr als 32000 Dokumente");
    CatalogReader catalog(dos_, handles_[DbFile::kCatalog]);
    DocumentReader reader(dos_, handles_[DbFile::kTextStore], handles_[DbFile::kLineIndex]);
    CatalogRecord record;
    for (uint32_t d = 0; catalog.Next(record); ++d) {
      // Both keys are stored before the document is checked, so a key's index stays the document
      // number even when that document is damaged.
      titleKeys_.push_back(SortKey(record.title, kTitleKeyLength));
      nameKeys_.push_back(SortKey(record.fileName, kNameKeyLength));
      CheckDocument(reader, record, d);
    }
    // The loop ends alike at the end of the catalog and on a failed read; only the status tells
    // them apart.
    if (!catalog.status().ok()) Add(Invariant::kCatalogSize, "Dokumentkatalog ($DC) nicht lesbar");
  }

  void CheckDocument(DocumentReader& reader, const CatalogRecord& record, uint32_t d) {
    const std::string who = "Dokument " + std::to_string(d + 1) + ": ";
    if (const Status s = reader.Open(record); !s.ok()) return Add(Invariant::kDocument, who + "Textbereich " + Why(s));
    // The expected count is narrowed to the 16-bit type of the stored field, so both sides are
    // compared at the same width.
    if (record.indexEntries != static_cast<int16_t>(IndexEntriesFor(record.lineCount))) {
      Add(Invariant::kDocument, who + Cp437("Zahl der Zeilenindex-Einträge falsch"));
    }
    std::vector<uint32_t> entries;
    // `entries` starts empty, and an entry that was not delivered is reported by the size test in
    // the loop below.
    ReadLineIndexEntries(dos_, handles_[DbFile::kLineIndex], record, sizes_[DbFile::kLineIndex], entries);
    StoredLine line;
    std::vector<uint8_t> decoded;
    for (uint32_t k = 0; k < record.lineCount; ++k) {
      if (const Status s = reader.Next(line); !s.ok()) return Add(Invariant::kDocument, who + "Zeile " + std::to_string(k + 1) + " " + Why(s));
      if (k % kLinesPerIndexEntry == 0 && (k / kLinesPerIndexEntry >= entries.size() || entries[k / kLinesPerIndexEntry] != line.offset)) {
        return Add(Invariant::kDocument, who + Cp437("Zeilenindex-Eintrag für Zeile ") + std::to_string(k + 1) + " falsch");
      }
      // The decoded text is not used; only whether the line can be unpacked for this type of
      // document matters.
      if (!UnpackLine(line.body.data(), line.body.size(), record.typeWord, decoded)) {
        return Add(Invariant::kDocument, who + "Zeile " + std::to_string(k + 1) + " nicht decodierbar");
      }
    }
    std::vector<uint8_t> tail;
    // Reached only after every line was read without a finding, since each failure above returns.
    if (DocumentKind(record.typeWord) == kKindWord && !reader.ReadWordTail(tail).ok()) {
      Add(Invariant::kDocument, who + Cp437("Word-Dateirest beschädigt"));
    }
  }

  // Every entry of the line index, also those no document names, points
  // inside the text store.
  void CheckLineIndexFile() {
    const uint32_t size = sizes_[DbFile::kLineIndex];
    if (size % kLineIndexEntrySize != 0) Add(Invariant::kDocument, "Zeilenindex ($DB) endet innerhalb eines Eintrags");
    FileReader reader(dos_, handles_[DbFile::kLineIndex]);
    uint8_t entry[kLineIndexEntrySize];
    for (uint32_t k = 0; k < size / kLineIndexEntrySize; ++k) {
      if (reader.Read(entry, sizeof entry) != sizeof entry) return Add(Invariant::kDocument, "Zeilenindex ($DB) nicht lesbar");
      // Offsets count from 0, so a text store of 500 bytes allows 0 to 499 and 500 is already
      // outside.
      if (GetLe32(entry) >= sizes_[DbFile::kTextStore]) {
        return Add(Invariant::kDocument, "Zeilenindex ($DB): Eintrag " + std::to_string(k + 1) + " zeigt aus dem Textspeicher hinaus");
      }
    }
  }

  // Every number of the reference file, also outside the lists the word
  // records name, is a document number.
  void CheckReferenceFile() {
    const uint32_t size = sizes_[DbFile::kReferences];
    if (size % 2 != 0) Add(Invariant::kReferenceList, "Verweisdatei ($WB) endet innerhalb einer Nummer");
    FileReader reader(dos_, handles_[DbFile::kReferences]);
    uint8_t number[2];
    for (uint32_t k = 0; k < size / 2; ++k) {
      if (reader.Read(number, sizeof number) != sizeof number) return Add(Invariant::kReferenceList, "Verweisdatei ($WB) nicht lesbar");
      // With 40 documents the numbers 0 to 39 are valid. An odd last byte was reported above and
      // is not read.
      if (GetLe16(number) >= documents_) {
        return Add(Invariant::kReferenceList, "Verweisdatei ($WB): Eintrag " + std::to_string(k + 1) + " ist keine Dokumentnummer");
      }
    }
  }

  void CheckOrderFile(DbFile file) {
    const std::string name(Extension(file));
    const std::vector<std::string>& keys = file == DbFile::kTitleOrder ? titleKeys_ : nameKeys_;
    // Must hold before the read below, which asks for exactly documents_ numbers of 2 bytes: 40
    // documents need 80 bytes.
    if (sizes_[file] != 2 * documents_) return Add(Invariant::kOrderFile, name + ": nicht 2 Bytes je Dokument");
    std::vector<uint16_t> order;
    if (const Status s = ReadReferenceList(dos_, handles_[file], 0, documents_, sizes_[file], order); !s.ok()) {
      return Add(Invariant::kOrderFile, name + " nicht lesbar");
    }
    std::vector<bool> seen(documents_, false);
    for (size_t i = 0; i < order.size(); ++i) {
      // Among as many entries as there are documents, none out of range and none repeated means
      // that each number occurs once. For three documents 2, 0, 1 passes, while 2, 0, 2 fails at
      // the third entry. The range test must come first, as it guards the index into `seen`.
      if (order[i] >= documents_ || seen[order[i]]) return Add(Invariant::kOrderFile, name + ": nicht jede Dokumentnummer genau einmal");
      seen[order[i]] = true;
      // Equal keys pass in either order. The size tests matter when reading the catalog broke off,
      // which leaves fewer keys than documents_.
      if (i > 0 && order[i] < keys.size() && order[i - 1] < keys.size() && keys[order[i - 1]] > keys[order[i]]) {
        return Add(Invariant::kOrderFile, name + ": bei Eintrag " + std::to_string(i + 1) + " nicht sortiert");
      }
    }
  }

  // Walks the words once in stored order, checks each against its predecessor, the header and its
  // reference list, and meanwhile builds the prefix table these words call for. The stored table
  // is compared with that one at the end, so a word that cannot be read ends the method without
  // the comparison.
  void CheckWordIndex() {
    DatabaseHeader header;
    std::vector<PrefixEntry> table;
    if (const Status s = ReadPrefixTable(dos_, base_, header, table); !s.ok()) {
      Add(Invariant::kPrefixTable, Cp437("Präfixtabelle ($MX) ") + Why(s));
    }
    // The header is judged as stored, even when the entries behind it are
    // damaged; without 6 bytes there is none to judge.
    const bool haveHeader = ReadDatabaseHeader(dos_, base_, header).ok();
    const uint32_t recordSize = sizes_[DbFile::kWordRecords];
    if (recordSize % kWordRecordSize != 0) Add(Invariant::kWordIndex, "Wortdatei ($WX) endet innerhalb eines Eintrags");
    if (haveHeader && !header.CurrentFormat()) Add(Invariant::kHeader, Cp437("Präfixtabelle ($MX): Formatkennung fehlt"));
    if (haveHeader && header.wordCount != recordSize / kWordRecordSize) {
      Add(Invariant::kHeader, Cp437("Präfixtabelle ($MX): Wortzahl stimmt nicht mit der Wortdatei überein"));
    }

    WordReader words(dos_, handles_[DbFile::kWordRecords], handles_[DbFile::kWordTexts], recordSize,
                     sizes_[DbFile::kWordTexts]);
    std::vector<PrefixEntry> expected;
    std::vector<uint16_t> list;
    std::string previous;
    Word word;
    for (;;) {
      if (const Status s = words.Next(word); !s.ok()) return Add(Invariant::kWordIndex, "Wortdatei ($WX) " + Why(s));
      // The end shows only after a Next() that brought no further word, so this test must stand
      // before any use of `word`.
      if (words.AtEnd()) break;
      // wordsRead() already includes the current word, hence n is its number counted from 0.
      const uint32_t n = words.wordsRead() - 1;
      const std::string who = "Wort " + std::to_string(n + 1) + " '" + word.text + "': ";
      // Two equal words in a row are a finding too, since the order must rise strictly.
      if (n > 0 && CompareWords(previous, word.text) >= 0) Add(Invariant::kWordIndex, who + "nicht in Sortierfolge");
      if (haveHeader && static_cast<int>(word.text.size()) > header.MaxWordLength()) Add(Invariant::kHeader, who + Cp437("länger als die maximale Wortlänge"));
      const Status s = ReadReferenceList(dos_, handles_[DbFile::kReferences], word.record.referenceOffset,
                                         word.record.referenceCount, sizes_[DbFile::kReferences], list);
      if (!s.ok()) {
        // A bad list does not end the walk, because the following words can still be read and
        // checked.
        Add(Invariant::kWordIndex, who + "Verweisliste " + Why(s));
      } else if (!IsValidReferenceList(list, documents_)) {
        Add(Invariant::kReferenceList, who + Cp437("Verweisliste ungültig"));
      }
      const PrefixEntry prefix = PrefixOf(word.text, n);
      // An entry is added only where the pair of bytes changes, so it carries the number of the
      // first word with that pair. If words 0 and 1 share a pair and word 2 has another, the
      // entries carry 0 and 2, and the closing one below carries 3.
      if (expected.empty() || expected.back().first != prefix.first || expected.back().second != prefix.second) {
        expected.push_back(prefix);
      }
      // Set even after a finding, so one misplaced word does not condemn all later ones: in B, A,
      // C only A is reported.
      previous = word.text;
    }
    expected.push_back({kPrefixEndByte, kPrefixEndByte, words.wordsRead()});
    // An empty table is not compared, which spares a second finding when the table could not be
    // read.
    if (!table.empty() && table != expected) Add(Invariant::kPrefixTable, Cp437("Präfixtabelle ($MX): Einträge passen nicht zur Wortdatei"));
  }

  Dos& dos_;
  std::string base_;
  std::map<DbFile, int> handles_;
  std::map<DbFile, uint32_t> sizes_;
  // Whole records in the catalog, set by CheckCatalog() and 0 before it.
  uint32_t documents_ = 0;
  // Indexed by document number, in catalog order.
  std::vector<std::string> titleKeys_, nameKeys_;
  std::vector<InvariantViolation> violations_;
};

}  // namespace

// Run() returns a copy of the findings, so they outlive the temporary checker, whose destructor
// closes the files. An empty result means that no check found anything.
std::vector<InvariantViolation> CheckDatabase(Dos& dos, std::string_view base) { return Checker(dos, base).Run(); }

}  // namespace bvx

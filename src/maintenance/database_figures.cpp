/*
 * Collects the figures of a database by opening its files read-only, and formats them as text
 * lines. ReadDatabaseFigures gathers raw numbers in three steps: two header bytes from the prefix
 * table, a walk over the catalog, then the file sizes. The methods of DatabaseFigures derive word
 * counts and percentages from these on demand, and FigureLines writes them out. Header byte 0
 * decides the record sizes used in the divisions, so it must come from the same database as the
 * sizes.
 */
#include "maintenance/database_figures.h"

#include <algorithm>
#include <cstdio>

#include "archive/catalog.h"
#include "archive/database_header.h"
#include "archive/document_kind.h"
#include "archive/file_set.h"
#include "archive/file_stream.h"
#include "maintenance/number_field.h"
#include "platform/cp437.h"

namespace bvx {
namespace {

// Old-format headers count words and references in wider records.
constexpr uint64_t kWordRecordSize = 11;
constexpr uint64_t kReferenceSize = 2;
constexpr uint64_t kOldReferenceSize = 4;
// An old-format header stores the length of a whole word record, which is this much longer than
// the longest word.
constexpr int kOldRecordExtra = 9;

constexpr std::array<DbFile, 9> kSizedFiles = {DbFile::kCatalog,     DbFile::kTextStore,  DbFile::kPrefixTable,
                                               DbFile::kWordRecords, DbFile::kReferences, DbFile::kWordTexts,
                                               DbFile::kLineIndex,   DbFile::kNameOrder,  DbFile::kTitleOrder};

// A file that cannot be opened and a size that cannot be read both give 0, so a failure adds
// nothing to the total instead of wrapping the unsigned sum.
uint64_t SizeOf(Dos& dos, const std::string& database, DbFile file) {
  const int handle = dos.Open(DatabaseFileName(database, file), kOpenRead);
  if (handle < 0) return 0;
  const int64_t size = FileSizeOf(dos, handle);
  dos.Close(handle);
  return size < 0 ? 0 : static_cast<uint64_t>(size);
}

using platform::Cp437;

std::string Line(std::string_view label, const std::string& value, std::string_view unit = {}) {
  return Cp437(label) + value + std::string(unit);
}

std::string Number(const char* format, long long value) {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

std::string ChangeStatusText(bool changeProtected) {
  return Cp437(changeProtected ? "Die Textdatenbank ist NICHT veränderbar!" : "Die Textdatenbank ist veränderbar.");
}

std::string ExportStatusText(bool exportProtected) {
  return Cp437(exportProtected ? "Die Textdatenbank ist NICHT auslagerbar!" : "Die Textdatenbank ist auslagerbar.");
}

// Returns nine fixed lines plus one for each kind that has documents, so between nine and
// thirteen. The caller must not rely on fixed positions.
std::vector<std::string> FigureLines(const DatabaseFigures& f) {
  std::vector<std::string> lines;
  const auto write = [&](std::string line) { lines.push_back(std::move(line)); };
  write(Line("Textarchivformat                    : Version ", f.OldFormat() ? "1.xx / 2.xx" : "3.xx"));
  write(Line("Anzahl der gespeicherten Dokumente  : ", NumberField(f.documents)));
  // The order must match the indices of perKind. The blank after "Word" keeps the colons in one
  // column.
  static constexpr const char* kKindNames[] = {"ASCII", "Tarvo", "dBase", "Word "};
  for (size_t kind = 0; kind < f.perKind.size(); ++kind) {
    if (f.perKind[kind] == 0) continue;
    write("    Davon vom Datentyp '" + std::string(kKindNames[kind]) + "'      : " + NumberField(f.perKind[kind]));
  }
  write(Line("Länge des längsten Wortes           : ", Number("%10lld", f.LongestWord()), " Zeichen"));
  write(Line("Anzahl der unterschiedlichen Wörter : ", NumberField(f.Words())));
  write(Line("Anzahl der Wortverweise insgesamt   : ", NumberField(f.References())));
  write(Line("Größe aller gespeicherten Dokumente : ", NumberField(f.sourceBytes), " Bytes"));
  write(Line("Kompressionsfaktor                  :        ",
             Number("%3lld", static_cast<long long>(f.CompressionPercent())), " %"));
  write(Line("Gesamtgröße des Archivs             : ", NumberField(f.archiveBytes),
             " Bytes = " + Number("%lld", static_cast<long long>(f.ArchivePercent())) + " %"));
  write(std::string(62, '-'));
  return lines;
}

bool DatabaseFigures::OldFormat() const { return (byte0 & kCurrentFormatBit) == 0; }

// In the old format a masked value of 29 means 20 characters; in the current one the masked value
// is the length itself.
int DatabaseFigures::LongestWord() const {
  const int length = byte0 & kMaxWordLengthMask;
  return OldFormat() ? length - kOldRecordExtra : length;
}

// Divides the size of the word record file by the record length. In the current format 1100 bytes
// are 100 words; in the old format the length comes from the header, so with 29 there 2900 bytes
// are 100 words. A header of zeros makes the divisor 0, hence the guarded division.
uint64_t DatabaseFigures::Words() const {
  return GuardedQuotient(wordRecordBytes, OldFormat() ? (byte0 & kMaxWordLengthMask) : kWordRecordSize);
}

uint64_t DatabaseFigures::References() const {
  return GuardedQuotient(referenceBytes, OldFormat() ? kOldReferenceSize : kReferenceSize);
}

// Multiplying before the integer division keeps the percentage: a text store of 400,000 bytes
// against 1,000,000 source bytes gives 40. Without documents the divisor is 0.
uint64_t DatabaseFigures::CompressionPercent() const { return GuardedQuotient(textStoreBytes * 100, sourceBytes); }

uint64_t DatabaseFigures::ArchivePercent() const { return GuardedQuotient(archiveBytes * 100, sourceBytes); }

DatabaseFigures ReadDatabaseFigures(Dos& dos, const std::string& database) {
  DatabaseFigures figures;
  const int prefix = dos.Open(DatabaseFileName(database, DbFile::kPrefixTable), kOpenRead);
  if (prefix >= 0) {
    uint8_t bytes[2];
    // Both bytes are taken together or not at all. After a short read they stay 0, and the cleared
    // format bit then counts as the old format.
    if (dos.Read(prefix, bytes, sizeof bytes) == static_cast<int32_t>(sizeof bytes)) {
      figures.byte0 = bytes[0];
      figures.byte1 = bytes[1];
    }
    dos.Close(prefix);
  }

  const int catalog = dos.Open(DatabaseFileName(database, DbFile::kCatalog), kOpenRead);
  if (catalog >= 0) {
    // A negative count is raised to 0 first, since the cast would turn it into a huge number.
    figures.documents = static_cast<uint32_t>(std::max(CountDocuments(dos, catalog), 0));
    CatalogReader reader(dos, catalog);
    CatalogRecord record;
    while (reader.Next(record)) {
      // A damaged record may name any kind; only the known ones are counted.
      const int kind = DocumentKind(record.typeWord);
      // Both dBase kinds share one slot. The range test in the other branch also keeps an unknown
      // kind from indexing outside the array; such a document still adds its size to the source
      // bytes.
      if (kind == kKindDbase) ++figures.perKind[kKindDbase2];
      else if (kind >= kKindAscii && kind <= kKindWord) ++figures.perKind[static_cast<size_t>(kind)];
      figures.sourceBytes += record.fileSize;
    }
    dos.Close(catalog);
  }

  for (const DbFile file : kSizedFiles) {
    const uint64_t size = SizeOf(dos, database, file);
    figures.archiveBytes += size;
    // Three of the sizes are kept on their own as well, because the word, reference and
    // compression figures are computed from them.
    if (file == DbFile::kTextStore) figures.textStoreBytes = size;
    if (file == DbFile::kWordRecords) figures.wordRecordBytes = size;
    if (file == DbFile::kReferences) figures.referenceBytes = size;
  }
  return figures;
}

}  // namespace bvx

#include "maintenance/database_information.h"

#include <cstdio>
#include <optional>

#include "archive/catalog.h"
#include "archive/database_header.h"
#include "archive/document_kind.h"
#include "archive/file_set.h"
#include "archive/file_stream.h"
#include "maintenance/catalog_list.h"
#include "maintenance/number_field.h"
#include "platform/bios_keys.h"
#include "platform/cp437.h"
#include "screen/frame.h"

namespace bvx {
namespace {

using platform::Cp437;

// Old-format headers count words and references in wider records.
constexpr uint64_t kWordRecordSize = 11;
constexpr uint64_t kReferenceSize = 2;
constexpr uint64_t kOldReferenceSize = 4;
constexpr int kOldRecordExtra = 9;

constexpr std::array<DbFile, 9> kSizedFiles = {DbFile::kCatalog,     DbFile::kTextStore,  DbFile::kPrefixTable,
                                               DbFile::kWordRecords, DbFile::kReferences, DbFile::kWordTexts,
                                               DbFile::kLineIndex,   DbFile::kNameOrder,  DbFile::kTitleOrder};

uint64_t SizeOf(Dos& dos, const std::string& database, DbFile file) {
  const int handle = dos.Open(DatabaseFileName(database, file), kOpenRead);
  if (handle < 0) return 0;
  const int64_t size = FileSizeOf(dos, handle);
  dos.Close(handle);
  return size < 0 ? 0 : static_cast<uint64_t>(size);
}

std::string Line(std::string_view label, const std::string& value, std::string_view unit = {}) {
  return Cp437(label) + value + std::string(unit);
}

std::string Number(const char* format, long long value) {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string ChangeStatus(bool protectedNow) {
  return Cp437(protectedNow ? "Die Textdatenbank ist NICHT veränderbar!" : "Die Textdatenbank ist veränderbar.");
}

std::string ExportStatus(bool protectedNow) {
  return Cp437(protectedNow ? "Die Textdatenbank ist NICHT auslagerbar!" : "Die Textdatenbank ist auslagerbar.");
}

class InformationScreen {
 public:
  InformationScreen(Screen& screen, Dos& dos, const std::string& database, DatabaseChange* change)
      : screen_(screen), dos_(dos), database_(database), change_(change) {}

  void Run();

 private:
  void Write(const std::string& text) { LogLine(screen_, text, kLogEndLine); }
  void WriteFigures(const DatabaseFigures& figures);
  // The question, the key shown behind it; true for "j" or "J".
  bool Ask();
  // Flips one protection bit in place and writes the new status, or a
  // line of ours when the write failed.
  void Flip(int byteIndex, uint8_t mask, std::string (*status)(bool));

  Screen& screen_;
  Dos& dos_;
  const std::string& database_;
  DatabaseChange* change_;
};

void InformationScreen::Run() {
  DrawModuleScreen(screen_, "Datenbankinformationen", database_);
  StartLog(screen_);
  const DatabaseFigures figures = ReadDatabaseFigures(dos_, database_);
  WriteFigures(figures);
  const bool changeProtected = (figures.byte0 & kChangeProtectedBit) != 0;
  const bool exportProtected = (figures.byte1 & kExportProtectedBit) != 0;
  if (figures.OldFormat()) {
    // The flags of an old-format database are not changed here.
    Write("STATUS: " + ChangeStatus(changeProtected));
    Write("STATUS: " + ExportStatus(exportProtected));
  } else {
    Write("STATUS: " + ChangeStatus(changeProtected));
    Write("");
    if (Ask()) {
      Write("");
      Flip(0, kChangeProtectedBit, ChangeStatus);
    } else {
      Write("");
    }
    Write("STATUS: " + ExportStatus(exportProtected));
    Write("");
    if (Ask()) {
      Write("");
      Flip(1, kExportProtectedBit, ExportStatus);
    }
  }
  ShowHint(screen_, "Weiter mit beliebiger Taste ...", screen_.Colours().hint);
  screen_.ReadKeyIntoLast();
}

void InformationScreen::WriteFigures(const DatabaseFigures& f) {
  Write(Line("Textarchivformat                    : Version ", f.OldFormat() ? "1.xx / 2.xx" : "3.xx"));
  Write(Line("Anzahl der gespeicherten Dokumente  : ", NumberField(f.documents)));
  static constexpr const char* kKindNames[] = {"ASCII", "Tarvo", "dBase", "Word "};
  for (size_t kind = 0; kind < f.perKind.size(); ++kind) {
    if (f.perKind[kind] == 0) continue;
    Write("    Davon vom Datentyp '" + std::string(kKindNames[kind]) + "'      : " + NumberField(f.perKind[kind]));
  }
  Write(Line("Länge des längsten Wortes           : ", Number("%10lld", f.LongestWord()), " Zeichen"));
  Write(Line("Anzahl der unterschiedlichen Wörter : ", NumberField(f.Words())));
  Write(Line("Anzahl der Wortverweise insgesamt   : ", NumberField(f.References())));
  Write(Line("Größe aller gespeicherten Dokumente : ", NumberField(f.sourceBytes), " Bytes"));
  Write(Line("Kompressionsfaktor                  :        ",
             Number("%3lld", static_cast<long long>(f.CompressionPercent())), " %"));
  Write(Line("Gesamtgröße des Archivs             : ", NumberField(f.archiveBytes),
             " Bytes = " + Number("%lld", static_cast<long long>(f.ArchivePercent())) + " %"));
  Write(std::string(62, '-'));
}

bool InformationScreen::Ask() {
  LogLine(screen_, Cp437("Soll der Status geändert werden (j) --> "), kLogContinue);
  screen_.SetCursor(screen_.Log().row, screen_.Log().column);
  screen_.ShowCursor();
  const uint8_t answer = key::Char(screen_.ReadKeyIntoLast());
  screen_.HideCursor();
  const bool yes = answer == 'j' || answer == 'J';
  Write(std::string(1, yes ? static_cast<char>(answer) : 'n'));
  return yes;
}

void InformationScreen::Flip(int byteIndex, uint8_t mask, std::string (*status)(bool)) {
  // Called alone, the function takes the database's change lock for the flip.
  std::optional<DatabaseChange> own;
  DatabaseChange* change = change_;
  JournalHolder holder;
  if (change == nullptr && own.emplace(dos_, database_).Lock({}, holder) == DatabaseChange::LockResult::kTaken)
    change = &*own;
  DatabaseHeader header;
  if (change == nullptr || !ToggleHeaderBits(dos_, *change, byteIndex, mask, header).ok()) {
    Write(Cp437("FEHLER: Der Status konnte nicht geändert werden!"));
    return;
  }
  const uint8_t byte = byteIndex == 0 ? header.byte0 : header.byte1;
  Write("NEUER STATUS: " + status((byte & mask) != 0));
}

}  // namespace

bool DatabaseFigures::OldFormat() const { return (byte0 & kCurrentFormatBit) == 0; }

int DatabaseFigures::LongestWord() const {
  const int length = byte0 & kMaxWordLengthMask;
  return OldFormat() ? length - kOldRecordExtra : length;
}

uint64_t DatabaseFigures::Words() const {
  return GuardedQuotient(wordRecordBytes, OldFormat() ? (byte0 & kMaxWordLengthMask) : kWordRecordSize);
}

uint64_t DatabaseFigures::References() const {
  return GuardedQuotient(referenceBytes, OldFormat() ? kOldReferenceSize : kReferenceSize);
}

uint64_t DatabaseFigures::CompressionPercent() const { return GuardedQuotient(textStoreBytes * 100, sourceBytes); }

uint64_t DatabaseFigures::ArchivePercent() const { return GuardedQuotient(archiveBytes * 100, sourceBytes); }

DatabaseFigures ReadDatabaseFigures(Dos& dos, const std::string& database) {
  DatabaseFigures figures;
  const int prefix = dos.Open(DatabaseFileName(database, DbFile::kPrefixTable), kOpenRead);
  if (prefix >= 0) {
    uint8_t bytes[2];
    if (dos.Read(prefix, bytes, sizeof bytes) == static_cast<int32_t>(sizeof bytes)) {
      figures.byte0 = bytes[0];
      figures.byte1 = bytes[1];
    }
    dos.Close(prefix);
  }

  const int catalog = dos.Open(DatabaseFileName(database, DbFile::kCatalog), kOpenRead);
  if (catalog >= 0) {
    figures.documents = static_cast<uint32_t>(std::max(CountDocuments(dos, catalog), 0));
    CatalogReader reader(dos, catalog);
    CatalogRecord record;
    while (reader.Next(record)) {
      // A damaged record may name any kind; only the known ones are counted.
      const int kind = DocumentKind(record.typeWord);
      if (kind == kKindDbase) ++figures.perKind[kKindDbase2];
      else if (kind >= kKindAscii && kind <= kKindWord) ++figures.perKind[static_cast<size_t>(kind)];
      figures.sourceBytes += record.fileSize;
    }
    dos.Close(catalog);
  }

  for (const DbFile file : kSizedFiles) {
    const uint64_t size = SizeOf(dos, database, file);
    figures.archiveBytes += size;
    if (file == DbFile::kTextStore) figures.textStoreBytes = size;
    if (file == DbFile::kWordRecords) figures.wordRecordBytes = size;
    if (file == DbFile::kReferences) figures.referenceBytes = size;
  }
  return figures;
}

void ShowDatabaseInformation(Screen& screen, System& system, const std::string& database, DatabaseChange* change) {
  InformationScreen(screen, system.dos, database, change).Run();
}

}  // namespace bvx

#include "query/query_index.h"

#include "archive/database_header.h"
#include "platform/cp437.h"

namespace bvx {
namespace {

std::string LoadPrefixTable(Dos& dos, const WorkMemory& work, QueryIndex& index) {
  QueryDatabase& db = index.database;
  const int64_t m = db.Size(DbFile::kPrefixTable);
  const std::string damaged = "FEHLER: Datei " + db.FileName(DbFile::kPrefixTable) + platform::Cp437(" ist beschädigt!");
  index.areas = ComputeWorkAreas(work, static_cast<int32_t>(m));
  if (index.areas.hits == nullptr || index.areas.limitA < 2 || index.areas.limitB < 7)
    return platform::Cp437("FEHLER: Zu wenig Arbeitsspeicher für die Abfrage!");
  const int handle = db.Handle(DbFile::kPrefixTable);
  uint8_t header[kDatabaseHeaderSize];
  if (m < static_cast<int64_t>(kDatabaseHeaderSize) || dos.Seek(handle, 0, kSeekStart) != 0 ||
      dos.Read(handle, header, kDatabaseHeaderSize) != static_cast<int32_t>(kDatabaseHeaderSize))
    return damaged;
  const DatabaseHeader decoded = DecodeDatabaseHeader(header);
  index.maxWordLength = decoded.MaxWordLength();
  index.nameDisplayMode = decoded.NameDisplayMode();
  index.exportProtected = decoded.ExportProtected();
  index.wordCount = decoded.wordCount;
  // The read count is the file size modulo 65536: at most 65535 bytes of entries.
  const uint32_t wanted = static_cast<uint32_t>(m % 65536);
  const int32_t got = dos.Read(handle, work.base, wanted);
  if (got < 0) return damaged;
  db.Close(DbFile::kPrefixTable);
  index.prefixTable = PrefixTable(work.base, static_cast<uint32_t>(got) / 6 * 6);
  return "";
}

std::string OpenFiles(Dos& dos, const WorkMemory& work, QueryIndex& index) {
  QueryDatabase& db = index.database;
  for (DbFile file : {DbFile::kCatalog, DbFile::kLineIndex, DbFile::kTextStore, DbFile::kPrefixTable})
    if (!db.Open(file)) return "FEHLER: Datei " + db.FileName(file) + " nicht gefunden!";
  if (std::string failure = LoadPrefixTable(dos, work, index); !failure.empty()) return failure;
  for (DbFile file : {DbFile::kWordRecords, DbFile::kReferences, DbFile::kTitleOrder, DbFile::kNameOrder,
                      DbFile::kWordTexts})
    if (!db.Open(file)) return "FEHLER: Datei " + db.FileName(file) + " nicht gefunden!";
  return "";
}

}  // namespace

std::string OpenQueryIndex(Dos& dos, const WorkMemory& work, QueryIndex& index) {
  std::string failure = OpenFiles(dos, work, index);
  if (!failure.empty()) index.database.CloseAll();
  return failure;
}

}  // namespace bvx

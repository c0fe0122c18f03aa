/*
 * Brings a database to the state in which searches can run on it, without using the screen. The
 * files are opened in two groups with the prefix table load between them, which also takes the
 * header figures and sizes the work areas. The trusted lengths are fixed while the snapshot is
 * held, and the damage check runs on the open handles after its release. A step that fails returns
 * its message at once, and the outer function closes whatever is open.
 */
#include "query/query_index.h"

#include "archive/damage_check.h"
#include "archive/database_header.h"
#include "archive/database_open.h"
#include "platform/cp437.h"

namespace bvx {
namespace {

std::string LoadPrefixTable(Dos& dos, const WorkMemory& work, QueryIndex& index) {
  QueryDatabase& db = index.database;
  const int64_t m = db.Size(DbFile::kPrefixTable);
  const std::string damaged = "FEHLER: Datei " + db.FileName(DbFile::kPrefixTable) + platform::Cp437(" ist beschädigt!");
  // The areas are laid out from the file size alone, so too little memory is refused before the
  // table is loaded into it.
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
  // Continues right behind the header just read, so no seek may come between. The request can
  // exceed what is left of the file; the count returned, not the one asked for, sets the table
  // size.
  const int32_t got = dos.Read(handle, work.base, wanted);
  if (got < 0) return damaged;
  // Only whole entries of 6 bytes count: 100 bytes read give 96, or 16 entries.
  index.prefixTable = PrefixTable(work.base, static_cast<uint32_t>(got) / 6 * 6);
  return "";
}

std::string OpenFiles(Dos& dos, const WorkMemory& work, QueryIndex& index) {
  QueryDatabase& db = index.database;
  // What an interrupted change left is settled first; while the files are
  // opened no change puts new ones in place, and what a change running
  // beside the query has appended so far is not looked at.
  ReadSnapshot snapshot(dos, db.BasePath());
  for (DbFile file : {DbFile::kCatalog, DbFile::kLineIndex, DbFile::kTextStore, DbFile::kPrefixTable})
    if (!db.Open(file)) return "FEHLER: Datei " + db.FileName(file) + " nicht gefunden!";
  if (std::string failure = LoadPrefixTable(dos, work, index); !failure.empty()) return failure;
  for (DbFile file : {DbFile::kWordRecords, DbFile::kReferences, DbFile::kTitleOrder, DbFile::kNameOrder,
                      DbFile::kWordTexts})
    if (!db.Open(file)) return "FEHLER: Datei " + db.FileName(file) + " nicht gefunden!";
  OpenDatabaseFiles files;
  for (const DbFile file : kRenameOrder) {
    if (db.Handle(file) < 0) continue;
    db.TrustOnly(file, snapshot.Trusted(file, static_cast<uint32_t>(db.Size(file))));
    files.handle[static_cast<size_t>(file)] = db.Handle(file);
    files.length[static_cast<size_t>(file)] = static_cast<uint32_t>(db.Size(file));
  }
  snapshot.Release();
  const DamageFinding damage = FindDamage(dos, files);
  if (damage.damaged) return DamageMessage(db.BasePath(), damage.file);
  db.Close(DbFile::kPrefixTable);
  return "";
}

}  // namespace

std::string OpenQueryIndex(Dos& dos, const WorkMemory& work, QueryIndex& index) {
  std::string failure = OpenFiles(dos, work, index);
  // The one place that cleans up, whichever step failed.
  if (!failure.empty()) index.database.CloseAll();
  return failure;
}

}  // namespace bvx

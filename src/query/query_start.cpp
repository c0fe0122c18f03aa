#include "query/query_start.h"

#include <cctype>

#include "archive/damage_check.h"
#include "archive/database_header.h"
#include "archive/database_open.h"
#include "platform/cp437.h"

namespace bvx {
namespace {

// Shows a failure of the start in rows 20 and 21 and waits for a key.
void ShowStartFailure(Screen& screen, const std::string& text) {
  const uint8_t alert = screen.Colours().alert;
  screen.PutText(20, 2, text, alert);
  screen.PutText(21, 2, platform::Cp437("Taste drücken ..."), alert);
  screen.ReadKey();
}

// The start's steps say why they failed in `failure`, which is shown
// once no lock is held any more.
bool OpenOrFail(QueryState& state, DbFile file, std::string& failure) {
  if (state.database.Open(file)) return true;
  failure = "FEHLER: Datei " + state.database.FileName(file) + " nicht gefunden!";
  return false;
}

bool Fail(std::string& failure, const std::string& text) {
  failure = text;
  return false;
}

bool Refuse(QueryState& state, const std::string& text) {
  ShowStartFailure(state.screen, text);
  state.database.CloseAll();
  return false;
}

bool LoadPrefixTable(QueryState& state, std::string& failure) {
  QueryDatabase& db = state.database;
  Dos& dos = state.system.dos;
  const WorkMemory& work = state.system.work;
  const int64_t m = db.Size(DbFile::kPrefixTable);
  const std::string damaged = "FEHLER: Datei " + db.FileName(DbFile::kPrefixTable) + platform::Cp437(" ist beschädigt!");
  state.areas = ComputeWorkAreas(work, static_cast<int32_t>(m));
  if (state.areas.hits == nullptr || state.areas.limitA < 2 || state.areas.limitB < 7)
    return Fail(failure, platform::Cp437("FEHLER: Zu wenig Arbeitsspeicher für die Abfrage!"));
  const int handle = db.Handle(DbFile::kPrefixTable);
  uint8_t header[kDatabaseHeaderSize];
  if (m < static_cast<int64_t>(kDatabaseHeaderSize) || dos.Seek(handle, 0, kSeekStart) != 0 ||
      dos.Read(handle, header, kDatabaseHeaderSize) != static_cast<int32_t>(kDatabaseHeaderSize))
    return Fail(failure, damaged);
  const DatabaseHeader decoded = DecodeDatabaseHeader(header);
  state.maxWordLength = decoded.MaxWordLength();
  state.nameDisplayMode = decoded.NameDisplayMode();
  state.exportProtected = decoded.ExportProtected();
  state.wordCount = decoded.wordCount;
  // The read count is the file size modulo 65536: at most 65535 bytes of entries.
  const uint32_t wanted = static_cast<uint32_t>(m % 65536);
  const int32_t got = dos.Read(handle, work.base, wanted);
  if (got < 0) return Fail(failure, damaged);
  state.prefixTable = PrefixTable(work.base, static_cast<uint32_t>(got) / 6 * 6);
  return true;
}

// Opens and checks the files while no change may put new ones in place;
// false with the reason in `failure`.
bool OpenChecked(QueryState& state, std::string& failure) {
  QueryDatabase& db = state.database;
  // What an interrupted change left is settled first; while the files are
  // opened no change puts new ones in place, and what a change running
  // beside the query has appended so far is not looked at.
  ReadSnapshot snapshot(state.system.dos, db.BasePath());
  for (DbFile file : {DbFile::kCatalog, DbFile::kLineIndex, DbFile::kTextStore, DbFile::kPrefixTable})
    if (!OpenOrFail(state, file, failure)) return false;
  if (!LoadPrefixTable(state, failure)) return false;
  for (DbFile file : {DbFile::kWordRecords, DbFile::kReferences, DbFile::kTitleOrder, DbFile::kNameOrder,
                      DbFile::kWordTexts})
    if (!OpenOrFail(state, file, failure)) return false;
  OpenDatabaseFiles files;
  for (const DbFile file : kRenameOrder) {
    if (db.Handle(file) < 0) continue;
    db.TrustOnly(file, snapshot.Trusted(file, static_cast<uint32_t>(db.Size(file))));
    files.handle[static_cast<size_t>(file)] = db.Handle(file);
    files.length[static_cast<size_t>(file)] = static_cast<uint32_t>(db.Size(file));
  }
  snapshot.Release();
  const DamageFinding damage = FindDamage(state.system.dos, files);
  if (damage.damaged) return Fail(failure, DamageMessage(db.BasePath(), damage.file));
  db.Close(DbFile::kPrefixTable);
  return true;
}

}  // namespace

std::string DisplayNameOf(const std::string& path) {
  const size_t cut = path.find_last_of(":\\/");
  std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

bool OpenQueryDatabase(QueryState& state) {
  std::string failure;
  return OpenChecked(state, failure) || Refuse(state, failure);
}

}  // namespace bvx

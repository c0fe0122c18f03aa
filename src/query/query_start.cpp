#include "query/query_start.h"

#include <cctype>

#include "archive/database_header.h"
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

bool OpenOrReport(QueryState& state, DbFile file) {
  if (state.database.Open(file)) return true;
  ShowStartFailure(state.screen,
                   "FEHLER: Datei " + state.database.FileName(file) + " nicht gefunden!");
  state.database.CloseAll();
  return false;
}

bool Refuse(QueryState& state, const std::string& text) {
  ShowStartFailure(state.screen, text);
  state.database.CloseAll();
  return false;
}

bool LoadPrefixTable(QueryState& state) {
  QueryDatabase& db = state.database;
  Dos& dos = state.system.dos;
  const WorkMemory& work = state.system.work;
  const int64_t m = db.Size(DbFile::kPrefixTable);
  const std::string damaged = "FEHLER: Datei " + db.FileName(DbFile::kPrefixTable) + platform::Cp437(" ist beschädigt!");
  state.areas = ComputeWorkAreas(work, static_cast<int32_t>(m));
  if (state.areas.hits == nullptr || state.areas.limitA < 2 || state.areas.limitB < 7)
    return Refuse(state, platform::Cp437("FEHLER: Zu wenig Arbeitsspeicher für die Abfrage!"));
  const int handle = db.Handle(DbFile::kPrefixTable);
  uint8_t header[kDatabaseHeaderSize];
  if (m < static_cast<int64_t>(kDatabaseHeaderSize) || dos.Seek(handle, 0, kSeekStart) != 0 ||
      dos.Read(handle, header, kDatabaseHeaderSize) != static_cast<int32_t>(kDatabaseHeaderSize))
    return Refuse(state, damaged);
  const DatabaseHeader decoded = DecodeDatabaseHeader(header);
  state.maxWordLength = decoded.MaxWordLength();
  state.nameDisplayMode = decoded.NameDisplayMode();
  state.exportProtected = decoded.ExportProtected();
  state.wordCount = decoded.wordCount;
  // The read count is the file size modulo 65536: at most 65535 bytes of entries.
  const uint32_t wanted = static_cast<uint32_t>(m % 65536);
  const int32_t got = dos.Read(handle, work.base, wanted);
  if (got < 0) return Refuse(state, damaged);
  db.Close(DbFile::kPrefixTable);
  state.prefixTable = PrefixTable(work.base, static_cast<uint32_t>(got) / 6 * 6);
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
  for (DbFile file : {DbFile::kCatalog, DbFile::kLineIndex, DbFile::kTextStore, DbFile::kPrefixTable})
    if (!OpenOrReport(state, file)) return false;
  if (!LoadPrefixTable(state)) return false;
  for (DbFile file : {DbFile::kWordRecords, DbFile::kReferences, DbFile::kTitleOrder, DbFile::kNameOrder,
                      DbFile::kWordTexts})
    if (!OpenOrReport(state, file)) return false;
  return true;
}

}  // namespace bvx

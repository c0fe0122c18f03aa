/*
 * Rewrites a database without some of its documents: each new file is built under a staged name,
 * and one commit swaps all of them in. The walk over the documents comes first, because it yields
 * the new catalog and the list of removed numbers. That list drives the word index, which in turn
 * yields the longest kept word for the prefix table, while the order files are sorted from the
 * staged catalog. The steps share the old header and one change object. RemoveDocuments runs the
 * whole sequence, and its first failing step skips the rest and abandons the change.
 */
#include "archive/document_removal.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "archive/damage_check.h"
#include "archive/file_handle.h"
#include "archive/file_stream.h"
#include "archive/prefix_table.h"
#include "archive/source_file.h"
#include "dos/dos.h"
#include "platform/cp437.h"

namespace bvx {
namespace {

// The files a removal writes anew, in the order they are written.
constexpr std::array<DbFile, 9> kRewritten = {
    DbFile::kCatalog,     DbFile::kTextStore, DbFile::kLineIndex,  DbFile::kWordRecords, DbFile::kWordTexts,
    DbFile::kReferences,  DbFile::kPrefixTable, DbFile::kTitleOrder, DbFile::kNameOrder};

// Bytes the nine files of `base` take now (a missing file counts 0), or -1.
int64_t DatabaseBytes(Dos& dos, std::string_view base) {
  int64_t total = 0;
  for (const DbFile file : kRewritten) {
    FileHandle handle(dos);
    if (!handle.Open(DatabaseFileName(base, file), kOpenRead).ok()) continue;
    const int64_t size = FileSizeOf(dos, handle.Get());
    // One size that cannot be told makes the whole sum unknown, and Start() then skips its room
    // check.
    if (size < 0) return -1;
    total += size;
  }
  return total;
}

}  // namespace

DocumentRemoval::DocumentRemoval(Dos& dos, WorkMemory memory, DatabaseChange& change)
    : dos_(dos), memory_(memory), change_(change), base_(change.Base()), documents_(dos, base_) {}

Status DocumentRemoval::Start() {
  if (const Status s = ReadDatabaseHeader(dos_, base_, header_); !s.ok()) {
    // The header stands in the prefix table file, so damage found in it is reported under that
    // file.
    damagedFile_ = DbFile::kPrefixTable;
    return s;
  }
  if (const Status s = documents_.Open(); !s.ok()) {
    damagedFile_ = documents_.damagedFile();
    return s;
  }
  roomNeeded_ = DatabaseBytes(dos_, base_);
  const int64_t free = dos_.FreeSpace(base_);
  // Old and new files lie side by side until the commit, so the present size must be free once
  // more: files of 300000 bytes with 250000 free give NoRoom. A negative value on either side
  // means unknown and lets the removal go on.
  if (roomNeeded_ >= 0 && free >= 0 && free < roomNeeded_) return Status::NoRoom();

  std::array<TargetFile, kRewritten.size()> targets;
  for (size_t i = 0; i < kRewritten.size(); ++i) targets[i] = {kRewritten[i], TargetAction::kReplace};
  // Begun only after all checks, so a refusal above leaves no change open.
  if (const Status s = change_.Begin({}, targets); !s.ok()) return s;
  return documents_.Create({change_.StagedName(DbFile::kCatalog), change_.StagedName(DbFile::kTextStore),
                            change_.StagedName(DbFile::kLineIndex)});
}

Status DocumentRemoval::Save(const CatalogRecord& record, std::string_view target) {
  return WriteSourceFile(dos_, documents_.TextHandle(), documents_.IndexHandle(), record, target, true);
}

Status DocumentRemoval::DeleteDatabase() {
  // The walk has already staged new files. That change must go before a second one, made of
  // deletions alone, can begin; if it cannot be given up, nothing is deleted.
  if (const Status s = change_.Abandon(); !s.ok()) return s;
  std::array<TargetFile, kRenameOrder.size()> targets;
  for (size_t i = 0; i < kRenameOrder.size(); ++i) targets[i] = {kRenameOrder[i], TargetAction::kDelete};
  if (const Status s = change_.Begin({}, targets); !s.ok()) return s;
  return change_.Commit();
}

Status DocumentRemoval::CompactWordIndex(const ProgressFn& show, WordCompaction& result) {
  // Needs the finished walk, since Removed() must be complete. DocumentCount() is the count before
  // the removal, which matches the numbers in the old reference lists. The bvx:: is needed because
  // the member of the same name hides the free function.
  const Status s = bvx::CompactWordIndex(
      dos_, base_,
      {change_.StagedName(DbFile::kWordRecords), change_.StagedName(DbFile::kWordTexts),
       change_.StagedName(DbFile::kReferences)},
      Removed(), DocumentCount(), header_.wordCount, show, result);
  if (s.code() == StatusCode::kDamaged) damagedFile_ = result.damagedFile;
  maxWordLength_ = result.maxWordLength;
  return s;
}

Status DocumentRemoval::BuildPrefixTable(const ProgressFn& show) {
  DatabaseHeader written;
  const PrefixTableFiles files{change_.StagedName(DbFile::kWordRecords), change_.StagedName(DbFile::kWordTexts),
                               change_.StagedName(DbFile::kPrefixTable)};
  // maxWordLength_ is 0 until CompactWordIndex() has run, so this step must follow it. byte1 is
  // carried over from the old header.
  return bvx::BuildPrefixTable(dos_, files, maxWordLength_, header_.byte1, show, written);
}

Status DocumentRemoval::BuildOrderFile(OrderKind kind, const ProgressFn& show) {
  const DbFile target = kind == OrderKind::kTitle ? DbFile::kTitleOrder : DbFile::kNameOrder;
  return bvx::BuildOrderFile(dos_, memory_, change_.StagedName(DbFile::kCatalog), change_.StagedName(target), kind,
                             show);
}

Status DocumentRemoval::Commit() { return change_.Commit(); }

void DocumentRemoval::Abandon() { change_.Abandon(); }

Status RemoveDocuments(Dos& dos, WorkMemory memory, DatabaseChange& change, std::span<const uint16_t> removed,
                       RemovalSummary& summary, DbFile* damaged) {
  summary = RemovalSummary{};
  // The summary keeps its zeros here, documentsLeft included, because the database is not even
  // opened.
  if (removed.empty()) return Status::Ok();
  DocumentRemoval removal(dos, memory, change);
  Status s = removal.Start();
  CatalogRecord record;
  for (uint32_t i = 0; s.ok() && i < removal.DocumentCount(); ++i) {
    s = removal.Next(record);
    if (!s.ok()) break;
    // The search needs `removed` in ascending order. Numbers are positions in the old catalog and
    // do not shift as documents drop out: {1, 3} of four documents keeps 0 and 2. A number past
    // the end matches nothing.
    if (std::binary_search(removed.begin(), removed.end(), static_cast<uint16_t>(i)))
      removal.Drop();
    else
      s = removal.Keep();
  }
  if (s.ok()) s = removal.FinishDocuments();
  summary.documentsLeft = removal.Kept();
  if (s.ok() && removal.Kept() == 0) {
    // Set before the deletion is tried, so it counts only together with an Ok result.
    summary.databaseDeleted = true;
    return removal.DeleteDatabase();
  }
  if (s.ok()) s = removal.CompactWordIndex({}, summary.words);
  if (s.ok()) s = removal.BuildPrefixTable({});
  if (s.ok()) s = removal.BuildOrderFile(OrderKind::kTitle, {});
  if (s.ok()) s = removal.BuildOrderFile(OrderKind::kName, {});
  if (s.ok()) return removal.Commit();
  // damagedFile() starts out as the catalog, so the value means something only with a Damaged
  // status.
  if (damaged != nullptr) *damaged = removal.damagedFile();
  summary.roomNeeded = removal.roomNeeded();
  removal.Abandon();
  return s;
}

std::string RemovalFailureText(const Status& status, std::string_view database, DbFile damaged, int64_t needed) {
  using platform::Cp437;
  switch (status.code()) {
    case StatusCode::kDamaged: return DamageMessage(database, damaged);
    case StatusCode::kNoRoom: {
      const std::string format = Cp437("Zu wenig Platz auf dem Laufwerk der Textdatenbank (%lld Bytes nötig)!");
      // The words take 65 bytes in code page 437 and the number at most 20, so the line and its
      // closing zero fit in 96.
      char text[96];
      std::snprintf(text, sizeof text, format.c_str(), static_cast<long long>(needed));
      return text;
    }
    case StatusCode::kOpenFailed: return Cp437("Dateien der Textdatenbank nicht zu öffnen oder anzulegen!");
    case StatusCode::kReadFailed: return Cp437("Lesefehler in der Textdatenbank!");
    case StatusCode::kNoMemory: return Cp437("Der Arbeitsspeicher reicht für die Sortierung nicht!");
    default: return Cp437("Schreibfehler, oder der Plattenplatz reicht nicht!");
  }
}

}  // namespace bvx

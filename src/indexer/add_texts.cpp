#include "indexer/add_texts.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "archive/catalog.h"
#include "archive/catalog_record.h"
#include "archive/database_header.h"
#include "archive/file_set.h"
#include "archive/file_stream.h"
#include "archive/order_builder.h"
#include "archive/prefix_table.h"
#include "archive/text_store.h"
#include "indexer/add_texts_title.h"
#include "indexer/add_texts_view.h"
#include "indexer/bucket_files.h"
#include "indexer/run_words.h"
#include "indexer/source_reader.h"
#include "indexer/file_handle.h"
#include "indexer/index_log.h"
#include "indexer/index_run.h"
#include "indexer/kind_detection.h"
#include "indexer/pending_index.h"
#include "indexer/plain_text.h"
#include "indexer/word_extractor.h"
#include "indexer/work_files.h"
#include "platform/cp437.h"
#include "platform/run_lock.h"
#include "platform/signals.h"

namespace bvx {
namespace {

constexpr int kNameWidth = 15;
constexpr size_t kTailChunk = 2048;

std::string Padded(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// Program texts of the run (code page 437).
struct Texts {
  std::string title = platform::Cp437("Texte zu Datenbank hinzufügen");
  std::string limit = platform::Cp437("Maximal 32000 Dokumente zulässig!");
  std::string duplicate = platform::Cp437("Schon im Archiv, doppelt speichern (j) --> ");
  std::string duplicateBlank = std::string(38, ' ');
  std::string duplicateRefused = "*** DOPPELT ***                           ";
  std::string writeError = platform::Cp437("Schreibfehler, oder der Plattenplatz reicht nicht!");
  std::string added = platform::Cp437("Texte wurden hinzugefügt. Taste drücken ...");
  std::string notAdded = platform::Cp437("Texte wurden NICHT hinzugefügt. Taste drücken ...");
  std::string words = platform::Cp437("Wörter");
  std::string titleOrder = "Sortierung der Dokumentbezeichnungen ...      %";
  std::string nameOrder = "Sortierung der Dateinamen ...      %";
  std::string prefixTable = "Erstellen Hauptindex ...      %";
  std::string cannotOpen = platform::Cp437("*** Datei nicht zu öffnen ***");
  std::string tooLarge = platform::Cp437("*** Datei zu groß ***");
  std::string busy = platform::Cp437("In diesem Verzeichnis läuft schon ein Hinzufügen von Texten!");
  std::string workBusy = platform::Cp437("Im Arbeitsverzeichnis (BVX_TEMP) läuft schon ein Hinzufügen von Texten!");
  std::string noDatabase = platform::Cp437("Datenbankdateien können nicht geöffnet werden!");
  std::string listUnreadable = platform::Cp437("*** Liste der gewählten Dateien nicht lesbar ***");
};

std::string Counter(const Texts& texts, uint32_t lines, int64_t words) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, " %u Zeilen, %lld ", lines, static_cast<long long>(words));
  return buffer + texts.words;
}

// dBase records run-length packed. Six-bit packing ends a line at a CR LF,
// so a record with CR LF inside would lose its bytes after it; a fill CR LF
// after a record is harmless, since export cuts records by field lengths.
constexpr uint16_t kTypeDbaseRunPacked = kPackedFlag | kKindDbase;

// True when CR LF stands inside the line with bytes after it.
bool HasInnerLineEnd(std::span<const uint8_t> line) {
  for (size_t i = 0; i + 2 < line.size(); ++i)
    if (line[i] == 0x0D && line[i + 1] == 0x0A) return true;
  return false;
}

// What a document of the catalog is compared by in the duplicate test.
struct KnownDocument {
  std::string fileName;
  uint32_t dateTime = 0;
  uint32_t size = 0;
};

// Everything needed to put the database back as it was before the run,
// from the normal error path and from the termination hook alike.
struct RunUndo {
  Dos* dos = nullptr;
  std::string base;
  bool newDatabase = false;
  bool documentFilesChanged = false;  // catalog, text store or line index may have grown
  uint32_t catalogSize = 0, textSize = 0, indexSize = 0;
  PendingIndex* pending = nullptr;   // the index steps' undo, once they ran
  std::array<bool, 2> orderSaved = {false, false};  // $DS, $DN copied aside
  bool orderStarted = false;
  platform::RunLock* lock = nullptr;      // released when a signal ends the program
  platform::RunLock* workLock = nullptr;  // likewise
};

constexpr std::array<DbFile, 2> kOrderFiles = {DbFile::kTitleOrder, DbFile::kNameOrder};

std::string AsideName(const std::string& base, DbFile file) {
  return base + ".~" + std::string(Extension(file).substr(1));
}

bool CutFile(Dos& dos, const std::string& path, uint32_t size) {
  const int handle = dos.Open(path, kOpenReadWrite);
  if (handle < 0) return false;
  const bool ok = dos.Seek(handle, static_cast<int32_t>(size), kSeekStart) == static_cast<int32_t>(size) &&
                  dos.Write(handle, nullptr, 0) == 0;
  return dos.Close(handle) == 0 && ok;
}

void DeleteRunWorkFiles(Dos& dos) {
  for (int bucket = 1; bucket <= kBucketCount; ++bucket) dos.Delete(BucketFileName(bucket));
  for (int run = 1; run <= kMaxRunFiles + 1; ++run) dos.Delete(RunFileName(run));
  dos.Delete(kSortedWordsFile);
  dos.Delete(kCondensedWordsFile);
  for (std::string_view name : {kPartialRecords, kPartialTexts, kPartialReferences, kMergedRecords, kMergedTexts,
                                kMergedReferences})
    dos.Delete(dos.WorkPath(name));
  dos.Delete(dos.WorkPath(kOrderWorkFile));
  dos.Delete(kAddTextsSelectionFile);
}

// Puts the database back; the work files of the run are deleted.
void UndoRun(RunUndo& undo) {
  Dos& dos = *undo.dos;
  DeleteRunWorkFiles(dos);
  if (undo.pending != nullptr) undo.pending->Rollback();
  if (undo.newDatabase) {
    DeleteFileSet(dos, undo.base);
  } else {
    if (undo.documentFilesChanged) {
      CutFile(dos, DatabaseFileName(undo.base, DbFile::kCatalog), undo.catalogSize);
      CutFile(dos, DatabaseFileName(undo.base, DbFile::kTextStore), undo.textSize);
      CutFile(dos, DatabaseFileName(undo.base, DbFile::kLineIndex), undo.indexSize);
    }
    for (size_t i = 0; i < kOrderFiles.size(); ++i) {
      if (!undo.orderSaved[i]) continue;
      const std::string target = DatabaseFileName(undo.base, kOrderFiles[i]);
      const std::string aside = AsideName(undo.base, kOrderFiles[i]);
      if (undo.orderStarted) {
        dos.Delete(target);
        dos.Rename(aside, target);
      } else {
        dos.Delete(aside);
      }
    }
  }
  undo.pending = nullptr;
  undo.orderSaved = {false, false};
  undo.documentFilesChanged = false;
}

// Termination signals are held back while the run works and handled only
// where the database can be put back whole: between documents, between the
// steps, and while the duplicate question waits for a key.
class SignalPoints {
 public:
  explicit SignalPoints(RunUndo& undo) {
    // Also without a terminal (a key script): a run must never be cut off
    // half-done.
    platform::InstallTerminationHandlers();
    platform::SetTerminationHook([&undo] {
      UndoRun(undo);
      if (undo.lock != nullptr) undo.lock->Release();
      if (undo.workLock != nullptr) undo.workLock->Release();
    });
    defer_.emplace();
  }
  ~SignalPoints() {
    defer_.reset();
    platform::SetTerminationHook({});
  }
  // Ends the program through the hook when a signal waits.
  void Check() {
    if (!platform::TerminationRequested()) return;
    defer_.reset();
    platform::HandlePendingTermination();
    defer_.emplace();
  }
  void AllowWhileWaiting() { defer_.reset(); }
  void HoldAgain() { defer_.emplace(); }
  // The run is over: later signals end the program without undoing.
  void Done() {
    platform::SetTerminationHook({});
    defer_.reset();
  }

 private:
  std::optional<platform::DeferTermination> defer_;
};

class AddTextsRun {
 public:
  AddTextsRun(System& system, AddTextsView& view, const AddTextsRequest& request)
      : system_(system), view_(view), dos_(system.dos), request_(request), base_(request.database) {}

  AddTextsResult Run();

 private:
  bool Start();
  void ReadDocuments(FileReader& list);
  // One listed file; false ends the list.
  bool AddDocument(const std::string& path);
  bool AskDuplicate();
  void FinishList();
  void IndexSteps();
  bool BuildOrderFiles();
  bool WriteEmptyIndex();
  void Log(std::string_view text, LogMode mode = LogMode::kContinue) { view_.Text(text, mode); }
  // A message of its own: on a new line when the current one has text.
  void LogMessage(std::string_view text) {
    if (!view_.AtLineStart()) Log("", LogMode::kEndLine);
    Log(text, LogMode::kEndLine);
  }

  System& system_;
  AddTextsView& view_;
  Dos& dos_;
  const AddTextsRequest& request_;
  std::string base_;
  Texts texts_;
  AddTextsResult result_;
  RunUndo undo_;
  std::optional<SignalPoints> signals_;

  DatabaseHeader header_{0, 0, 0};
  FileHandle catalog_{dos_};
  FileHandle textStore_{dos_};
  FileHandle lineIndex_{dos_};
  std::optional<DocumentWriter> writer_;
  std::optional<RunWords> words_;
  std::vector<KnownDocument> known_;
  uint32_t documents_ = 0;
  std::vector<uint8_t> firstLine_;
};

AddTextsResult AddTextsRun::Run() {
  view_.ShowRunScreen(texts_.title, FileNameOfPath(base_));

  // The partial and merged index files in WorkDir have fixed names too: a
  // run in another directory with the same WorkDir must not share them.
  platform::RunLock lock;
  platform::RunLock workLock;
  const std::string workLockName = dos_.WorkPath(kAddTextsLockFile);
  const std::string* busy = nullptr;
  if (lock.Take(dos_.Host(), kAddTextsLockFile) == platform::RunLock::Result::kBusy)
    busy = &texts_.busy;
  else if (!lock.Holds(dos_.Host(), workLockName) &&
           workLock.Take(dos_.Host(), workLockName) == platform::RunLock::Result::kBusy)
    busy = &texts_.workBusy;
  if (busy != nullptr) {
    Log(*busy, LogMode::kEndLine);
    view_.ErrorTone();
    result_.refused = true;
    view_.Finish(texts_.notAdded);
    return result_;
  }

  undo_.dos = &dos_;
  undo_.base = base_;
  undo_.newDatabase = request_.newDatabase;
  undo_.lock = &lock;
  undo_.workLock = &workLock;
  signals_.emplace(undo_);

  if (Start()) {
    FileHandle list(dos_);
    // A list that cannot be read to its end must not pass for a shorter
    // one: the files read so far are added, and the log says the rest is not.
    if (list.Open(kAddTextsSelectionFile, kOpenRead)) {
      FileReader reader(dos_, list.Get(), 0, 4096);
      ReadDocuments(reader);
      if (!reader.status().ok()) LogMessage(texts_.listUnreadable);
    } else {
      LogMessage(texts_.listUnreadable);
    }
    list.Close();
    dos_.Delete(kAddTextsSelectionFile);
    FinishList();
  } else {
    dos_.Delete(kAddTextsSelectionFile);
    if (result_.error != kRunOk) LogMessage(texts_.writeError);
    UndoRun(undo_);
  }
  signals_->Done();
  lock.Release();
  workLock.Release();

  result_.added = result_.error == kRunOk && result_.documentsAdded > 0;
  if (!result_.added) result_.documentsAdded = 0;
  view_.Finish(result_.added ? texts_.added : texts_.notAdded);
  return result_;
}

bool AddTextsRun::Start() {
  const std::string catalogPath = DatabaseFileName(base_, DbFile::kCatalog);
  const std::string textPath = DatabaseFileName(base_, DbFile::kTextStore);
  const std::string indexPath = DatabaseFileName(base_, DbFile::kLineIndex);
  if (request_.newDatabase) {
    if (!CreateDocumentFiles(dos_, base_).ok()) {
      result_.error = kRunWriteError;
      return false;
    }
  } else {
    DatabaseHeader header;
    if (ReadDatabaseHeader(dos_, base_, header).ok()) header_ = header;
  }
  if (!catalog_.Open(catalogPath, kOpenReadWrite) || !textStore_.Open(textPath, kOpenReadWrite) ||
      !lineIndex_.Open(indexPath, kOpenReadWrite)) {
    Log(texts_.noDatabase, LogMode::kEndLine);
    result_.error = kRunWriteError;
    return false;
  }
  const int64_t catalogSize = FileSizeOf(dos_, catalog_.Get());
  const int64_t textSize = FileSizeOf(dos_, textStore_.Get());
  const int64_t indexSize = FileSizeOf(dos_, lineIndex_.Get());
  if (catalogSize < 0 || textSize < 0 || indexSize < 0) {
    result_.error = kRunWriteError;
    return false;
  }
  undo_.catalogSize = static_cast<uint32_t>(catalogSize);
  undo_.textSize = static_cast<uint32_t>(textSize);
  undo_.indexSize = static_cast<uint32_t>(indexSize);
  documents_ = static_cast<uint32_t>(catalogSize / kCatalogRecordSize);

  // Only the documents from before the run take part in the duplicate test.
  if (!request_.newDatabase) {
    CatalogReader reader(dos_, catalog_.Get());
    CatalogRecord record;
    while (reader.Next(record)) known_.push_back({record.fileName, record.DateTime(), record.fileSize});
    if (!reader.status().ok()) {
      Log(texts_.noDatabase, LogMode::kEndLine);
      result_.error = kRunWriteError;
      return false;
    }
  }

  writer_.emplace(dos_, textStore_.Get(), lineIndex_.Get(), undo_.textSize, undo_.indexSize);
  words_.emplace(dos_, system_.work);
  if (!words_->Create()) {
    result_.error = kRunWriteError;
    return false;
  }
  return true;
}

void AddTextsRun::ReadDocuments(FileReader& list) {
  std::string path;
  while (result_.error == kRunOk) {
    signals_->Check();
    uint8_t length = 0;
    if (list.Read(&length, 1) != 1 || length == 0) return;
    path.resize(length);
    if (list.Read(path.data(), length) != length) return;
    if (documents_ >= kMaxDocuments) {
      Log(texts_.limit, LogMode::kEndLine);
      return;
    }
    if (!AddDocument(path)) return;
    view_.Refresh();
  }
}

bool AddTextsRun::AskDuplicate() {
  signals_->AllowWhileWaiting();
  const uint8_t answer = view_.Ask(texts_.duplicate);
  signals_->HoldAgain();
  if (answer == 'j' || answer == 'J') {
    Log(texts_.duplicateBlank, LogMode::kOverwrite);
    return true;
  }
  Log(texts_.duplicateRefused, LogMode::kEndLine);
  return false;
}

bool AddTextsRun::AddDocument(const std::string& path) {
  const std::string fileName = FileNameOfPath(path);
  FileHandle file(dos_);
  if (!file.Open(path, kOpenRead)) {
    Log(Padded(fileName, kNameWidth));
    Log(texts_.cannotOpen, LogMode::kEndLine);
    return true;
  }
  Log(Padded(fileName, kNameWidth));

  CatalogRecord record;
  record.fileName = fileName;
  const int32_t stamp = dos_.GetFileTime(file.Get());
  if (stamp != -1) {
    record.fileTime = static_cast<uint16_t>(stamp & 0xFFFF);
    record.fileDate = static_cast<uint16_t>(static_cast<uint32_t>(stamp) >> 16);
  }
  const int32_t size = dos_.Seek(file.Get(), 0, kSeekEnd);
  record.fileSize = size < 0 ? 0 : static_cast<uint32_t>(size);
  dos_.Seek(file.Get(), 0, kSeekStart);

  for (const KnownDocument& known : known_) {
    if (known.fileName == record.fileName && known.dateTime == record.DateTime() && known.size == record.fileSize) {
      if (!AskDuplicate()) return true;
      break;
    }
  }

  DetectedKind detected;
  if (!DetectKind(dos_, file.Get(), path, detected)) {
    Log(UnreadableText(), LogMode::kEndLine);
    return true;
  }
  Log(KindLogText(detected.kind));

  // A first pass reads the whole document before anything is stored: it
  // finds documents to skip or refuse, a line overflow and read errors, and
  // whether six-bit packing gives every line back exactly. Where it does
  // not (ASCII lines without CR LF, a dBase record with CR LF inside), the
  // document is stored run-length packed, which keeps its bytes.
  uint16_t typeWord = detected.typeWord;
  {
    SourceReader first(dos_, file.Get(), detected.kind);
    const HeaderStatus header = first.ReadHeader();
    if (header != HeaderStatus::kOk) {
      switch (header) {
        case HeaderStatus::kPassword: Log(kPasswordText, LogMode::kEndLine); break;
        case HeaderStatus::kEmpty: Log(kEmptyTableText, LogMode::kEndLine); break;
        case HeaderStatus::kLineTooLong: Log(kLineTooLongText, LogMode::kEndLine); break;
        default: Log(UnreadableText(), LogMode::kEndLine); break;
      }
      return true;
    }
    Log("... ");
    LineStatus status;
    bool exact = true;
    while ((status = first.NextLine()) == LineStatus::kLine) {
      if (detected.kind == kKindAscii && exact) {
        const auto line = first.Line();
        exact = PacksExactly(line.data(), line.size(), typeWord);
      }
      if (detected.kind == kKindDbase && exact) exact = !HasInnerLineEnd(first.Line());
    }
    if (status == LineStatus::kOverflow) {
      Log("", LogMode::kEndLine);
      Log(LineOverflowText(), LogMode::kEndLine);
      result_.error = kRunLineOverflow;
      return false;
    }
    if (detected.kind == kKindWord) {
      uint8_t chunk[kTailChunk];
      while (first.ReadTail(chunk, kTailChunk) > 0) {
      }
    }
    if (first.ReadFailed()) {
      Log(UnreadableText(), LogMode::kEndLine);
      return true;
    }
    if (!exact) typeWord = detected.kind == kKindDbase ? kTypeDbaseRunPacked : kTypeAsciiRunPacked;
  }
  if (dos_.Seek(file.Get(), 0, kSeekStart) != 0) {
    Log(UnreadableText(), LogMode::kEndLine);
    return true;
  }

  SourceReader reader(dos_, file.Get(), detected.kind);
  bool failed = reader.ReadHeader() != HeaderStatus::kOk;
  undo_.documentFilesChanged = true;
  writer_->Begin(typeWord);
  const auto& stored = reader.StoredHeader();
  if (!stored.empty()) writer_->AddHeader(stored.data(), stored.size());
  words_->StartDocument(documents_, detected.kind);

  uint32_t lines = 0;
  LineStatus status = LineStatus::kEnd;
  while (!failed && (status = reader.NextLine()) == LineStatus::kLine) {
    const auto line = reader.Line();
    if (lines == 0) firstLine_.assign(line.begin(), line.end());
    if (writer_->AddLine(line.data(), line.size()) == 0) {
      failed = true;
      break;
    }
    ++lines;
    if (words_->AddLine(line) != kRunOk) {
      failed = true;
      break;
    }
    Log(Counter(texts_, lines, words_->DocumentWords()), LogMode::kOverwrite);
    if ((lines & 1023) == 0) view_.Refresh();
  }
  if (lines == 0) firstLine_.clear();
  if (!failed && words_->EndDocument() != kRunOk) failed = true;
  if (!failed && detected.kind == kKindWord) {
    uint8_t chunk[kTailChunk];
    uint32_t n;
    while ((n = reader.ReadTail(chunk, kTailChunk)) > 0) writer_->AddTail(chunk, n);
  }
  // The file changed between the two passes, or could no longer be read:
  // its words may already be in the buckets, so the run cannot go on.
  if (reader.ReadFailed() || status == LineStatus::kOverflow) failed = true;

  record.title = MakeDocumentTitle(header_.NameDisplayMode(), detected.kind, firstLine_, fileName, record.fileDate,
                                   request_.comment);
  if (!writer_->End(record).ok()) failed = true;

  if (failed) {
    if (writer_->status().code() == ArchiveCode::kTooLarge) LogMessage(texts_.tooLarge);
    result_.error = kRunWriteError;
    return false;
  }
  uint32_t number = 0;
  if (!AppendCatalogRecord(dos_, catalog_.Get(), record, number).ok()) {
    result_.error = kRunWriteError;
    return false;
  }
  ++documents_;
  ++result_.documentsAdded;
  result_.wordsCounted += words_->DocumentWords();
  Log(Counter(texts_, lines, words_->DocumentWords()), LogMode::kEndLine);
  return true;
}

void AddTextsRun::FinishList() {
  if (result_.error == kRunOk && words_->Close() != kRunOk) result_.error = kRunWriteError;
  if (result_.error != kRunOk) {
    if (result_.error == kRunWriteError) LogMessage(texts_.writeError);
    catalog_.Close();
    textStore_.Close();
    lineIndex_.Close();
    words_->Abort();
    UndoRun(undo_);
    return;
  }
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "Gesamtzahl %s: %lld", texts_.words.c_str(),
                static_cast<long long>(result_.wordsCounted));
  Log(buffer, LogMode::kEndLine);
  const RunStatistics& stats = words_->Statistics();
  if (stats.recordsWritten < stats.wordsCounted) {
    std::snprintf(buffer, sizeof buffer, "Verdichtet: %lld", static_cast<long long>(stats.recordsWritten));
    Log(buffer, LogMode::kEndLine);
  }
  const bool closed = catalog_.Close() == 0 && textStore_.Close() == 0 && lineIndex_.Close() == 0;
  if (!closed) {
    result_.error = kRunWriteError;
    LogMessage(texts_.writeError);
    words_->Abort();
    UndoRun(undo_);
    return;
  }
  signals_->Check();
  if (result_.documentsAdded == 0) {
    // Nothing was stored: the database stays as it was; a new one goes.
    words_->Abort();
    UndoRun(undo_);
    return;
  }
  IndexSteps();
}

bool AddTextsRun::WriteEmptyIndex() {
  for (DbFile file : {DbFile::kWordRecords, DbFile::kWordTexts, DbFile::kReferences}) {
    FileHandle handle(dos_);
    if (!handle.Create(DatabaseFileName(base_, file)) || handle.Close() != 0) return false;
  }
  Log(texts_.prefixTable);
  DatabaseHeader written;
  const Status s = BuildPrefixTable(dos_, base_, 0, 0, [this](int v) { view_.Percent(v); }, written);
  Log("", LogMode::kEndLine);
  return s.ok();
}

bool AddTextsRun::BuildOrderFiles() {
  undo_.orderStarted = true;
  for (const bool title : {true, false}) {
    Log(title ? texts_.titleOrder : texts_.nameOrder);
    const Status s = BuildOrderFile(dos_, system_.work, base_, title ? OrderKind::kTitle : OrderKind::kName,
                                    [this](int v) {
                                      view_.Percent(v);
                                    });
    Log("", LogMode::kEndLine);
    Log("", LogMode::kEndLine);
    if (!s.ok()) return false;
  }
  return true;
}

void AddTextsRun::IndexSteps() {
  PendingIndex pending(dos_, base_);
  undo_.pending = &pending;
  int error = kRunOk;

  // The order files are rebuilt last; until the run is complete their old
  // contents are kept aside so a failure can put them back.
  if (!request_.newDatabase) {
    for (size_t i = 0; i < kOrderFiles.size(); ++i) {
      const std::string target = DatabaseFileName(base_, kOrderFiles[i]);
      FileHandle probe(dos_);
      if (!probe.Open(target, kOpenRead)) continue;
      probe.Close();
      if (!CopyFile(dos_, target, AsideName(base_, kOrderFiles[i])).ok()) error = kRunWriteError;
      undo_.orderSaved[i] = true;
    }
  }

  int maxWordLength = header_.MaxWordLength();
  if (error == kRunOk && result_.wordsCounted > 0) {
    IndexRunInput input;
    input.newDatabase = request_.newDatabase;
    input.headerMaxWordLength = header_.MaxWordLength();
    input.headerByte1 = header_.byte1;
    input.anyTableOverflowed = words_->AnyTableOverflowed();
    IndexRunOutcome outcome;
    error = FinishIndexRun(dos_, system_.work, base_, input, view_, outcome, &pending);
    maxWordLength = outcome.maxWordLength;
    if (error != kRunOk) undo_.pending = nullptr;  // already rolled back
  } else if (error == kRunOk) {
    // Documents without a single word still make a complete database: a
    // new one gets an empty word index and its prefix table.
    for (int bucket = 1; bucket <= kBucketCount; ++bucket) dos_.Delete(BucketFileName(bucket));
    if (request_.newDatabase && !WriteEmptyIndex()) error = kRunWriteError;
  }
  signals_->Check();
  if (error == kRunOk && !BuildOrderFiles()) error = kRunWriteError;
  signals_->Check();

  if (error != kRunOk) {
    result_.error = kRunWriteError;
    UndoRun(undo_);
    LogMessage(texts_.writeError);
    return;
  }
  // Complete: nothing of the old state is needed any more.
  signals_->Done();
  undo_.pending = nullptr;
  pending.Commit();
  for (size_t i = 0; i < kOrderFiles.size(); ++i)
    if (undo_.orderSaved[i]) dos_.Delete(AsideName(base_, kOrderFiles[i]));
  undo_.orderSaved = {false, false};
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "Maximale %s: %d", platform::Cp437("Wortlänge").c_str(), maxWordLength);
  Log(buffer, LogMode::kEndLine);
}

}  // namespace

AddTextsResult AddTexts(System& system, AddTextsView& view, const AddTextsRequest& request) {
  AddTextsRun run(system, view, request);
  return run.Run();
}

}  // namespace bvx

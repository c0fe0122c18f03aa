#include "indexer/add_texts.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "archive/catalog.h"
#include "archive/catalog_record.h"
#include "archive/database_change.h"
#include "archive/database_header.h"
#include "archive/file_handle.h"
#include "archive/file_set.h"
#include "archive/file_stream.h"
#include "archive/order_builder.h"
#include "archive/prefix_table.h"
#include "archive/text_store.h"
#include "indexer/add_texts_title.h"
#include "indexer/add_texts_view.h"
#include "indexer/bucket_files.h"
#include "indexer/run_words.h"
#include "indexer/index_log.h"
#include "indexer/index_run.h"
#include "indexer/kind_detection.h"
#include "indexer/long_line.h"
#include "indexer/plain_text.h"
#include "indexer/source_reader.h"
#include "indexer/work_files.h"
#include "platform/cp437.h"
#include "platform/dos_names.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/program_exit.h"
#include "platform/run_lock.h"
#include "platform/signals.h"

namespace bvx {
namespace {

constexpr int kNameWidth = 15;
// Most texts fit it whole, so both passes over them cost one read.
constexpr uint32_t kSourceBuffer = 64 * 1024;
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
  std::string changing = platform::Cp437("Die Textdatenbank wird schon von einem anderen Programm geändert!");
  std::string listUnreadable = platform::Cp437("*** Liste der gewählten Dateien nicht lesbar ***");
};

// " %u Zeilen, %lld Wörter", made after every line of a document, so
// without a format string.
class Counter {
 public:
  std::string_view Text(const Texts& texts, uint32_t lines, int64_t words) {
    char* p = buffer_;
    *p++ = ' ';
    p = std::to_chars(p, std::end(buffer_), lines).ptr;
    p = Append(p, " Zeilen, ");
    p = std::to_chars(p, std::end(buffer_), words).ptr;
    *p++ = ' ';
    p = Append(p, texts.words);
    return {buffer_, static_cast<size_t>(p - buffer_)};
  }

 private:
  static char* Append(char* p, std::string_view text) { return std::copy(text.begin(), text.end(), p); }
  char buffer_[64];
};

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

// What a document of the catalog is compared by in the duplicate test:
// its file name, time and date, and size in one string, so that the test
// is one look-up in a set instead of a walk through the whole catalog.
std::string DuplicateKey(const CatalogRecord& record) {
  std::string key = record.fileName;
  const uint32_t numbers[2] = {record.DateTime(), record.fileSize};
  key.push_back('\0');  // file names hold no NUL
  key.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
  return key;
}

// What the run has to give back when it ends without adding anything:
// from its own failure path and from the program's clean-up alike.
struct RunUndo {
  Dos* dos = nullptr;
  bool selectionFile = true;  // the run reads the selection file (and deletes it)
  DatabaseChange* change = nullptr;       // the database's change, undone before its commit
  platform::RunLock* lock = nullptr;      // released by the clean-up when the program ends at the question
  platform::RunLock* workLock = nullptr;  // likewise
};

constexpr std::array<DbFile, 3> kAppendedFiles = {DbFile::kCatalog, DbFile::kTextStore, DbFile::kLineIndex};
// The files a run replaces, $DN last: a new database is listed only once
// everything else has its name.
constexpr std::array<TargetFile, 6> kReplacedFiles = {{{DbFile::kWordRecords, TargetAction::kReplace},
                                                       {DbFile::kReferences, TargetAction::kReplace},
                                                       {DbFile::kWordTexts, TargetAction::kReplace},
                                                       {DbFile::kPrefixTable, TargetAction::kReplace},
                                                       {DbFile::kTitleOrder, TargetAction::kReplace},
                                                       {DbFile::kNameOrder, TargetAction::kReplace}}};

void DeleteRunWorkFiles(Dos& dos, bool selectionFile) {
  for (int bucket = 1; bucket <= kBucketCount; ++bucket) dos.Delete(BucketFileName(bucket));
  for (int run = 1; run <= kMaxRunFiles + 1; ++run) dos.Delete(RunFileName(run));
  dos.Delete(kSortedWordsFile);
  dos.Delete(kCondensedWordsFile);
  for (std::string_view name : {kPartialRecords, kPartialTexts, kPartialReferences}) dos.Delete(dos.WorkPath(name));
  dos.DeleteExact(dos.WorkPath(kOrderWorkFile));
  if (selectionFile) dos.Delete(kAddTextsSelectionFile);
}

// Puts the database back (the change undone, a new database gone); the
// work files of the run are deleted.
void UndoRun(RunUndo& undo) {
  DeleteRunWorkFiles(*undo.dos, undo.selectionFile);
  if (undo.change != nullptr) undo.change->Abandon();
}

// The whole put-back, locks included: what must run first when the program
// ends while the run waits for a key.
void UndoRunAndRelease(RunUndo& undo) {
  UndoRun(undo);
  if (undo.change != nullptr) undo.change->Unlock();
  if (undo.lock != nullptr) undo.lock->Release();
  if (undo.workLock != nullptr) undo.workLock->Release();
}

// Termination signals wait while the run changes the database. The run
// looks for one between documents and between its steps and stops there
// with Interrupted through its own error path, which puts the database
// back; the signal then ends the program when the run is over. Only while
// the duplicate question waits for a key can the program end inside the
// run (a signal, a terminal that went away, a key script that ran out), so
// for that wait the put-back is the program's clean-up.
class RunSignals {
 public:
  RunSignals(platform::ProgramExit& exit, RunUndo& undo) : exit_(exit), undo_(undo) {
    // Also without a terminal (a key script): a run must never be cut off
    // half-done.
    platform::InstallTerminationHandlers();
    hold_.emplace(exit_);
  }
  RunSignals(const RunSignals&) = delete;
  RunSignals& operator=(const RunSignals&) = delete;
  ~RunSignals() { exit_.SetCleanup(nullptr); }

  // Interrupted when a signal waits.
  Status Check() const { return exit_.Requested() ? Status::Interrupted() : Status::Ok(); }

  // The character code of the key that answers `question`.
  uint8_t Ask(AddTextsView& view, std::string_view question) {
    exit_.SetCleanup([this] { UndoRunAndRelease(undo_); });
    hold_.reset();
    const uint8_t answer = view.Ask(question);
    hold_.emplace(exit_);
    exit_.SetCleanup(nullptr);
    return answer;
  }

  // The database is complete or put back: a waiting signal may end the
  // program from now on.
  void Done() { hold_.reset(); }

 private:
  platform::ProgramExit& exit_;
  RunUndo& undo_;
  std::optional<platform::ProgramExit::Hold> hold_;
};

// What the first pass decided about a document.
enum class DocumentCheck {
  kStore,  // store it (with the type word the pass chose)
  kSkip,   // skipped with its message; the run goes on
};

// The run-wide code the screen's messages follow: 0, or 99 after a failure.
int RunErrorCode(const Status& status) { return status.ok() ? 0 : 99; }

// Failures reported as "Schreibfehler, oder der Plattenplatz reicht nicht!".
// An interrupted run shows nothing: the program ends.
bool ShowsWriteError(const Status& status) {
  return !status.ok() && status.code() != StatusCode::kInterrupted;
}

class AddTextsRun {
 public:
  AddTextsRun(System& system, AddTextsView& view, const AddTextsRequest& request)
      : system_(system), view_(view), dos_(system.dos), request_(request), base_(request.database) {}

  AddTextsResult Run();

 private:
  // Opens the database's document files and the bucket files.
  Status Start();
  // The files of the request, or those the selection file lists.
  void ReadDocuments();
  void ReadSelectionFile(FileReader& list);
  // One listed file; false when the list ends here.
  bool AddListed(const std::string& path);
  // One listed file: Ok when it was added or skipped; a failure ends the list.
  Status AddDocument(const std::string& path);
  bool AskDuplicate();
  // Writes out what the document and catalog buffers hold; the write's
  // failure otherwise.
  Status FlushStored();
  // The first pass over the document: everything that can skip or refuse
  // it is found before anything is stored; `typeWord` may change to
  // run-length packing.
  DocumentCheck CheckDocument(ByteReader& bytes, const DetectedKind& detected, uint16_t& typeWord);
  // The second pass: the document's text, words and catalog record.
  Status StoreDocument(ByteReader& bytes, int kind, uint16_t typeWord, std::string_view titleName,
                       CatalogRecord& record);
  // Appends one line's record(s); a line of an ASCII document too long for
  // one record goes in as its pieces (long_line.h). False after a failure.
  bool StoreLine(int kind, std::span<const uint8_t> line);
  // What a default title begins with (DefaultTitleName) for the file at `path`.
  std::string TitleName(const std::string& path, const std::string& fileName);
  void FinishList();
  void IndexSteps();
  Status BuildOrderFiles();
  Status WriteEmptyIndex();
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
  Status status_;  // the run's first failure; each later step runs only while it is Ok
  RunUndo undo_;
  std::optional<RunSignals> signals_;
  std::optional<DatabaseChange> ownChange_;  // when the caller holds none

  DatabaseHeader header_{0, 0, 0};
  FileHandle catalog_{dos_};
  FileHandle textStore_{dos_};
  FileHandle lineIndex_{dos_};
  std::optional<DocumentWriter> writer_;
  std::optional<CatalogAppender> appender_;
  ByteReader source_{dos_, -1, 0, kSourceBuffer};  // the document being read
  Counter counter_;
  std::optional<RunWords> words_;
  std::unordered_set<std::string> known_;  // DuplicateKey of the documents from before the run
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
  DatabaseChange* change = request_.change;
  bool locked = true;
  if (busy == nullptr && change == nullptr) {
    change = &ownChange_.emplace(dos_, base_);
    JournalHolder holder;
    const JournalHolder self{static_cast<uint8_t>(system_.stationNumber), platform::Cp437(platform::LoginName())};
    const DatabaseChange::LockResult taken = change->Lock(self, holder);
    if (taken == DatabaseChange::LockResult::kBusy) busy = &texts_.changing;
    locked = taken == DatabaseChange::LockResult::kTaken;
  }
  if (busy == nullptr && !locked) {
    // The journal cannot be made or read: nothing may be changed.
    Log(texts_.noDatabase, LogMode::kEndLine);
    if (request_.files.empty()) dos_.Delete(kAddTextsSelectionFile);
    result_.error = RunErrorCode(Status::WriteFailed());
    view_.Finish(texts_.notAdded);
    return result_;
  }
  if (busy != nullptr) {
    Log(*busy, LogMode::kEndLine);
    view_.ErrorTone();
    result_.refused = true;
    view_.Finish(texts_.notAdded);
    return result_;
  }

  undo_.dos = &dos_;
  undo_.selectionFile = request_.files.empty();
  undo_.change = change;
  undo_.lock = &lock;
  undo_.workLock = &workLock;
  signals_.emplace(system_.exit, undo_);

  status_ = Start();
  if (status_.ok()) {
    ReadDocuments();
    FinishList();
  } else {
    if (request_.files.empty()) dos_.Delete(kAddTextsSelectionFile);
    LogMessage(texts_.writeError);
    UndoRun(undo_);
  }
  signals_->Done();
  if (ownChange_) ownChange_->Unlock();
  lock.Release();
  workLock.Release();
  // A signal that stopped the run (or came after its last check) ends the
  // program now that the database is whole again.
  system_.exit.HandlePending();

  result_.error = RunErrorCode(status_);
  result_.added = status_.ok() && result_.documentsAdded > 0;
  if (!result_.added) result_.documentsAdded = 0;
  view_.Finish(result_.added ? texts_.added : texts_.notAdded);
  return result_;
}

Status AddTextsRun::Start() {
  const std::string catalogPath = DatabaseFileName(base_, DbFile::kCatalog);
  const std::string textPath = DatabaseFileName(base_, DbFile::kTextStore);
  const std::string indexPath = DatabaseFileName(base_, DbFile::kLineIndex);
  // Before the first write: the lengths to cut back to, the files to replace.
  if (const Status s = undo_.change->Begin(kAppendedFiles, kReplacedFiles); !s.ok()) return s;
  if (request_.newDatabase) {
    if (const Status s = CreateDocumentFiles(dos_, base_); !s.ok()) return s;
  } else {
    DatabaseHeader header;
    if (ReadDatabaseHeader(dos_, base_, header).ok()) header_ = header;
  }
  Status opened = catalog_.Open(catalogPath, kOpenReadWrite);
  if (opened.ok()) opened = textStore_.Open(textPath, kOpenReadWrite);
  if (opened.ok()) opened = lineIndex_.Open(indexPath, kOpenReadWrite);
  if (!opened.ok()) {
    Log(texts_.noDatabase, LogMode::kEndLine);
    return opened;
  }
  const int64_t catalogSize = FileSizeOf(dos_, catalog_.Get());
  const int64_t textSize = FileSizeOf(dos_, textStore_.Get());
  const int64_t indexSize = FileSizeOf(dos_, lineIndex_.Get());
  if (catalogSize < 0 || textSize < 0 || indexSize < 0) return Status::ReadFailed(dos_.LastError());
  documents_ = static_cast<uint32_t>(catalogSize / kCatalogRecordSize);

  // Only the documents from before the run take part in the duplicate test.
  if (!request_.newDatabase) {
    CatalogReader reader(dos_, catalog_.Get());
    CatalogRecord record;
    while (reader.Next(record)) known_.insert(DuplicateKey(record));
    if (!reader.status().ok()) {
      Log(texts_.noDatabase, LogMode::kEndLine);
      return reader.status();
    }
  }

  writer_.emplace(dos_, textStore_.Get(), lineIndex_.Get(), static_cast<uint32_t>(textSize),
                  static_cast<uint32_t>(indexSize));
  appender_.emplace(dos_, catalog_.Get(), documents_);
  words_.emplace(dos_, system_.work, system_.utf8Lines);
  return words_->Create();
}

void AddTextsRun::ReadDocuments() {
  if (!request_.files.empty()) {
    for (const std::string& path : request_.files)
      if (!AddListed(path)) break;
    return;
  }
  FileHandle list(dos_);
  // A list that cannot be read to its end must not pass for a shorter
  // one: the files read so far are added, and the log says the rest is not.
  if (list.Open(kAddTextsSelectionFile, kOpenRead).ok()) {
    FileReader reader(dos_, list.Get(), 0, 4096);
    ReadSelectionFile(reader);
    if (!reader.status().ok()) LogMessage(texts_.listUnreadable);
  } else {
    LogMessage(texts_.listUnreadable);
  }
  list.Close();
  dos_.Delete(kAddTextsSelectionFile);
}

void AddTextsRun::ReadSelectionFile(FileReader& list) {
  std::string path;
  for (;;) {
    uint8_t length = 0;
    if (list.Read(&length, 1) != 1 || length == 0) return;
    path.resize(length);
    if (list.Read(path.data(), length) != length) return;
    if (!AddListed(path)) return;
  }
}

bool AddTextsRun::AddListed(const std::string& path) {
  if (!status_.ok()) return false;
  status_ = signals_->Check();
  if (!status_.ok()) return false;
  if (documents_ >= kMaxDocuments) {
    Log(texts_.limit, LogMode::kEndLine);
    return false;
  }
  view_.DocumentStarted();
  status_ = AddDocument(path);
  if (!status_.ok()) return false;
  view_.Refresh();
  return true;
}

bool AddTextsRun::AskDuplicate() {
  const uint8_t answer = signals_->Ask(view_, texts_.duplicate);
  if (answer == 'j' || answer == 'J') {
    Log(texts_.duplicateBlank, LogMode::kOverwrite);
    return true;
  }
  Log(texts_.duplicateRefused, LogMode::kEndLine);
  return false;
}

Status AddTextsRun::AddDocument(const std::string& path) {
  const std::string fileName = FileNameOfPath(path);
  FileHandle file(dos_);
  const bool opened = file.Open(path, kOpenRead).ok();
  Log(Padded(fileName, kNameWidth));
  if (!opened) {
    Log(texts_.cannotOpen, LogMode::kEndLine);
    return Status::Ok();
  }

  CatalogRecord record;
  record.fileName = fileName;
  int32_t stamp = 0;
  uint32_t size = 0;
  if (dos_.GetFileInfo(file.Get(), stamp, size) == 0) {
    record.fileTime = static_cast<uint16_t>(stamp & 0xFFFF);
    record.fileDate = static_cast<uint16_t>(static_cast<uint32_t>(stamp) >> 16);
    record.fileSize = size;
  }

  if (known_.count(DuplicateKey(record)) != 0) {
    // The user may take his time to answer: what is stored so far goes to
    // the disk first, so that the files show it while the run waits.
    if (const Status flushed = FlushStored(); !flushed.ok()) return flushed;
    if (!AskDuplicate()) return Status::Ok();
  }

  // One buffer for the detection and both passes: a document that fits it
  // is read from the disk once.
  ByteReader& bytes = source_;
  bytes.Reset(file.Get());
  DetectedKind detected;
  if (!DetectKind(bytes, path, detected).ok()) {
    Log(UnreadableText(), LogMode::kEndLine);
    return Status::Ok();
  }
  Log(KindLogText(detected.kind));

  uint16_t typeWord = detected.typeWord;
  if (CheckDocument(bytes, detected, typeWord) == DocumentCheck::kSkip) return Status::Ok();
  if (!bytes.SeekTo(0).ok()) {
    Log(UnreadableText(), LogMode::kEndLine);
    return Status::Ok();
  }
  const std::string titleName =
      MakesDefaultTitle(header_.NameDisplayMode(), detected.kind) ? TitleName(path, fileName) : std::string();
  return StoreDocument(bytes, detected.kind, typeWord, titleName, record);
}

bool AddTextsRun::StoreLine(int kind, std::span<const uint8_t> line) {
  if (kind != kKindAscii || line.size() <= SourceReader::kMaxAsciiLine)
    return writer_->AddLine(line.data(), line.size()) > 0;
  size_t at = 0;
  for (const size_t length : LongLinePieces(line)) {
    if (writer_->AddLine(line.data() + at, length) == 0) return false;
    at += length;
  }
  return true;
}

std::string AddTextsRun::TitleName(const std::string& path, const std::string& fileName) {
  // An 8.3 name without '~' is no alias: the host's name is this name in
  // some case, and the title takes the name as it is.
  if (platform::IsValidShortName(fileName) && fileName.find('~') == std::string::npos) return fileName;
  std::string hostPath;
  if (dos_.Host().ResolvePath(path, true, hostPath) < 0) return fileName;
  return DefaultTitleName(fileName, std::string_view(hostPath).substr(hostPath.find_last_of('/') + 1));
}

// Reads the whole document before anything is stored: it finds documents
// to skip or refuse and read errors, and whether six-bit packing gives
// every line back exactly. Where it does not (ASCII lines without CR LF, a
// dBase record with CR LF inside), and for an ASCII document with a line
// over 4096 bytes, the document is stored run-length packed, which keeps
// its bytes; a long line goes in as pieces that end between words.
DocumentCheck AddTextsRun::CheckDocument(ByteReader& bytes, const DetectedKind& detected, uint16_t& typeWord) {
  SourceReader reader(bytes, detected.kind);
  const HeaderStatus header = reader.ReadHeader();
  if (header != HeaderStatus::kOk) {
    switch (header) {
      case HeaderStatus::kPassword: Log(kPasswordText, LogMode::kEndLine); break;
      case HeaderStatus::kEmpty: Log(kEmptyTableText, LogMode::kEndLine); break;
      case HeaderStatus::kLineTooLong: Log(kLineTooLongText, LogMode::kEndLine); break;
      default: Log(UnreadableText(), LogMode::kEndLine); break;
    }
    return DocumentCheck::kSkip;
  }
  Log("... ");
  bool exact = true;
  while (reader.NextLine() == LineStatus::kLine) {
    if (detected.kind == kKindAscii && exact) {
      const auto line = reader.Line();
      exact = line.size() <= SourceReader::kMaxAsciiLine && PacksExactly(line.data(), line.size(), typeWord);
    }
    if (detected.kind == kKindDbase && exact) exact = !HasInnerLineEnd(reader.Line());
  }
  if (detected.kind == kKindWord) {
    uint8_t chunk[kTailChunk];
    while (reader.ReadTail(chunk, kTailChunk) > 0) {
    }
  }
  if (reader.ReadFailed()) {
    Log(UnreadableText(), LogMode::kEndLine);
    return DocumentCheck::kSkip;
  }
  if (!exact) typeWord = detected.kind == kKindDbase ? kTypeDbaseRunPacked : kTypeAsciiRunPacked;
  return DocumentCheck::kStore;
}

Status AddTextsRun::StoreDocument(ByteReader& bytes, int kind, uint16_t typeWord, std::string_view titleName,
                                  CatalogRecord& record) {
  SourceReader reader(bytes, kind);
  // The file changed between the two passes, or could no longer be read:
  // its words may already be in the buckets, so the run cannot go on.
  Status status = reader.ReadHeader() == HeaderStatus::kOk ? Status::Ok() : Status::ReadFailed();
  writer_->Begin(typeWord);
  const auto& stored = reader.StoredHeader();
  if (!stored.empty()) writer_->AddHeader(stored.data(), stored.size());
  words_->StartDocument(documents_, kind);

  uint32_t lines = 0;
  while (status.ok() && reader.NextLine() == LineStatus::kLine) {
    const auto bytes = reader.Line();
    if (lines == 0) firstLine_.assign(bytes.begin(), bytes.end());
    if (!StoreLine(kind, bytes)) {
      status = writer_->status();
      break;
    }
    ++lines;
    if (status = words_->AddLine(bytes); !status.ok()) break;
    Log(counter_.Text(texts_, lines, words_->DocumentWords()), LogMode::kOverwrite);
    if ((lines & 1023) == 0) view_.Refresh();
  }
  if (lines == 0) firstLine_.clear();
  if (status.ok()) status = words_->EndDocument();
  if (status.ok() && kind == kKindWord) {
    uint8_t chunk[kTailChunk];
    uint32_t n;
    while ((n = reader.ReadTail(chunk, kTailChunk)) > 0) writer_->AddTail(chunk, n);
  }
  if (status.ok() && reader.ReadFailed()) status = Status::ReadFailed();

  record.title = MakeDocumentTitle(header_.NameDisplayMode(), kind, firstLine_, titleName, record.fileDate,
                                   request_.comment, system_.utf8Lines);
  if (const Status ended = writer_->End(record); status.ok()) status = ended;
  if (!status.ok()) {
    if (writer_->status().code() == StatusCode::kTooLarge) LogMessage(texts_.tooLarge);
    return status;
  }
  uint32_t number = 0;
  if (const Status appended = appender_->Append(record, number); !appended.ok())
    return appended;
  ++documents_;
  ++result_.documentsAdded;
  result_.wordsCounted += words_->DocumentWords();
  Log(counter_.Text(texts_, lines, words_->DocumentWords()), LogMode::kEndLine);
  return Status::Ok();
}

Status AddTextsRun::FlushStored() {
  if (const Status written = writer_->Flush(); !written.ok()) return written;
  return appender_->Flush();
}

void AddTextsRun::FinishList() {
  // The document files are written through buffers that outlast each
  // document; a write they held back fails here at the latest.
  if (status_.ok()) status_ = FlushStored();
  if (status_.ok()) status_ = words_->Close();
  if (!status_.ok()) {
    if (ShowsWriteError(status_)) LogMessage(texts_.writeError);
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
  status_ = catalog_.Close();
  if (status_.ok()) status_ = textStore_.Close();
  if (status_.ok()) status_ = lineIndex_.Close();
  if (!status_.ok()) {
    LogMessage(texts_.writeError);
    words_->Abort();
    UndoRun(undo_);
    return;
  }
  status_ = signals_->Check();
  if (!status_.ok() || result_.documentsAdded == 0) {
    // Stopped, or nothing was stored: the database stays as it was; a new one goes.
    words_->Abort();
    UndoRun(undo_);
    return;
  }
  IndexSteps();
}

Status AddTextsRun::WriteEmptyIndex() {
  for (DbFile file : {DbFile::kWordRecords, DbFile::kWordTexts, DbFile::kReferences}) {
    FileHandle handle(dos_);
    if (const Status s = handle.Create(undo_.change->StagedName(file)); !s.ok()) return s;
    if (const Status s = handle.Close(); !s.ok()) return s;
  }
  Log(texts_.prefixTable);
  DatabaseHeader written;
  const PrefixTableFiles files{undo_.change->StagedName(DbFile::kWordRecords),
                               undo_.change->StagedName(DbFile::kWordTexts),
                               undo_.change->StagedName(DbFile::kPrefixTable)};
  const Status s = BuildPrefixTable(dos_, files, 0, 0, [this](int v) { view_.Percent(v); }, written);
  Log("", LogMode::kEndLine);
  return s;
}

Status AddTextsRun::BuildOrderFiles() {
  const std::string catalog = DatabaseFileName(base_, DbFile::kCatalog);
  for (const bool title : {true, false}) {
    Log(title ? texts_.titleOrder : texts_.nameOrder);
    const std::string output = undo_.change->StagedName(title ? DbFile::kTitleOrder : DbFile::kNameOrder);
    const Status s = BuildOrderFile(dos_, system_.work, catalog, output, title ? OrderKind::kTitle : OrderKind::kName,
                                    [this](int v) { view_.Percent(v); });
    Log("", LogMode::kEndLine);
    Log("", LogMode::kEndLine);
    if (!s.ok()) return s;
  }
  return Status::Ok();
}

void AddTextsRun::IndexSteps() {
  Status status;
  int maxWordLength = header_.MaxWordLength();
  if (result_.wordsCounted > 0) {
    IndexRunInput input;
    input.newDatabase = request_.newDatabase;
    input.headerMaxWordLength = header_.MaxWordLength();
    input.headerByte1 = header_.byte1;
    input.anyTableOverflowed = words_->AnyTableOverflowed();
    IndexRunOutcome outcome;
    status = FinishIndexRun(dos_, system_.work, base_, input, view_, outcome);
    maxWordLength = outcome.maxWordLength;
  } else {
    // Documents without a single word still make a complete database: a
    // new one gets an empty word index and its prefix table; an existing
    // one keeps its index.
    for (int bucket = 1; bucket <= kBucketCount; ++bucket) dos_.Delete(BucketFileName(bucket));
    if (request_.newDatabase) status = WriteEmptyIndex();
  }
  if (status.ok()) status = signals_->Check();
  if (status.ok()) status = BuildOrderFiles();
  if (status.ok()) status = signals_->Check();
  // The commit point: from here on the run's documents are the database's.
  if (status.ok()) status = undo_.change->Commit();

  if (!status.ok()) {
    status_ = status;
    UndoRun(undo_);
    if (ShowsWriteError(status_)) LogMessage(texts_.writeError);
    return;
  }
  signals_->Done();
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

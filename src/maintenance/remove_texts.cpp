/*
 * Runs a loop of marking, confirming and removing until the user leaves or the database is gone.
 * ChooseDocuments fills marks_ and Walk reads it by the same index, so list and removal must count
 * documents in the same order. Within a run the calls on DocumentRemoval follow a fixed order:
 * Start, then Next with Drop or Keep for each document, then FinishDocuments, the index steps and
 * Commit. A failure on that path goes to Fail, which abandons the run, while a failed save merely
 * keeps its document. hold_ covers the file work and is released at key waits.
 */
#include "maintenance/remove_texts.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "archive/catalog.h"
#include "archive/document_removal.h"
#include "archive/file_set.h"
#include "archive/source_file.h"
#include "maintenance/catalog_list.h"
#include "platform/bios_keys.h"
#include "platform/cp437.h"
#include "platform/dos_names.h"
#include "platform/program_exit.h"
#include "screen/frame.h"
#include "screen/paced_flush.h"

namespace bvx {
namespace {

using platform::Cp437;

constexpr int kConfirmColumn = 56;
constexpr int kQuestionColumn = 20;
constexpr std::string_view kPrinterDescription = "STANDARD.PRT";

bool IsYes(uint16_t key) { return key::Char(key) == 'j' || key::Char(key) == 'J'; }

std::string Document(std::string_view name, std::string_view rest) {
  return "Dokument '" + std::string(name) + "'" + Cp437(rest);
}

// What the log says after "Dokument '%s' wird erstellt ... " when the save failed.
std::string SaveFailure(const Status& status) {
  switch (status.code()) {
    case StatusCode::kOpenFailed: return Cp437("Datei nicht anzulegen!");
    case StatusCode::kWriteFailed:
      // DOS reports no error when a full disk takes fewer bytes than asked, so a write failure
      // with error 0 is shown as lack of space.
      return Cp437(status.dosError() == 0 ? "Plattenplatz reicht nicht!" : "Schreibfehler!");
    case StatusCode::kReadFailed: return Cp437("Lesefehler!");
    default: return Cp437("Text beschädigt!");
  }
}

class RemoveScreen {
 public:
  RemoveScreen(Screen& screen, System& system, DatabaseChange& change)
      : screen_(screen), system_(system), dos_(system.dos), change_(change), database_(change.Base()), flush_(screen) {}

  void Run() {
    // Leaving the list without marks or answering no ends the function; after a run that left the
    // database in place, the list comes up again.
    while (ChooseDocuments() && Confirmed()) {
      if (RemoveRun()) return;
    }
  }

 private:
  // The list with marks until Escape; true when documents are marked.
  bool ChooseDocuments();
  bool Confirmed();
  // One removal run; true when the database is gone.
  bool RemoveRun();
  // The walk over the documents with the save questions; false when it failed.
  bool Walk(DocumentRemoval& removal);
  // The answer to the save question of a marked document, and the save;
  // true when the document goes.
  bool AskAndSave(DocumentRemoval& removal, const CatalogRecord& record);
  // Why the stored name of a document cannot be saved, or "".
  std::string RefusedName(std::string_view name);
  bool CompactIndex(DocumentRemoval& removal);
  void Fail(DocumentRemoval& removal, const Status& status);
  void Finish();

  void Log(std::string_view text, int mode = kLogEndLine) {
    LogLine(screen_, text, mode);
    flush_();
  }
  ProgressFn Percent() {
    return [this](int value) {
      LogPercent(screen_, value);
      flush_();
    };
  }
  void ShowCounter(uint32_t i, uint32_t n) {
    char text[32];
    std::snprintf(text, sizeof text, " %6ld / %6ld ", static_cast<long>(i), static_cast<long>(n));
    screen_.PutText(kStatusRow, 59, text, screen_.Colours().help);
  }

  Screen& screen_;
  System& system_;
  Dos& dos_;
  DatabaseChange& change_;
  const std::string database_;
  PacedFlush flush_;
  std::vector<uint8_t> marks_;
  // Held while the files are written, so a signal ends the program only
  // at a key wait (where giving the change lock back drops the new files)
  // or afterwards.
  std::optional<platform::ProgramExit::Hold> hold_;
};

bool RemoveScreen::ChooseDocuments() {
  DrawModuleScreen(screen_, "Texte aus Datenbank entfernen", database_);
  DrawListHeading(screen_, MarkListHeading());
  const int catalog = dos_.Open(DatabaseFileName(database_, DbFile::kCatalog), kOpenRead);
  const int32_t count = catalog >= 0 ? std::max(CountDocuments(dos_, catalog), 0) : 0;
  // Marks are cleared on every pass, since a finished run can shift the positions of the documents
  // that remain.
  marks_.assign(static_cast<size_t>(count), 0);
  int32_t marked = 0;
  CatalogPage page(screen_, dos_, catalog, count, &marks_);
  PageBrowser browser(screen_, page, kCatalogListLayout);
  browser.Show(0, 0);
  ShowHint(screen_, Cp437("Blättern mit Cursortasten, Markieren=RET, Start=ESC"), screen_.Colours().hint);
  for (;;) {
    const uint16_t key = screen_.ReadKeyIntoLast();
    if (browser.HandleKey(key)) continue;
    if (key::Char(key) == 0x1B) break;
    // ToggleMark's result is added up, so it has to be the signed change in the number of marks:
    // marking two and unmarking one leaves 1, and Run goes on.
    if (key::Char(key) == 0x0D)
      marked += ToggleMark(browser, marks_);
    else
      browser.Refuse();
  }
  browser.HideBar();
  if (catalog >= 0) dos_.Close(catalog);
  return marked > 0;
}

bool RemoveScreen::Confirmed() {
  ShowHint(screen_, Cp437("Markierte Dateien wirklich löschen (j) -->"), screen_.Colours().hint);
  screen_.SetCursor(kHintRow, kConfirmColumn);
  screen_.ShowCursor();
  const uint16_t answer = screen_.ReadKeyIntoLast();
  screen_.HideCursor();
  return IsYes(answer);
}

bool RemoveScreen::RemoveRun() {
  ClearListForLog(screen_);
  hold_.emplace(system_.exit);
  DocumentRemoval removal(dos_, system_.work, change_);
  bool gone = false;
  if (const Status s = removal.Start(); !s.ok()) {
    Fail(removal, s);
  } else if (Walk(removal)) {
    // Tested before Kept: a run that dropped nothing, because saves were refused or failed, is
    // abandoned. A database without documents, where Kept is 0 as well, would otherwise be
    // deleted.
    if (removal.Removed().empty()) {
      removal.Abandon();
      Log("Es wurde kein Dokument entfernt.");
    } else if (removal.Kept() == 0) {
      Log("Textdatenbank '" + FileNameOfPath(database_) + Cp437("' ist jetzt leer und wird gelöscht"));
      const Status s = removal.DeleteDatabase();
      if (!s.ok()) Log(Cp437("Nicht alle Dateien der Textdatenbank ließen sich löschen!"));
      // Set even when some files could not be deleted, so that Run does not return to the list of
      // a half-deleted database.
      gone = true;
    } else if (CompactIndex(removal)) {
      if (const Status s = removal.Commit(); !s.ok()) Fail(removal, s);
    }
  }
  // The hold goes first; then a signal that arrived during the run is acted on before Finish waits
  // for a key.
  hold_.reset();
  system_.exit.HandlePending();
  Finish();
  return gone;
}

bool RemoveScreen::Walk(DocumentRemoval& removal) {
  const uint32_t n = removal.DocumentCount();
  CatalogRecord record;
  for (uint32_t i = 0; i < n; ++i) {
    if (const Status s = removal.Next(record); !s.ok()) {
      Fail(removal, s);
      return false;
    }
    ShowCounter(i + 1, n);
    // Names are overwritten in place, so blanks wipe the previous one first; otherwise AB.TXT
    // after LETTER.TXT would read AB.TXT.TXT.
    Log("               ", kLogOverwrite);
    Log(std::string_view(record.fileName).substr(0, 14), kLogOverwrite);
    // The bounds test keeps documents beyond the listed ones. With three documents and the second
    // marked, the calls are Keep, Drop, Keep; if its save fails, it falls through to Keep too.
    if (i < marks_.size() && marks_[i] != 0 && AskAndSave(removal, record)) {
      removal.Drop();
      continue;
    }
    if (const Status s = removal.Keep(); !s.ok()) {
      Fail(removal, s);
      return false;
    }
  }
  if (const Status s = removal.FinishDocuments(); !s.ok()) {
    Fail(removal, s);
    return false;
  }
  return true;
}

bool RemoveScreen::AskAndSave(DocumentRemoval& removal, const CatalogRecord& record) {
  const std::string question = "Datei zuvor auslagern (j) --> ";
  screen_.Log().column = kQuestionColumn;
  Log(question, kLogContinue);
  screen_.SetCursor(screen_.Log().row, screen_.Log().column);
  screen_.ShowCursor();
  // The answer may take long; a signal meanwhile ends the program at once,
  // with the new files dropped and the database as it was.
  hold_.reset();
  const uint16_t answer = screen_.ReadKeyIntoLast();
  // The hold is back before the save, so neither that nor the Drop or Keep that follows is cut
  // short by a signal.
  hold_.emplace(system_.exit);
  screen_.HideCursor();
  Log(std::string(1, static_cast<char>(key::Char(answer))));
  // No means removing without a copy, so the document still goes. False is returned after a yes
  // whose save was refused or failed.
  if (!IsYes(answer)) return true;

  const std::string name(std::string_view(record.fileName).substr(0, 14));
  if (const std::string refused = RefusedName(name); !refused.empty()) {
    Log(Document(name, ": " + refused));
  } else {
    Log(Document(name, " wird erstellt ... "), kLogContinue);
    const Status s = removal.Save(record, name);
    Log(s.ok() ? "ok." : SaveFailure(s));
    if (s.ok()) return true;
  }
  Log(Document(name, " bleibt in der Textdatenbank."));
  return false;
}

std::string RemoveScreen::RefusedName(std::string_view name) {
  if (!IsPlainFileName(name)) return "unzulässiger Dateiname";
  if (NamesDatabaseFile(dos_, "", name, database_)) return "Datei der Textdatenbank";
  // Compared in upper case because DOS ignores case in names: standard.prt is refused like
  // STANDARD.PRT.
  if (platform::DosUpper(name) == kPrinterDescription) return "die Druckerbeschreibung";
  return "";
}

bool RemoveScreen::CompactIndex(DocumentRemoval& removal) {
  WordCompaction words;
  Log("Komprimieren Wortindex ...      %", kLogContinue);
  Status s = removal.CompactWordIndex(Percent(), words);
  if (!s.ok()) {
    Fail(removal, s);
    return false;
  }
  Log("");
  char text[80];
  std::snprintf(text, sizeof text, Cp437("%llu Verweise und %u Wörter gelöscht").c_str(),
                static_cast<unsigned long long>(words.referencesDropped), words.wordsRemoved);
  Log(text);
  Log("Erstellen Hauptindex ...      %", kLogContinue);
  s = removal.BuildPrefixTable(Percent());
  if (s.ok()) Log("");
  for (const OrderKind kind : {OrderKind::kTitle, OrderKind::kName}) {
    // An earlier failure skips the remaining builds and reaches the single Fail call below, so it
    // is reported once.
    if (!s.ok()) break;
    Log(kind == OrderKind::kTitle ? "Sortierung der Dokumentbezeichnungen ...      %"
                                  : "Sortierung der Dateinamen ...      %",
        kLogContinue);
    s = removal.BuildOrderFile(kind, Percent());
    if (s.ok()) {
      Log("");
      Log("");
    }
  }
  if (!s.ok()) Fail(removal, s);
  return s.ok();
}

void RemoveScreen::Fail(DocumentRemoval& removal, const Status& status) {
  removal.Abandon();
  // A failure during a percent display or after a file name leaves its line open. Column 2 is
  // taken as the start of a fresh line; anywhere else the line is ended first, so that the message
  // does not run into it.
  if (screen_.Log().column != 2) Log("");
  // The damaged file and the room needed are read after Abandon, which must therefore leave them
  // readable.
  Log(RemovalFailureText(status, database_, removal.damagedFile(), removal.roomNeeded()));
  Log(Cp437("Die Textdatenbank bleibt unverändert, es wurde nichts entfernt."));
  screen_.ErrorTone();
}

void RemoveScreen::Finish() {
  ShowHint(screen_, Cp437("Bearbeitung beendet. Bitte Taste drücken ..."), screen_.Colours().hint);
  screen_.ReadKeyIntoLast();
}

}  // namespace

void RemoveTexts(Screen& screen, System& system, DatabaseChange& change) {
  RemoveScreen(screen, system, change).Run();
}

}  // namespace bvx

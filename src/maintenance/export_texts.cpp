/*
 * Writes stored documents back into files in the text directory, either the whole catalog or the
 * ones marked in a list. Run asks once: a yes exports everything and ends, otherwise choosing and
 * exporting alternate until the list is left with nothing marked. Both ways pass each record to
 * ExportDocument, which checks the name, asks before overwriting, writes the file and logs the
 * outcome. The catalog, text store and line index stay open from constructor to destructor and are
 * shared by these steps.
 */
#include "maintenance/export_texts.h"

#include <algorithm>
#include <vector>

#include "archive/catalog.h"
#include "archive/file_set.h"
#include "archive/source_file.h"
#include "maintenance/catalog_list.h"
#include "maintenance/export_document.h"
#include "platform/bios_keys.h"
#include "platform/cp437.h"
#include "screen/frame.h"
#include "screen/paced_flush.h"
#include "screen/picker.h"

namespace bvx {
namespace {

using platform::Cp437;

bool IsYes(uint16_t key) { return key::Char(key) == 'j' || key::Char(key) == 'J'; }

class Export {
 public:
  Export(Screen& screen, System& system, const std::string& database)
      : screen_(screen), system_(system), dos_(system.dos), database_(database), flush_(screen) {
    // A failed open leaves a negative handle, which the destructor skips.
    catalog_ = dos_.Open(DatabaseFileName(database, DbFile::kCatalog), kOpenRead);
    text_ = dos_.Open(DatabaseFileName(database, DbFile::kTextStore), kOpenRead);
    index_ = dos_.Open(DatabaseFileName(database, DbFile::kLineIndex), kOpenRead);
    // Without a readable catalog the count is 0, so the list appears empty instead of the function
    // failing.
    count_ = catalog_ >= 0 ? std::max(CountDocuments(dos_, catalog_), 0) : 0;
  }
  ~Export() {
    for (const int handle : {catalog_, text_, index_})
      if (handle >= 0) dos_.Close(handle);
  }
  // A copy would close the same three handles twice.
  Export(const Export&) = delete;
  Export& operator=(const Export&) = delete;

  void Run();

 private:
  void DrawScreen() { DrawModuleScreen(screen_, "Texte aus Datenbank auslagern", database_); }
  // The list with marks until Escape; true when documents are marked.
  bool Choose();
  void ChooseTarget();
  void ExportAll();
  void ExportMarked();
  // Writes one document; false when the run must stop (the disk is full).
  bool ExportDocument(const CatalogRecord& record);
  bool MayOverwrite(std::string_view name);
  void ReportCatalogFailure();
  void Finish();

  Screen& screen_;
  System& system_;
  Dos& dos_;
  // Refers to the caller's string, which must stay alive during the run.
  const std::string& database_;
  PacedFlush flush_;
  int catalog_ = -1;
  int text_ = -1;
  int index_ = -1;
  int32_t count_ = 0;
  std::vector<uint8_t> marks_;
  int32_t markedCount_ = 0;
};

void Export::Run() {
  DrawScreen();
  ShowHint(screen_, "Sollen alle Dateien ausgelagert werden (j) -->", screen_.Colours().hint);
  screen_.SetCursor(kHintRow, 60);
  screen_.ShowCursor();
  const uint16_t answer = screen_.ReadKeyIntoLast();
  screen_.HideCursor();
  // Exporting everything never builds the list or the marks.
  if (IsYes(answer)) return ExportAll();
  while (Choose()) ExportMarked();
}

bool Export::Choose() {
  DrawScreen();
  DrawListHeading(screen_, MarkListHeading());
  // Marks start empty on every visit, so documents exported in the last round are not exported
  // again. One byte per document lets ExportMarked use the catalog index directly.
  marks_.assign(static_cast<size_t>(count_), 0);
  markedCount_ = 0;
  CatalogPage page(screen_, dos_, catalog_, count_, &marks_);
  PageBrowser browser(screen_, page, kCatalogListLayout);
  browser.Show(0, 0);
  const std::string hint = Cp437("Blättern mit Cursortasten, Auslagern=RET, Ende=ESC, Zielpfad=F1");
  ShowHint(screen_, hint, screen_.Colours().hint);
  for (;;) {
    const uint16_t key = screen_.ReadKeyIntoLast();
    if (browser.HandleKey(key)) continue;
    if (key::Char(key) == 0x1B) break;
    if (key::Char(key) == 0x0D) {
      // ToggleMark returns +1, -1 or 0, which keeps the count in step with the marks without
      // scanning them.
      markedCount_ += ToggleMark(browser, marks_);
    } else if (key == key::kF1) {
      ChooseTarget();
      ShowHint(screen_, hint, screen_.Colours().hint);
    } else {
      browser.Refuse();
    }
  }
  browser.HideBar();
  // Escape serves two purposes: with marks it starts the export, without them it ends the
  // function.
  return markedCount_ > 0;
}

void Export::ChooseTarget() {
  // The picker works directly on the program's text directory, so the old value is put back unless
  // a directory was really chosen. A new choice stays in the system settings after this function.
  const std::string kept = system_.textDir;
  if (PickTargetDirectory(screen_, system_, system_.textDir) != kPickChosen) system_.textDir = kept;
}

void Export::ExportAll() {
  ClearListForLog(screen_);
  // Without an open catalog nothing is read and only the closing hint appears.
  if (catalog_ >= 0) {
    CatalogReader reader(dos_, catalog_);
    CatalogRecord record;
    while (reader.Next(record)) {
      if (!ExportDocument(record)) break;
    }
    // The loop ends the same way at the end of the catalog and at a read error; the reader's
    // status tells them apart.
    if (!reader.status().ok()) ReportCatalogFailure();
  }
  Finish();
}

void Export::ExportMarked() {
  ClearListForLog(screen_);
  for (int32_t i = 0; i < count_; ++i) {
    if (marks_[static_cast<size_t>(i)] == 0) continue;
    CatalogRecord record;
    // One unreadable record ends the run, and the marked documents after it are not tried.
    if (!ReadCatalogRecord(dos_, catalog_, static_cast<uint32_t>(i), record).ok()) {
      ReportCatalogFailure();
      break;
    }
    if (!ExportDocument(record)) break;
  }
  Finish();
}

// Returns true for refused, skipped and most failed documents as well, so one bad document does
// not stop the others.
bool Export::ExportDocument(const CatalogRecord& record) {
  const std::string name = ExportName(record);
  if (const std::string refusal = ExportNameRefusal(dos_, system_.textDir, name, database_); !refusal.empty()) {
    LogLine(screen_, refusal, kLogEndLine);
    return true;
  }
  // The question comes before the log line about creating the file, so a declined document leaves
  // no such line.
  if (!MayOverwrite(name)) return true;
  LogLine(screen_, DocumentText(name, " wird erstellt ... "), kLogContinue);
  // The directory and name are joined with a backslash: "C:\OUT" and "A.TXT" give "C:\OUT\A.TXT".
  // The result text then completes the line begun above.
  const Status status = WriteSourceFile(dos_, text_, index_, record, system_.textDir + "\\" + name, true);
  LogLine(screen_, ExportResultText(status), kLogEndLine);
  flush_();
  return !EndsExport(status);
}

// Asks before an existing file is replaced; a file that is there but
// cannot be read counts as existing.
bool Export::MayOverwrite(std::string_view name) {
  // A free name is accepted without a question.
  if (!ExportTargetExists(dos_, system_.textDir + "\\" + std::string(name))) return true;
  LogLine(screen_, DocumentText(name, " überschreiben (j)"), kLogOverwrite);
  screen_.SetCursor(screen_.Log().row, screen_.Log().column);
  screen_.ShowCursor();
  const uint16_t answer = screen_.ReadKeyIntoLast();
  screen_.HideCursor();
  // Any key other than "j" or "J" keeps the existing file.
  if (IsYes(answer)) return true;
  LogLine(screen_, std::string(40, ' '), kLogOverwrite);
  return false;
}

void Export::ReportCatalogFailure() {
  LogLine(screen_, Cp437("Lesefehler im Dokumentkatalog, Auslagern abgebrochen!"), kLogEndLine);
}

void Export::Finish() {
  ShowHint(screen_, Cp437("Bearbeitung abgeschlossen. Taste drücken ..."), screen_.Colours().hint);
  screen_.ReadKeyIntoLast();
}

}  // namespace

void ExportTexts(Screen& screen, System& system, const std::string& database) {
  Export(screen, system, database).Run();
}

}  // namespace bvx

/*
 * Shows either the hits of a query or all documents as a scrolling list and acts on keys until
 * Escape. The base window handles movement and calls back for the total, the entries and the
 * counter, while DocumentOf turns a list position into a document number. Sorting all documents
 * only changes how positions are looked up, but sorting hits rewrites the hit array, so its former
 * order is first saved in a work file. The merge area serves as scratch space for both sorting and
 * restoring.
 */
#include "viewer/document_list.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "archive/document_kind.h"
#include "archive/file_stream.h"
#include "document/document_entry.h"
#include "output/output_menu.h"
#include "platform/bios_keys.h"
#include "platform/cp437.h"
#include "query/combination.h"
#include "query/help_texts.h"
#include "query/list_window.h"
#include "query/query_screen.h"
#include "query/statistics_window.h"
#include "screen/frame.h"
#include "viewer/document_viewer.h"
#include "viewer/file_information.h"
#include "viewer/find_document.h"

namespace bvx {
namespace {

// Keeps references to the query state and the output, so both must outlive it. View and order live
// in the state, not here.
class DocumentList : public ListWindow {
 public:
  DocumentList(QueryState& state, QueryOutput& output, DocumentListMode mode)
      : ListWindow(state.screen), state_(state), output_(output), mode_(mode) {}

  void Run();

 private:
  bool HitMode() const { return mode_ == DocumentListMode::kHitList; }
  bool Sorted() const { return HitMode() ? state_.hitListSorted : state_.allDocumentsSorted; }
  int32_t Total() const override { return HitMode() ? state_.hitCount : state_.DocumentCount(); }
  // The document number of entry `entry`, or -1 when it cannot be read.
  int32_t DocumentOf(int32_t entry);
  void DrawEntry(int32_t entry, int row) override;
  void DrawCounter() override;
  void DrawKeyBar();
  void FindAndSelect();
  void FileInformation();
  void SwitchView();
  void SwitchOrder();
  void Output();
  bool SaveHitOrder();
  bool RestoreHitOrder();
  // Saving, restoring and deleting each build the name anew, so they meet the same file only while
  // nesting level and station number stay unchanged.
  std::string WorkFile() const { return HitOrderFileName(state_.nestingLevel, state_.system.stationNumber); }

  QueryState& state_;
  QueryOutput& output_;
  DocumentListMode mode_;
};

// Unsorted, entry 7 of all documents is simply document 7; sorted, the number stands at that
// position in the order file of the current view. Hits already lie in display order in their
// array.
int32_t DocumentList::DocumentOf(int32_t entry) {
  if (entry < 0 || entry >= Total()) return -1;
  if (HitMode()) return state_.areas.hits[entry];
  if (!state_.allDocumentsSorted) return entry;
  uint16_t number = 0;
  const DbFile order = state_.fileNamesView ? DbFile::kNameOrder : DbFile::kTitleOrder;
  return state_.database.ReadOrderEntry(order, entry, number) ? number : -1;
}

void DocumentList::DrawEntry(int32_t entry, int row) {
  CatalogRecord record;
  const int32_t number = DocumentOf(entry);
  std::string text;
  if (number >= 0 && state_.database.ReadCatalog(number, record))
    text = EntryText(record, state_.fileNamesView, state_.nameDisplayMode);
  else
    text = "????";
  // The row is blanked first, so that a shorter text leaves no remains of the one before.
  screen_.FillCells(kListFirstRow + row, 1, ' ', screen_.Colours().normal, 78);
  screen_.PutText(kListFirstRow + row, 2, text, screen_.Colours().normal);
}

void DocumentList::DrawCounter() {
  ListWindow::DrawCounter();
  ShowReferenceLevel(screen_, state_.nestingLevel);
}

void DocumentList::DrawKeyBar() {
  StartKeyBar(screen_);
  // The labels name what the key switches to, not what is shown now. "Dateien" is padded to the
  // nine characters of "Dokumente" so that it covers the longer label.
  const char* view = state_.fileNamesView ? "Dokumente" : "Dateien  ";
  const char* order = Sorted() ? "Historik" : "Sortiert";
  if (HitMode()) {
    ShowKeyEntry(screen_, 8, "2", "Statistik");
    ShowKeyEntry(screen_, 32, "7", view);
    ShowKeyEntry(screen_, 44, "8", "Info");
    ShowKeyEntry(screen_, 51, "9", order);
    ShowKeyEntry(screen_, 62, "10", "Fundstell.Liste");
  } else {
    ShowKeyEntry(screen_, 8, "2", state_.fileNamesView ? "Datei suchen" : "Dokument suchen");
    ShowKeyEntry(screen_, 43, "7", view);
    ShowKeyEntry(screen_, 55, "8", "Info");
    ShowKeyEntry(screen_, 62, "9", order);
  }
}

void DocumentList::FindAndSelect() {
  ShowKeyEntry(screen_, 8, "2", state_.fileNamesView ? "Datei suchen" : "Dokument suchen", true);
  const int32_t entry = FindDocument(state_, state_.allDocumentsSorted);
  DrawKeyBar();
  if (entry < 0 || entry >= Total()) return;
  // Entries beyond the first page come to row 10 (the first page has only
  // 16 rows, so every entry from 16 on needs a later top).
  if (entry >= kListRows) return ShowAt(entry - 10, 10);
  ShowAt(0, static_cast<int>(entry));
}

void DocumentList::FileInformation() {
  CatalogRecord record;
  const int32_t number = DocumentOf(Selected());
  if (number < 0 || !state_.database.ReadCatalog(number, record)) return Beep();
  // 44 and 55 are the columns at which DrawKeyBar puts the "Info" entry in the two modes.
  ShowFileInformation(screen_, record, HitMode() ? 44 : 55);
}

bool DocumentList::SaveHitOrder() {
  Dos& dos = state_.system.dos;
  const int handle = dos.CreateExact(WorkFile());
  bool ok = handle >= 0;
  if (ok) {
    ok = dos.WriteWords(handle, state_.areas.hits, static_cast<uint32_t>(state_.hitCount)) ==
         static_cast<uint32_t>(state_.hitCount);
    // Close stands before the && so that the handle is closed even after a short write; a failed
    // close also makes the file unusable.
    ok = dos.Close(handle) == 0 && ok;
    if (!ok) dos.DeleteExact(WorkFile());
  }
  if (!ok) Report("Arbeitsdatei " + WorkFile() + " kann nicht geschrieben werden");
  return ok;
}

// On failure the hits, the sorted flag and the work file stay as they are, so the key bar still
// matches the list and the user can try again.
bool DocumentList::RestoreHitOrder() {
  Dos& dos = state_.system.dos;
  const int handle = dos.OpenExact(WorkFile(), kOpenRead);
  bool ok = handle >= 0;
  if (ok) {
    // Into the merge area first, so that a short file leaves the hits as they are.
    ok = dos.ReadWords(handle, state_.areas.merge, static_cast<uint32_t>(state_.hitCount)) == state_.hitCount;
    dos.Close(handle);
  }
  if (!ok) {
    Report("Arbeitsdatei " + WorkFile() + " kann nicht gelesen werden");
    return false;
  }
  std::copy_n(state_.areas.merge, state_.hitCount, state_.areas.hits);
  dos.DeleteExact(WorkFile());
  state_.hitListSorted = false;
  return true;
}

void DocumentList::SwitchView() {
  // Sorted hits follow the order file of the old view. They go back to their saved order before
  // the view changes, or file names would appear in title order. If that fails, the view stays
  // too.
  if (HitMode() && state_.hitListSorted && !RestoreHitOrder()) return DrawPage();
  state_.fileNamesView = !state_.fileNamesView;
  DrawKeyBar();
  DrawPage();
}

void DocumentList::SwitchOrder() {
  if (!HitMode()) {
    state_.allDocumentsSorted = !state_.allDocumentsSorted;
  } else if (state_.hitListSorted) {
    RestoreHitOrder();
  } else if (SaveHitOrder()) {
    ShowKeyEntry(screen_, 51, "9", "Sortiert", true);
    if (SortHitList(state_)) {
      state_.hitListSorted = true;
    } else {
      // A failed sort has not touched the hits, so the saved copy is no longer needed.
      state_.system.dos.DeleteExact(WorkFile());
      Report(platform::Cp437("Die Sortierfolge der Textdatenbank ist unvollständig"));
    }
  }
  DrawKeyBar();
  DrawPage();
}

void DocumentList::Output() {
  if (!HitMode()) return;
  ShowKeyEntry(screen_, 62, "10", "Fundstell.Liste", true);
  OutputMenuForHitList(state_, output_);
  DrawKeyBar();
  DrawPage();
}

void DocumentList::Run() {
  if (HitMode()) state_.hitListSorted = false;
  const int context = HitMode() ? kHelpHitList : kHelpAllDocuments;
  DrawKeyBar();
  DrawPage();
  while (true) {
    ShowMessage(screen_, platform::Cp437("Dokument mit Cursortasten auswählen, Anzeigen=RET, Ende=ESC"),
                screen_.Colours().hint);
    const uint16_t k = ReadKeyWithHelp(screen_, context, false, DocumentKind(state_.database.LastCatalogRecord().typeWord));
    if (MoveByKey(k)) continue;
    switch (k) {
      case key::kF2:
        if (HitMode())
          ShowStatisticsWindow(screen_, state_.words, true);
        else
          FindAndSelect();
        break;
      case key::kF7: SwitchView(); break;
      case key::kF8: FileInformation(); break;
      case key::kF9: SwitchOrder(); break;
      case key::kF10: Output(); break;
      default:
        if (key::Char(k) == 0x1B) {
          // The result is ignored, since the file need not exist when the list was not sorted.
          state_.system.dos.DeleteExact(WorkFile());
          if (HitMode()) state_.hitListSorted = false;
          return;
        }
        if (key::Char(k) == 0x0D) {
          if (!HitMode()) state_.words.clear();  // nothing is marked in a document opened from all documents
          ViewDocument(state_, output_, DocumentOf(Selected()), mode_);
          DrawKeyBar();
          DrawPage();
          break;
        }
        Beep();
        break;
    }
  }
}

}  // namespace

// Compares no titles or names: it walks the order file from the start and keeps the numbers that
// are among the hits. With 5, 2, 9, 1 in the file and hits 1, 5, 9 the result is 5, 9, 1. The hits
// stay unchanged during the walk because each lookup searches them.
bool SortHitList(QueryState& state) {
  Screen& screen = state.screen;
  const int32_t count = state.hitCount;
  if (count < 2) return true;
  const DbFile order = state.fileNamesView ? DbFile::kNameOrder : DbFile::kTitleOrder;
  SortBar bar(screen);
  FileReader reader(state.system.dos, state.database.Handle(order), 0);
  uint16_t* const hits = state.areas.hits;
  uint16_t* const sorted = state.areas.merge;
  int32_t appended = 0;
  int cells = 0;
  // The bar has 50 cells. For 200 hits it steps at 4, 8, 12 and so on; for 20 hits the first one
  // found already gives four steps, which is why the stepping below is a loop.
  int64_t nextThreshold = count / 50;
  uint8_t bytes[2];
  while (appended < count && reader.Read(bytes, 2) == 2) {
    // The file stores the low byte first: 34h, 12h is document 1234h.
    const uint16_t number = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    if (FindNumber(number, hits, count) < 0) continue;
    sorted[appended++] = number;
    while (cells < 50 && appended >= nextThreshold) {
      bar.Step();
      ++cells;
      nextThreshold = int64_t{cells + 1} * count / 50;
    }
  }
  // The file ended before every hit was found; returning before the copy leaves the hits in their
  // old order.
  if (appended != count) return false;
  std::copy_n(sorted, count, hits);
  return true;
}

// The chosen view and the order of all documents remain in the state after Escape and apply again
// at the next call.
void ShowDocumentList(QueryState& state, QueryOutput& output, DocumentListMode mode) {
  if (mode == DocumentListMode::kAllDocuments && state.DocumentCount() == 0) {
    state.screen.ErrorTone();
    return;
  }
  DocumentList(state, output, mode).Run();
}

}  // namespace bvx

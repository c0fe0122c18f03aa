/*
 * Lets the user pick a title in a paged list and change it in place, collecting the changes in one
 * TitleEdit that is completed on leaving. Run opens the edit, registers a cleanup for an early
 * program end and loops over keys; EditOne reads, edits and writes one title. Finish then either
 * abandons an untouched edit or completes a changed one with a running percentage. Writing and
 * completing run under a ProgramExit hold, and an exit request that arrived meanwhile is handled
 * right afterwards.
 */
#include "maintenance/edit_titles.h"

#include <cstdio>
#include <optional>

#include "archive/title_edit.h"
#include "maintenance/catalog_list.h"
#include "platform/bios_keys.h"
#include "platform/cp437.h"
#include "platform/program_exit.h"
#include "screen/frame.h"
#include "screen/line_editor.h"

namespace bvx {
namespace {

using platform::Cp437;

constexpr int kMessageBoxRight = 53;
// Where Finish writes the three-digit percentage on the hint row.
constexpr int kProgressColumn = 54;

// 18 rows from screen row 4, side markers, counter on row 22.
constexpr PageLayout kTitleListLayout{4, 18};

// The titles of the catalog as they stand in the edit, one per row from
// column 2; a record that cannot be read leaves its row blank.
class TitlePage : public PageSource {
 public:
  TitlePage(Screen& screen, TitleEdit& edit) : screen_(screen), edit_(edit) {}
  int32_t Count() const override { return static_cast<int32_t>(edit_.DocumentCount()); }
  void DrawEntry(int32_t entry, int screenRow) override {
    const uint8_t normal = screen_.Colours().normal;
    screen_.FillCells(screenRow, 1, ' ', normal, 78);
    CatalogRecord record;
    // Reads through the edit rather than from the catalog file, so titles changed in this session
    // appear with their new text.
    if (!edit_.Read(static_cast<uint32_t>(entry), record).ok()) return;
    screen_.PutText(screenRow, 2, std::string_view(record.title).substr(0, kMaxTitleLength), normal);
  }

 private:
  Screen& screen_;
  TitleEdit& edit_;
};

class TitleScreen {
 public:
  TitleScreen(Screen& screen, System& system, DatabaseChange& change)
      : screen_(screen), system_(system), database_(change.Base()), edit_(system.dos, system.work, change) {}
  // The registered cleanup captures this object, so it must be gone before the object is.
  ~TitleScreen() { system_.exit.SetCleanup(nullptr); }
  // A copy would leave the cleanup pointing at the first object, and either destructor would
  // remove it.
  TitleScreen(const TitleScreen&) = delete;
  TitleScreen& operator=(const TitleScreen&) = delete;

  void Run();

 private:
  void EditOne(PageBrowser& browser);
  // Writes the title with signals held; false when it failed.
  bool Write(uint32_t document, const std::string& title);
  void Finish();

  Screen& screen_;
  System& system_;
  const std::string database_;
  TitleEdit edit_;
};

void TitleScreen::Run() {
  edit_.Open();  // a catalog that cannot be opened shows as an empty list
  // However the program ends while the list is shown, the titles changed
  // so far are kept, with the title order file that follows them.
  system_.exit.SetCleanup([this] { edit_.Finish({}); });

  DrawModuleScreen(screen_, "Dokumentbezeichnungen editieren", database_);
  TitlePage page(screen_, edit_);
  PageBrowser browser(screen_, page, kTitleListLayout);
  browser.Show(0, 0);
  for (;;) {
    ShowHint(screen_, Cp437("Dokument mit Cursortasten auswählen, Editieren=RET, Ende=ESC"), screen_.Colours().hint);
    const uint16_t key = screen_.ReadKeyIntoLast();
    // The browser gets each key first; Escape and RET are looked at only if it did not use the
    // key.
    if (browser.HandleKey(key)) continue;
    if (key::Char(key) == 0x1B) break;
    // On an empty list RET ends up in Refuse, as there is no entry to edit.
    if (key::Char(key) == 0x0D && !browser.Empty())
      EditOne(browser);
    else
      browser.Refuse();
  }
  browser.HideBar();
  Finish();
}

void TitleScreen::EditOne(PageBrowser& browser) {
  const auto document = static_cast<uint32_t>(browser.Current());
  CatalogRecord record;
  if (!edit_.Read(document, record).ok()) {
    ShowMessageBox(screen_, kMessageBoxRight, "Die Dokumentbezeichnung ist nicht",
                   Cp437("lesbar, der Katalog ist beschädigt!"));
    return;
  }
  ShowHint(screen_, "Neue Dokumentbezeichnung eingeben. RET=Speichern, ESC=Abbruch", screen_.Colours().hint);
  std::string title = record.title;
  const int result =
      EditLine(screen_, browser.ScreenRow(browser.BarRow()), 2, title, kMaxTitleLength, screen_.Colours().input);
  // Only RET stores the text; after Escape nothing is written.
  if (result == kEditEnter && !Write(document, title))
    ShowMessageBox(screen_, kMessageBoxRight, "Die Dokumentbezeichnung konnte nicht",
                   "gespeichert werden (Schreibfehler)!",
                   edit_.editsDropped() ? Cp437("Alle Änderungen sind verworfen!") : "");
  // Needed after every result: it removes text that was typed but not stored, and when a failed
  // write dropped the edits, other titles on the page have changed too.
  browser.Redraw();
}

bool TitleScreen::Write(uint32_t document, const std::string& title) {
  bool changed = false;
  bool written;
  {
    // The inner block ends the hold before HandlePending is called, so a pending exit takes effect
    // after the write is complete, never in the middle of it.
    const platform::ProgramExit::Hold hold(system_.exit);
    written = edit_.WriteTitle(document, title, changed).ok();
  }
  system_.exit.HandlePending();
  return written;
}

void TitleScreen::Finish() {
  // Removed first, because the cleanup would call Finish on the same edit a second time.
  system_.exit.SetCleanup(nullptr);
  // Without a changed title there is nothing to sort or replace, so the edit is given up without
  // any progress display.
  if (!edit_.Changed()) {
    edit_.Abandon();
    return;
  }
  ShowHint(screen_, "Sortierung der Dokumentbezeichnungen ...     %", screen_.Colours().hint);
  screen_.Flush();
  // Declared outside the block so that the result survives the hold and can be reported after
  // pending exits are handled.
  Status s;
  {
    const platform::ProgramExit::Hold hold(system_.exit);
    // The callback writes each value over the previous one; the width of three keeps the digits
    // right-aligned, so 7 appears as two blanks and "7".
    s = edit_.Finish([this](int value) {
      char digits[8];
      std::snprintf(digits, sizeof digits, "%3d", value);
      screen_.PutText(kHintRow, kProgressColumn, digits, screen_.Colours().normal);
    });
  }
  system_.exit.HandlePending();
  if (!s.ok())
    ShowMessageBox(screen_, kMessageBoxRight, Cp437("Die geänderten Dokumentbezeichnungen"),
                   "konnten nicht gespeichert werden", "(Schreibfehler), sie sind verworfen!");
}

}  // namespace

void EditTitles(Screen& screen, System& system, DatabaseChange& change) {
  TitleScreen(screen, system, change).Run();
}

}  // namespace bvx

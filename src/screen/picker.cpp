/*
 * Lets the user walk through drives and directories in a window on the right and pick a file, a
 * target directory, a new database name or a set of marked files. Picker::Run alternates between
 * BuildList, which fills the list for `directory_`, and ListDialogue, which handles keys until an
 * Action says how to go on. Moving to another directory or mask starts the next round; a choice or
 * a cancel ends the loop. In marking mode the chosen paths are collected across directories in the
 * selection file, which stays open during the whole run.
 */
#include "screen/picker.h"

#include <cstdio>

#include "platform/bios_keys.h"
#include "platform/cp437.h"
#include "screen/box_drawing.h"
#include "screen/frame.h"
#include "screen/line_editor.h"
#include "screen/page_browser.h"
#include "screen/picker_list.h"
#include "screen/picker_naming.h"

namespace bvx {
namespace {

constexpr int kWindowLeft = 61;  // first list column; the border is column 60
constexpr int kWindowWidth = 18;
constexpr int kFirstListRow = 6;
constexpr int kListRows = 16;

constexpr uint8_t kArrowUp = 0x1E;
constexpr uint8_t kArrowDown = 0x1F;
constexpr uint8_t kPointerRight = 0x10;
constexpr uint8_t kPointerLeft = 0x11;

// "TEXTE.DAT" becomes "TEXTE". A name whose only dot is its first character is kept whole, as
// cutting it would leave nothing.
std::string WithoutExtension(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::string(name);
  return std::string(name.substr(0, dot));
}

// How a ListDialogue ended. After kEnterDirectory, kParent and kNewMask, Run builds a new list;
// the others finish the run.
enum class Action { kFileChosen, kEnterDirectory, kParent, kCancelled, kNewDatabase, kDirectoryConfirmed, kNewMask };

// The window's list: the keys that move through it are the page
// browser's, silent at the ends, a page key putting the bar on the first row.
constexpr PageLayout kPickerLayout{kFirstListRow,         kListRows, kWindowLeft, kWindowLeft + kWindowWidth - 1,
                                   BarStyle::kInverted,   PageStyle::kFirstRow,
                                   false,                 -1,        0};

// One run of the dialogue, and at the same time the PageSource its browser draws from. It keeps a
// reference to the request, so the request has to outlive it.
class Picker : public PageSource {
 public:
  Picker(Screen& screen, System& system, const PickerRequest& request, std::string directory)
      : system_(system),
        screen_(screen),
        request_(request),
        directory_(std::move(directory)),
        mask_(request.mask),
        list_(system.work) {}

  int32_t Count() const override { return list_.Count(); }
  void DrawEntry(int32_t entry, int screenRow) override;

  int Run(std::string& chosenName, int* markedCount);
  const std::string& Directory() const { return directory_; }

 private:
  bool BuildList();  // false when the drive is not ready
  // Adds either the directories or the files that match. False means the drive was not ready;
  // finding nothing counts as success.
  bool SearchDirectory(std::string_view pattern, bool directories);
  bool Skipped(const FindBlock& block) const;
  Action ListDialogue();
  void DrawWindow();
  void DrawScrollMarks(int32_t top);
  std::string DisplayName(int index) const;
  std::string PathOf(std::string_view name) const;
  // True after the user has been told and has pressed a key; the dialogue then goes on with its
  // usual hint.
  bool PathTooLong(size_t length);
  void WriteMarkedFiles();
  void WriteSelection(const std::string& bytes);

  System& system_;
  Screen& screen_;
  const PickerRequest& request_;
  std::string directory_;
  std::string mask_;
  PickList list_;
  // Set by F10 and never cleared, so directories entered later are sorted too.
  bool sorted_ = false;
  // Grows over all directories whose marks were written, not just the present one.
  int markedCount_ = 0;
  // -1 while no selection file is open: outside marking mode, or after a failed write has removed
  // it.
  int selectionHandle_ = -1;
  // An index into the present list, so Run has to use it before BuildList clears that list.
  int chosenIndex_ = -1;
  std::string newName_;
};

bool Picker::Skipped(const FindBlock& block) const { return IsLeftOutOfLists(block, !request_.withoutExtension); }

bool Picker::SearchDirectory(std::string_view pattern, bool directories) {
  Dos& dos = system_.dos;
  FindBlock block;
  const std::string path = directory_ + "\\" + std::string(pattern);
  // The attribute 0xFF lets the search return directories and files alike; the loop keeps the kind
  // asked for. A list that fills the memory is cut short but still shown.
  for (int found = dos.FindFirst(path, 0xFF, block); found == 0; found = dos.FindNext(block)) {
    const bool isDirectory = (block.Attribute() & kAttrDirectory) != 0;
    if (isDirectory != directories || Skipped(block)) continue;
    if (!list_.Add(isDirectory ? kPickDirectory : kPickFile, block.Name())) break;  // work memory full
  }
  return dos.LastError() != kDosNotReady;
}

// The order of the entries matters: parent, then directories, then files. Code that works on files
// alone starts at NonFileCount() and relies on them being the tail of the list.
bool Picker::BuildList() {
  list_.Clear();
  // An empty directory stands for the level above the drives. It has no parent entry and is not
  // searched, so this case cannot fail.
  if (directory_.empty()) {
    for (char letter : system_.driveList) list_.Add(kPickDirectory, std::string{letter, ':'});
    return true;
  }
  if (request_.beforeListing) request_.beforeListing(directory_);
  list_.Add(kPickParent, platform::Cp437("ZURÜCK"));
  // Directories are searched with "*.*" so the file mask does not hide the way down. If the drive
  // is not ready, the first search fails and the second is skipped.
  return SearchDirectory("*.*", true) && SearchDirectory(mask_.empty() ? "*.*" : mask_, false);
}

std::string Picker::DisplayName(int index) const {
  std::string name = list_.Name(index);
  if (list_.Kind(index) == kPickFile && request_.withoutExtension) return WithoutExtension(name);
  return name;
}

// "C:" and "TEXTE" give "C:\TEXTE". At the drive level the name, such as "C:", is already the
// whole path.
std::string Picker::PathOf(std::string_view name) const {
  return directory_.empty() ? std::string(name) : directory_ + "\\" + std::string(name);
}

// The first cell of the row is for the pointer of a directory or parent entry and the last for the
// mark of a file; the name starts in between, in the second cell.
void Picker::DrawEntry(int32_t index, int screenRow) {
  const uint8_t normal = screen_.Colours().normal;
  screen_.FillCells(screenRow, kWindowLeft, ' ', normal, kWindowWidth);
  screen_.PutText(screenRow, kWindowLeft + 1, DisplayName(index), normal);
  if (list_.Kind(index) != kPickFile) screen_.PutCell(screenRow, kWindowLeft, kPointerRight, normal);
  if (list_.Marked(index)) screen_.PutCell(screenRow, kWindowLeft + kWindowWidth - 1, kPointerLeft, normal);
}

void Picker::DrawScrollMarks(int32_t top) {
  const ColourScheme& colours = screen_.Colours();
  const bool above = top > 0;
  // With 40 entries and top 24, 24 + 16 = 40 is not below 40, so the down arrows give way to the
  // line.
  const bool below = top + kListRows < list_.Count();
  // Columns 61 and 77 enclose the F10 label in 63..75, so redrawing the arrows leaves it alone.
  for (int column : {kWindowLeft, kWindowLeft + 16}) {
    if (above)
      screen_.PutCell(5, column, kArrowUp, colours.key);
    else
      screen_.PutCell(5, column, box::kHorizontal, colours.normal);
    if (below)
      screen_.PutCell(kStatusRow, column, kArrowDown, colours.key);
    else
      screen_.PutCell(kStatusRow, column, box::kHorizontal, colours.normal);
  }
}

void Picker::DrawWindow() {
  const ColourScheme& colours = screen_.Colours();
  screen_.PutCell(3, 60, box::kTeeDown, colours.normal);
  for (int row = 4; row <= 21; ++row) screen_.PutCell(row, 60, box::kVertical, colours.normal);
  screen_.PutCell(kStatusRow, 60, box::kTeeUp, colours.normal);
  screen_.FillCells(kStatusRow, kWindowLeft, box::kHorizontal, colours.normal, kWindowWidth);
  // Follows the loop above, which also put a plain vertical line on row 5.
  screen_.PutCell(5, 60, box::kTeeRight, colours.normal);
  screen_.FillCells(5, kWindowLeft, box::kHorizontal, colours.normal, kWindowWidth);
  screen_.PutCell(5, 79, box::kTeeLeft, colours.normal);

  if (!directory_.empty()) {
    // Row 3 holds 58 cells left of the window; a deeper path shows its tail.
    constexpr size_t kRoom = 56;
    std::string shown = directory_;
    // A path of 60 characters becomes "..." and its last 53, which is 56 again. With a blank on
    // each side it fills columns 2..59, right up to the window's border.
    if (shown.size() > kRoom) shown = "..." + shown.substr(shown.size() - (kRoom - 3));
    screen_.PutText(3, 2, " " + shown + " ", colours.input);
  }
  screen_.FillCells(4, kWindowLeft, ' ', colours.normal, kWindowWidth);
  if (request_.mode == kPickMarkFiles) {
    screen_.PutText(4, 62, "Such:", colours.hint);
    screen_.PutText(4, 67, std::string_view(mask_).substr(0, 12), colours.hint);  // up to the border
  } else {
    const int length = static_cast<int>(request_.title.size());
    // A title of 8 characters starts 5 cells in, at column 66.
    screen_.PutText(4, kWindowLeft + (kWindowWidth - length) / 2, request_.title, colours.hint);
  }
}

bool Picker::PathTooLong(size_t length) {
  if (length <= kMaxPathLength) return false;
  ShowHint(screen_, platform::Cp437("Pfad zu lang (höchstens 99 Zeichen)"), screen_.Colours().alert);
  screen_.ErrorTone();
  screen_.ReadKeyIntoLast();
  ShowHint(screen_, request_.hint, screen_.Colours().hint);
  return true;
}

// Does nothing without an open file, so callers need not check the mode. After a failed or short
// write the handle becomes -1, which turns later calls, and the closing in Run, into no-ops.
void Picker::WriteSelection(const std::string& bytes) {
  if (selectionHandle_ < 0 || bytes.empty()) return;
  Dos& dos = system_.dos;
  if (dos.Write(selectionHandle_, bytes.data(), static_cast<uint32_t>(bytes.size())) ==
      static_cast<int32_t>(bytes.size()))
    return;
  // A list with holes would add the wrong files; leave no list at all.
  dos.Close(selectionHandle_);
  dos.Delete(kSelectionFile);
  selectionHandle_ = -1;
}

// Must run before the list is rebuilt, since the marks live in it. Appends one record per marked
// file, a length byte followed by the path: "C:\A.TXT" is stored as the byte 8 and its 8
// characters.
void Picker::WriteMarkedFiles() {
  std::string records;
  for (int i = list_.NonFileCount(); i < list_.Count(); ++i) {
    if (!list_.Marked(i)) continue;
    const std::string path = PathOf(list_.Name(i));
    records += static_cast<char>(path.size());
    records += path;
    ++markedCount_;
  }
  WriteSelection(records);
}

// Shows the present list and handles keys until one of them leaves it. The exits break out of the
// loop rather than return, so that the screen saved here is restored.
Action Picker::ListDialogue() {
  screen_.SaveScreen();
  if (sorted_) list_.Sort();
  DrawWindow();
  int32_t top = 0;
  int bar = 0;
  // Puts the bar on the first file: after 3 other entries it is row 3 of the first page, after 20
  // the page itself starts at entry 20.
  if (request_.withoutExtension && list_.HasFiles()) {
    const int first = list_.NonFileCount();
    if (first < kListRows)
      bar = first;
    else
      top = first;
  }
  PageBrowser browser(screen_, *this, kPickerLayout);
  browser.Show(top, bar);
  DrawScrollMarks(browser.Top());
  const bool driveLevel = directory_.empty();
  if (!sorted_ && !driveLevel) screen_.PutText(kStatusRow, 63, "F10=Sortieren", screen_.Colours().help);

  const int mode = request_.mode;
  Action action;
  for (;;) {
    const uint16_t key = screen_.ReadKeyIntoLast();
    const uint8_t scan = key::Scan(key);
    const uint8_t character = key::Char(key);
    const int count = list_.Count();

    // The browser sees each key first, because it has to notice when another key comes between two
    // presses of Home. A key it takes may have changed the page, so the arrows are drawn again.
    if (browser.HandleKey(key)) {
      DrawScrollMarks(browser.Top());
    } else if (scan == key::Scan(key::kInsert)) {
      // At the drive level there is no directory to confirm.
      if (mode == kPickTargetDirectory && !driveLevel) {
        action = Action::kDirectoryConfirmed;
        break;
      }
      if (mode == kPickMarkFiles) {
        // Flips each file on its own, so marked files lose their mark and the others gain one;
        // directories are left out.
        for (int i = list_.NonFileCount(); i < count; ++i) list_.SetMarked(i, !list_.Marked(i));
        browser.Redraw();
      } else if (mode == kPickSelectOrCreate && !driveLevel) {
        // The length is tested only when a name was given. If either step fails, the list stays
        // open and gets its hint back.
        if (NameNewDatabase(screen_, list_, newName_) == 0 && !PathTooLong(PathOf(newName_).size())) {
          action = Action::kNewDatabase;
          break;
        }
        ShowHint(screen_, request_.hint, screen_.Colours().hint);
      }
    } else if (scan == key::Scan(key::kF1)) {
      if (mode == kPickMarkFiles) {
        action = Action::kNewMask;
        break;
      }
    } else if (scan == key::Scan(key::kF10)) {
      if (!driveLevel && !sorted_) {
        sorted_ = true;
        // Puts the line back over the 13 cells of "F10=Sortieren", which no longer applies.
        screen_.FillCells(kStatusRow, 63, box::kHorizontal, screen_.Colours().normal, 13);
        list_.Sort();
        // Sorting moves the entries under the bar, so the view starts again at the top.
        browser.Show(0, 0);
        DrawScrollMarks(browser.Top());
      }
    } else if (character == 0x1B) {
      // Escape is also how marking is finished, so the marks of this directory are kept.
      if (mode == kPickMarkFiles) WriteMarkedFiles();
      action = Action::kCancelled;
      break;
    } else if (character == 0x0D && browser.Current() < count) {
      const int index = browser.Current();
      const uint8_t kind = list_.Kind(index);
      if (kind == kPickFile) {
        if (mode == kPickMarkFiles) {
          list_.SetMarked(index, !list_.Marked(index));
          browser.RedrawCurrent();
          continue;
        }
        // Tested before the dialogue closes, so the user can still pick something else.
        if (PathTooLong(PathOf(DisplayName(index)).size())) continue;
        chosenIndex_ = index;
        action = Action::kFileChosen;
        break;
      }
      if (kind == kPickDirectory) {
        // Keeps `directory_` within the limit on the way down, since each level makes it longer.
        if (PathTooLong(PathOf(list_.Name(index)).size())) continue;
        if (mode == kPickMarkFiles) WriteMarkedFiles();
        chosenIndex_ = index;
        action = Action::kEnterDirectory;
        break;
      }
      // Only the parent entry is left here, as files and directories were dealt with above.
      if (mode == kPickMarkFiles) WriteMarkedFiles();
      action = Action::kParent;
      break;
    }
  }
  screen_.RestoreScreen();
  return action;
}

// Repeats list and dialogue until a choice or a cancel. Leaving the loop by any path reaches the
// lines below it, which finish the selection file.
int Picker::Run(std::string& chosenName, int* markedCount) {
  Dos& dos = system_.dos;
  if (request_.mode == kPickMarkFiles) selectionHandle_ = dos.Create(kSelectionFile);
  int result = kPickCancelled;
  for (bool running = true; running;) {
    if (!BuildList()) {
      char message[64];
      // BuildList fails only for a directory that is not empty, so the first character exists and
      // is the drive letter.
      std::snprintf(message, sizeof message, "Laufwerk '%c:' nicht bereit / Lesefehler", directory_[0]);
      ShowHint(screen_, message, screen_.Colours().alert);
      screen_.ErrorTone();
      screen_.ReadKeyIntoLast();
      // Falls back to the list of drives, which is built without touching a disk.
      directory_.clear();
      // Looks only at a key that is already waiting: Escape cancels the run, any other is used up,
      // and with none the loop goes on at once.
      if (screen_.KeyAvailable() && key::Char(screen_.ReadKeyIntoLast()) == 0x1B) break;
      continue;
    }
    UpperCaseAscii(mask_);
    ShowHint(screen_, request_.hint, screen_.Colours().hint);
    switch (ListDialogue()) {
      case Action::kFileChosen:
        // The extension is cut in both display modes, so the caller gets a path without one.
        chosenName = PathOf(WithoutExtension(list_.Name(chosenIndex_)));
        result = kPickChosen;
        running = false;
        break;
      case Action::kEnterDirectory:
        directory_ = PathOf(list_.Name(chosenIndex_));
        break;
      case Action::kParent: {
        const size_t slash = directory_.rfind('\\');
        // "C:\A\B" becomes "C:\A", then "C:", and with no backslash left the empty directory,
        // which lists the drives.
        directory_.erase(slash == std::string::npos ? 0 : slash);
        break;
      }
      case Action::kCancelled:
        running = false;
        break;
      case Action::kNewDatabase:
        chosenName = PathOf(newName_);
        result = kPickNewDatabase;
        running = false;
        break;
      case Action::kDirectoryConfirmed:
        // The result is `directory_` itself; `chosenName` is left as it was.
        result = kPickChosen;
        running = false;
        break;
      case Action::kNewMask: {
        ShowHint(screen_, "Neue Suchmaske eingeben:", screen_.Colours().hint);
        // Edited as a copy, so a refused entry leaves the present mask in force.
        std::string mask = mask_;
        EditLine(screen_, kHintRow, 38, mask, 13, screen_.Colours().input);
        UpperCaseAscii(mask);
        // A mask is a name pattern within this directory; a path in it would
        // list files of another directory under this one's name.
        if (mask.find_first_of(":\\/") == std::string::npos)
          mask_ = mask;
        else
          screen_.ErrorTone();
        break;
      }
    }
  }
  // A length byte of 0 ends the records; no real path has that length. Without an open selection
  // file nothing is written.
  WriteSelection(std::string(1, '\0'));
  if (selectionHandle_ >= 0) dos.Close(selectionHandle_);
  if (markedCount != nullptr) *markedCount = markedCount_;
  return result;
}

}  // namespace

// The picker works on its own copy of the directory, which is written back whatever the result, so
// a cancelled run also leaves the caller in the directory last shown.
int RunPicker(Screen& screen, System& system, std::string& directory, const PickerRequest& request, std::string& chosenName,
              int* markedCount) {
  Picker picker(screen, system, request, directory);
  const int result = picker.Run(chosenName, markedCount);
  directory = picker.Directory();
  return result;
}

// Runs the picker for its directory alone; the name it may fill in is dropped. The hint text is
// held in a local so that it lasts until the picker returns.
int PickTargetDirectory(Screen& screen, System& system, std::string& directory) {
  const std::string hint = platform::Cp437("Bitte den Zielpfad wählen, EINFÜG = Pfad bestätigen");
  PickerRequest request;
  request.mask = "*.*";
  request.title = "";
  request.mode = kPickTargetDirectory;
  request.hint = hint;
  std::string unused;
  return RunPicker(screen, system, directory, request, unused);
}

}  // namespace bvx

/*
 * Shows one stored document in the list rows and obeys keys until ESC. ViewDocument builds a
 * DocumentViewer; Open reads the catalog record and builds the hit marker, then Run draws the
 * first page and hands each key to a method. ReadLine takes a line from the reader and decodes it
 * into the page, and the rows are drawn from there, with MarkRow painting the hits. The marked
 * line is top_ + row_; Position refills the page, while Down and Up shift it by one line. Search
 * words and the control character switch live in the shared QueryState, so they reach beyond one
 * viewer.
 */
#include "viewer/document_viewer.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "archive/document_kind.h"
#include "archive/document_reader.h"
#include "document/document_entry.h"
#include "document/document_line.h"
#include "document/hit_marking.h"
#include "output/output_menu.h"
#include "platform/bios_keys.h"
#include "platform/cp437.h"
#include "query/help_texts.h"
#include "query/query_screen.h"
#include "query/statistics_window.h"
#include "screen/box_drawing.h"
#include "viewer/file_information.h"
#include "viewer/reference_search.h"
#include "viewer/viewer_page.h"

namespace bvx {
namespace {

// Text fills screen columns 1 to 78; columns 0 and 79 hold the frame and the line marker.
constexpr int kWidth = 78;
constexpr int kHitRow = 8;  // where a jump puts its line
// The message in DocumentSearch spells out this 20, so the two have to change together.
constexpr size_t kMaxDocumentSearchWords = 20;
constexpr int kFlushEvery = 256;  // lines between screen updates of a hit search

class DocumentViewer {
 public:
  DocumentViewer(QueryState& state, QueryOutput& output, DocumentListMode mode)
      : state_(state), screen_(state.screen), output_(output), mode_(mode),
        reader_(state.system.dos, state.database.Handle(DbFile::kTextStore),
                state.database.Handle(DbFile::kLineIndex)),
        page_(PageMemory()) {}

  bool Open(int32_t documentNumber);
  void Run();

 private:
  uint8_t* PageMemory();
  bool HitMode() const { return mode_ == DocumentListMode::kHitList; }
  int Kind() const { return DocumentKind(record_.typeWord); }
  bool Tarvo() const { return record_.typeWord == kTypeTarvo; }
  bool Dbase() const { return IsDbaseKind(Kind()); }
  int64_t Lines() const { return record_.lineCount; }
  int64_t Marked() const { return top_ + row_; }
  int HelpContext() const {
    if (HitMode()) return kHelpViewerHitList;
    return marker_.Empty() ? kHelpViewerAllDocuments : kHelpViewerSearched;
  }
  void Beep() { screen_.ErrorTone(); }

  // Line k decoded into `text`; false (text empty) when it cannot be read.
  bool ReadLine(int64_t k, std::string& text);
  // The line after page row `row`, from the page or the text store.
  const std::string_view* NextOf(int row);
  void BuildMarker();

  void Position(int64_t top);
  void JumpTo(int64_t line);
  void DrawRows();
  void DrawRow(int row);
  void MarkRow(int row);
  void DrawMarker(bool on);
  void MoveMarker(int row);
  void DrawCounter(int64_t shownLine);
  void DrawCounter() { DrawCounter(Marked()); }
  void DrawHeading();
  void RestoreSeparator();
  void DrawKeyBar();
  const char* KeyNineLabel() const;

  void Down();
  void Up();
  void PageDown();
  void PageUp();
  void Home();
  void End();
  void ScrollRight(int by);
  void ScrollLeft(int by);
  void FindHit(bool forward, int64_t from);
  void JumpToLine();
  void DocumentSearch();
  void SwitchF9();
  void References();
  void Leave();

  QueryState& state_;
  Screen& screen_;
  QueryOutput& output_;
  DocumentListMode mode_;
  CatalogRecord record_;
  DocumentReader reader_;
  std::vector<uint8_t> ownPage_;  // only when the merge area is too small
  // Has to be declared after state_ and ownPage_: its initialiser calls PageMemory, which reads
  // the one and may fill the other.
  ViewerPage page_;
  DbaseLayout dbase_;
  HitMarker marker_;
  // Line number, counted from 0, of the first page row. row_ counts from there to the marked line,
  // and offset_ is the number of columns scrolled off to the left.
  int64_t top_ = 0;
  int row_ = 0;
  int offset_ = 0;
  bool readable_ = false;  // the text store holds the document as its record says
  bool rulerOn_ = false;
  bool homeRepeat_ = false;
  // Makes Run skip its hint once, so that a message set by the last key stays up until the next
  // one.
  bool keepMessage_ = false;
  // Number of the line whose decoded text is in lookahead_, -1 for none.
  int64_t lookaheadLine_ = -1;
  std::string lookahead_;
  // Storage behind the pointer NextOf returns, which therefore holds good only until the next
  // call.
  std::string_view nextView_;
};

// Borrows the merge area when it can take kPageBytes, else allocates a zeroed buffer. A borrowed
// page is lost when something else writes to the merge area, so Position has to refill it after
// such a call.
uint8_t* DocumentViewer::PageMemory() {
  if (state_.areas.merge != nullptr && state_.areas.sizeA >= static_cast<int32_t>(kPageBytes))
    return reinterpret_cast<uint8_t*>(state_.areas.merge);
  ownPage_.assign(kPageBytes, 0);
  return ownPage_.data();
}

// Fails only for a negative number or an unreadable catalog record. A text store that does not
// open leaves readable_ false, which also keeps FindHit from walking the lines.
bool DocumentViewer::Open(int32_t documentNumber) {
  if (documentNumber < 0 || !state_.database.ReadCatalog(documentNumber, record_)) return false;
  readable_ = reader_.Open(record_).ok();  // a damaged document shows empty lines
  // Must be known before the first ReadLine, which passes the line length to the decoder;
  // DrawHeading takes the ruler from it.
  if (Dbase()) {
    std::vector<uint8_t> header;
    reader_.ReadHeader(header);
    dbase_ = ReadDbaseLayout(header);
  }
  BuildMarker();
  return true;
}

// Has to run again whenever state_.words changes, because marker_ is built from the words as they
// stand at the call.
void DocumentViewer::BuildMarker() {
  std::vector<std::string> words;
  for (const SearchWord& word : state_.words) words.push_back(word.text);
  marker_ = HitMarker(words, HitMode() ? MarkStyle::kWholeWords : MarkStyle::kExactOccurrences);
}

bool DocumentViewer::ReadLine(int64_t k, std::string& text) {
  text.clear();
  if (k < 0 || k >= Lines()) return false;
  const auto line = static_cast<uint32_t>(k);
  StoredLine stored;
  Status s;
  if (reader_.position() == line) {
    s = reader_.Next(stored);
  } else if (reader_.position() == line + 1) {
    s = reader_.Previous(stored);
  } else {
    s = reader_.SeekLine(line);
    if (s.ok()) s = reader_.Next(stored);
  }
  if (!s.ok()) return false;
  text = DecodeDisplayLine(stored.body, record_.typeWord, state_.showControlCharacters, Dbase() ? dbase_.lineLength : -1,
                           state_.system.utf8Lines);
  // Text beyond kMaxRowLength is neither shown nor searched, since FindHit reads its lines through
  // here too.
  if (text.size() > kMaxRowLength) text.resize(kMaxRowLength);
  return true;
}

const std::string_view* DocumentViewer::NextOf(int row) {
  if (row + 1 < page_.rows()) {
    nextView_ = page_.Row(row + 1);
    return &nextView_;
  }
  const int64_t line = top_ + row + 1;
  if (line >= Lines()) return nullptr;
  if (lookaheadLine_ != line) {
    ReadLine(line, lookahead_);
    lookaheadLine_ = line;
  }
  nextView_ = lookahead_;
  return &nextView_;
}

// Callers set row_ first, as the marker and the counter are drawn from it at the end.
void DocumentViewer::Position(int64_t top) {
  top_ = std::max<int64_t>(0, top);
  // The text held was decoded under the old settings; after F9 the same line number can stand for
  // different text.
  lookaheadLine_ = -1;
  page_.Clear();
  std::string text;
  for (int row = 0; row < kPageRows && top_ + row < Lines(); ++row) {
    ReadLine(top_ + row, text);
    page_.Set(row, text);
  }
  DrawHeading();
  DrawRows();
  const uint8_t normal = screen_.Colours().normal;
  // Wipes the marker wherever it stood: row_ may already hold the new row, so the old one is no
  // longer known.
  for (int row = kListFirstRow; row <= kListLastRow; ++row) {
    screen_.PutCell(row, 0, box::kVertical, normal);
    screen_.PutCell(row, 79, box::kVertical, normal);
  }
  DrawMarker(true);
  DrawCounter();
}

void DocumentViewer::JumpTo(int64_t line) {
  const int64_t top = line >= kHitRow ? line - kHitRow : 0;
  row_ = static_cast<int>(line - top);
  Position(top);
}

void DocumentViewer::DrawRows() {
  for (int row = 0; row < kPageRows; ++row) DrawRow(row);
}

void DocumentViewer::DrawRow(int row) {
  const std::string_view text = page_.Row(row);
  screen_.PutWindowLine(kListFirstRow + row, 1, text, screen_.Colours().normal, offset_,
                        static_cast<int>(text.size()));
  // Must follow the text output, which draws the row in the normal colour.
  MarkRow(row);
}

// A word split by a hyphen needs both neighbours: its first half is found with the following line,
// its second half with the row above. Row 0 has no row above it on the page, so a second half
// there stays unmarked.
void DocumentViewer::MarkRow(int row) {
  if (marker_.Empty() || row >= page_.rows()) return;
  const std::string_view text = page_.Row(row);
  const std::string_view* next = HitMarker::EndsHyphenated(text) ? NextOf(row) : nullptr;
  std::vector<HitSpan> spans = marker_.Spans(text, next);
  if (row > 0) {
    const std::vector<HitSpan> more = marker_.ContinuationSpans(page_.Row(row - 1), text);
    spans.insert(spans.end(), more.begin(), more.end());
  }
  for (const HitSpan& span : spans)
    screen_.PaintScrolledAttributes(kListFirstRow + row, span.column, span.length, screen_.Colours().input, offset_);
}

void DocumentViewer::DrawMarker(bool on) {
  const ColourScheme& c = screen_.Colours();
  const int row = kListFirstRow + row_;
  screen_.PutCell(row, 0, on ? 0x10 : box::kVertical, on ? c.key : c.normal);
  screen_.PutCell(row, 79, on ? 0x11 : box::kVertical, on ? c.key : c.normal);
}

void DocumentViewer::MoveMarker(int row) {
  // Erased before row_ changes, since DrawMarker works on the row that row_ names.
  DrawMarker(false);
  row_ = row;
  DrawMarker(true);
  DrawCounter();
}

void DocumentViewer::DrawCounter(int64_t shownLine) {
  const ColourScheme& c = screen_.Colours();
  ShowCounter(screen_, shownLine + 1, Lines());
  // Clears the column range shown before, so that offset 0 leaves a plain line; offset 78 then
  // shows "Spalte 79 - 156".
  screen_.FillCells(kCounterRow, 13, box::kHorizontal, c.normal, 25);
  if (offset_ > 0) {
    char text[48];
    std::snprintf(text, sizeof text, " Spalte %d - %d ", offset_ + 1, offset_ + kWidth);
    screen_.PutText(kCounterRow, 13, text, c.help);
  }
  ShowReferenceLevel(screen_, state_.nestingLevel);
}

// DrawHeading calls this before a title, so that a short one leaves nothing of the ruler or a
// longer text behind; Leave uses it to give the row back.
void DocumentViewer::RestoreSeparator() {
  const uint8_t normal = screen_.Colours().normal;
  screen_.PutCell(3, 0, box::kTeeRight, normal);
  screen_.FillCells(3, 1, box::kHorizontal, normal, kWidth);
  screen_.PutCell(3, 41, box::kTeeUp, normal);
  screen_.PutCell(3, 79, box::kTeeLeft, normal);
}

void DocumentViewer::DrawHeading() {
  const uint8_t help = screen_.Colours().help;
  if (rulerOn_) {
    screen_.PutWindowLine(3, 1, dbase_.ruler, help, offset_, static_cast<int>(dbase_.ruler.size()));
    return;
  }
  RestoreSeparator();
  screen_.PutText(3, 1, EntryText(record_, true, state_.nameDisplayMode), help);
}

// Names the view F9 would switch to. Tarvo documents get no label because SwitchF9 ignores them.
const char* DocumentViewer::KeyNineLabel() const {
  if (Dbase()) return rulerOn_ ? "Fld -" : "Fld +";
  if (Tarvo()) return "";
  return state_.showControlCharacters ? "Text " : "Alles";
}

void DocumentViewer::DrawKeyBar() {
  StartKeyBar(screen_);
  const bool hitKeys = HitMode() || !marker_.Empty();
  ShowKeyEntry(screen_, 8, "2", HitMode() ? "Statistik" : "Suchen");
  if (hitKeys) {
    ShowKeyEntry(screen_, 20, "3", "Vor");
    ShowKeyEntry(screen_, 26, "4", platform::Cp437("Rück"));
  }
  ShowKeyEntry(screen_, 33, "5", "Zeile");
  ShowKeyEntry(screen_, 41, "6", "Referenz");
  ShowKeyEntry(screen_, 55, "8", "Info");
  ShowKeyEntry(screen_, 62, "9", KeyNineLabel());
  ShowKeyEntry(screen_, 70, "10", "Ausgabe");
}

void DocumentViewer::Down() {
  if (Marked() + 1 >= Lines()) return Beep();
  if (row_ < kPageRows - 1) return MoveMarker(row_ + 1);
  std::string text;
  // MarkRow has already read this line if the last row ended in a hyphen. The test needs the old
  // top_, so it comes before the shift.
  const bool fromLookahead = lookaheadLine_ == top_ + kPageRows;
  if (fromLookahead)
    text = lookahead_;
  else
    ReadLine(top_ + kPageRows, text);
  screen_.ScrollWindowUp(kListFirstRow, 1, kListLastRow, kWidth, screen_.Colours().normal);
  page_.ShiftUp();
  page_.Set(kPageRows - 1, text);
  // Comes before DrawRow, as NextOf works out the line below the page from top_.
  ++top_;
  DrawRow(kPageRows - 1);
  DrawCounter();
}

void DocumentViewer::Up() {
  if (row_ > 0) return MoveMarker(row_ - 1);
  if (top_ == 0) return Beep();
  std::string text;
  ReadLine(top_ - 1, text);
  lookaheadLine_ = -1;
  screen_.ScrollWindowDown(kListFirstRow, 1, kListLastRow, kWidth, screen_.Colours().normal);
  page_.ShiftDown();
  page_.Set(0, text);
  --top_;
  DrawRow(0);
  MarkRow(1);  // the second half of a word split at the end of the new row
  DrawCounter();
}

void DocumentViewer::PageDown() {
  if (Lines() <= kPageRows || top_ + kPageRows >= Lines()) return Beep();
  if (Marked() + kPageRows >= Lines()) {
    row_ = kPageRows - 1;
    return Position(Lines() - kPageRows);
  }
  Position(top_ + kPageRows);
}

void DocumentViewer::PageUp() {
  if (Lines() <= kPageRows || Marked() == 0) return Beep();
  if (top_ < kPageRows) {
    row_ = 0;
    return Position(0);
  }
  Position(top_ - kPageRows);
}

void DocumentViewer::Home() {
  if (!homeRepeat_) return MoveMarker(0);
  offset_ = 0;
  row_ = 0;
  Position(0);
}

void DocumentViewer::End() {
  if (Lines() == 0) return;
  if (Lines() > kPageRows) {
    row_ = kPageRows - 1;
    return Position(Lines() - kPageRows);
  }
  MoveMarker(static_cast<int>(Lines() - 1 - top_));
}

void DocumentViewer::ScrollRight(int by) {
  // Scrolls only while some row reaches past the right edge, so that a step leaves text in view.
  if (!page_.AnyLongerThan(offset_ + kWidth)) return Beep();
  offset_ += by;
  if (rulerOn_) DrawHeading();
  DrawRows();
  DrawCounter();
}

void DocumentViewer::ScrollLeft(int by) {
  if (offset_ == 0) return Beep();
  offset_ = std::max(0, offset_ - by);
  if (rulerOn_) DrawHeading();
  DrawRows();
  DrawCounter();
}

// Searches line by line from `from` (forward: up to the last line;
// backward: down to line 0), counting in row 20.
void DocumentViewer::FindHit(bool forward, int64_t from) {
  if (forward)
    ShowKeyEntry(screen_, 20, "3", "Vor", true);
  else
    ShowKeyEntry(screen_, 26, "4", platform::Cp437("Rück"), true);
  const auto restoreLabel = [&] {
    if (forward)
      ShowKeyEntry(screen_, 20, "3", "Vor");
    else
      ShowKeyEntry(screen_, 26, "4", platform::Cp437("Rück"));
  };
  // `after` holds line afterLine, read ahead for a word split at a line end
  // (forward) or the line read before (backward).
  std::string line, after;
  int64_t afterLine = -1;
  int64_t found = -1;
  int column = -1;
  int counted = 0;
  // Lines that cannot be read hold no hit; a damaged line count is not walked.
  for (int64_t k = from; readable_ && k >= 0 && k < Lines(); k += forward ? 1 : -1) {
    DrawCounter(k);
    if (++counted % kFlushEvery == 0) screen_.Flush();
    // Going forward, a line read ahead for a hyphen becomes the current one. After the swap
    // `after` holds the old line, so its number is dropped.
    if (forward && afterLine == k) {
      line.swap(after);
      afterLine = -1;
    } else {
      ReadLine(k, line);
    }
    std::string_view next;
    const std::string_view* nextPtr = nullptr;
    if (HitMarker::EndsHyphenated(line) && k + 1 < Lines()) {
      if (afterLine != k + 1) {
        ReadLine(k + 1, after);
        afterLine = k + 1;
      }
      next = after;
      nextPtr = &next;
    }
    column = marker_.FirstHit(line, nextPtr);
    if (column >= 0) {
      found = k;
      break;
    }
    // Going backward, this line follows the one tested next, so it is kept in case that one ends
    // in a hyphen.
    if (!forward) {
      after.swap(line);
      afterLine = k;
    }
  }
  restoreLabel();
  if (found < 0) {
    DrawCounter();
    return Beep();
  }
  int offset = offset_;
  // A hit outside the 78 visible columns is brought into view with up to 30 columns before it:
  // column 100 gives offset 70, column 20 gives offset 0.
  if (column < offset_ || column - offset_ >= kWidth) offset = std::max(0, column - 30);
  if (found >= top_ && found < top_ + page_.rows() && offset == offset_) {
    MoveMarker(static_cast<int>(found - top_));
  } else {
    offset_ = offset;
    JumpTo(found);
  }
  Click(screen_);
}

void DocumentViewer::JumpToLine() {
  const ColourScheme& c = screen_.Colours();
  ShowKeyEntry(screen_, 33, "5", "Zeile", true);
  ShowMessage(screen_, platform::Cp437("Zeilennummer eingeben und RETURN drücken, ESC = Abbruch"), c.hint);
  std::string text = std::to_string(Marked() + 1);
  int64_t line = -1;
  while (QueryInputField(screen_, kCounterRow, 60, text, 6, -1, {}, c.help) == kInputEnter) {
    size_t p = text.find_first_not_of(' ');
    int64_t value = 0;
    bool digits = p != std::string::npos;
    for (; digits && p < text.size(); ++p) {
      if (text[p] < '0' || text[p] > '9') digits = false;
      else value = value * 10 + (text[p] - '0');
    }
    if (digits && value >= 1 && value <= Lines()) {
      line = value - 1;
      break;
    }
    Beep();
  }
  DrawKeyBar();
  if (line >= 0)
    JumpTo(line);
  else
    DrawCounter();
}

void DocumentViewer::DocumentSearch() {
  const ColourScheme& c = screen_.Colours();
  ShowMessage(screen_, platform::Cp437("Suchbegriff eingeben und RETURN drücken"), c.normal);
  // Edited as a copy, so that ESC leaves state_.input alone.
  std::string text = state_.input;
  const int result = QueryInputField(screen_, kInputRow, kInputColumn, text, kQueryInputWidth, -1, {}, c.input);
  screen_.FillCells(kInputRow, kInputColumn, ' ', c.input, kQueryInputWidth);
  if (result != kInputEnter) return;  // ESC keeps the search as it was
  state_.input = text;
  bool cut = false;
  const std::vector<std::string> words = SplitDocumentSearch(text, kMaxDocumentSearchWords, cut);
  // The new words replace those in the shared state, so an entry without words removes the marks
  // and the F3 and F4 labels.
  state_.words.clear();
  for (const std::string& word : words) {
    SearchWord entry;
    entry.text = word;
    state_.words.push_back(entry);
  }
  if (words.empty()) state_.input.clear();
  BuildMarker();
  DrawKeyBar();
  DrawRows();
  DrawMarker(true);
  if (cut) {
    ShowMessage(screen_, platform::Cp437("Maximal 20 Suchworte, die weiteren werden nicht gesucht"), c.alert);
    Beep();
    keepMessage_ = true;
  }
  // Starts at the marked line itself, while F3 starts one below it.
  if (!marker_.Empty()) FindHit(true, Marked());
}

// The ruler switch belongs to this viewer, the control character switch to the shared state, so
// the latter outlasts the document. Position has to reread the page because its rows hold decoded
// text.
void DocumentViewer::SwitchF9() {
  if (Tarvo()) return;
  if (Dbase())
    rulerOn_ = !rulerOn_;
  else
    state_.showControlCharacters = !state_.showControlCharacters;
  DrawKeyBar();
  Position(top_);
}

// The nested lists reuse the merge area that holds the page and may switch
// the control characters, so the viewer is drawn again afterwards, marking
// the search words the reference search brought back.
void DocumentViewer::References() {
  ShowKeyEntry(screen_, 41, "6", "Referenz", true);
  SearchReferences(state_, output_);
  BuildMarker();
  DrawKeyBar();
  Position(top_);
}

void DocumentViewer::Leave() {
  const ColourScheme& c = screen_.Colours();
  DrawMarker(false);
  screen_.FillCells(kInputRow, kInputColumn, ' ', c.input, kQueryInputWidth);
  screen_.FillCells(kCounterRow, 13, box::kHorizontal, c.normal, 25);
  RestoreSeparator();
}

void DocumentViewer::Run() {
  DrawKeyBar();
  Position(0);
  while (true) {
    if (!keepMessage_)
      ShowMessage(screen_, platform::Cp437("Blättern mit Cursortasten, Ende=ESC"), screen_.Colours().hint);
    keepMessage_ = false;
    const uint16_t k = ReadKeyWithHelp(screen_, HelpContext(), false, Kind());
    const bool home = k == key::kHome;
    switch (k) {
      case key::kDown: Down(); break;
      case key::kUp: Up(); break;
      case key::kPageDown: PageDown(); break;
      case key::kPageUp: PageUp(); break;
      case key::kHome: Home(); break;
      case key::kEnd: End(); break;
      case key::kRight: ScrollRight(kWidth); break;
      case key::kLeft: ScrollLeft(kWidth); break;
      case key::kCtrlRight: ScrollRight(1); break;
      case key::kCtrlLeft: ScrollLeft(1); break;
      case key::kF2:
        if (HitMode())
          ShowStatisticsWindow(screen_, state_.words, true);
        else
          DocumentSearch();
        break;
      case key::kF3:
      case key::kF4:
        if (marker_.Empty()) {
          Beep();
        } else if (k == key::kF3) {
          // Both directions leave out the marked line, so further hits in the same line are not
          // visited one by one.
          FindHit(true, Marked() + 1);
        } else {
          FindHit(false, Marked() - 1);
        }
        break;
      case key::kF5: JumpToLine(); break;
      case key::kF6: References(); break;
      case key::kF8: ShowFileInformation(screen_, record_, 55); break;
      case key::kF9: SwitchF9(); break;
      case key::kF10:
        OutputMenuForDocument(state_, output_, record_);
        // Reads the rows from the text store again, so the redraw does not depend on what the page
        // memory holds after the menu.
        Position(top_);
        break;
      default:
        if (key::Char(k) == 0x1B) return Leave();
        if (key::Char(k) == 0x0D) {
          if (offset_ > 0) {
            offset_ = 0;
            if (rulerOn_) DrawHeading();
            DrawRows();
            DrawCounter();
          }
          break;
        }
        Beep();
        break;
    }
    // Set after the dispatch, so that Home() still sees whether the key before was Home.
    homeRepeat_ = home;
  }
}

}  // namespace

// Run needs the record and the marker that Open sets, so a failed Open ends the call.
void ViewDocument(QueryState& state, QueryOutput& output, int32_t documentNumber, DocumentListMode mode) {
  auto viewer = std::make_unique<DocumentViewer>(state, output, mode);
  if (!viewer->Open(documentNumber)) {
    state.screen.ErrorTone();
    return;
  }
  viewer->Run();
}

}  // namespace bvx

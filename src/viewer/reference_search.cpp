#include "viewer/reference_search.h"

#include "platform/bios_keys.h"
#include "platform/cp437.h"
#include "query/combination.h"
#include "query/help_texts.h"
#include "query/query_screen.h"
#include "viewer/document_list.h"
#include "viewer/query_level.h"
#include "viewer/reference_area.h"

namespace bvx {
namespace {

ReferenceArea AreaOf(const Screen& screen) {
  std::array<std::string, kAreaRows> rows;
  for (int row = kAreaFirstRow; row <= kAreaLastRow; ++row)
    for (int column = kAreaFirstColumn; column <= kAreaLastColumn; ++column)
      rows[row - kAreaFirstRow].push_back(static_cast<char>(screen.CharacterAt(row, column)));
  return ReferenceArea(rows);
}

class ReferenceSelection {
 public:
  ReferenceSelection(QueryState& state, QueryOutput& output)
      : state_(state), screen_(state.screen), output_(output), area_(AreaOf(state.screen)) {}

  void Run();

 private:
  void ShowInstruction();
  void Highlight() { screen_.InvertCells(cursor_.row, cursor_.column, area_.WordLength(cursor_)); }
  void MoveTo(CellPosition to);
  void TakeWord();
  // Shows the documents of the words just looked up, one level deeper;
  // false, with nothing shown, when they cannot be combined.
  bool ShowNestedList(std::string& failure);
  // Puts the enclosing query back and leaves `text` on the message line.
  void Fail(const QueryLevel& level, const std::string& text);

  QueryState& state_;
  Screen& screen_;
  QueryOutput& output_;
  const ReferenceArea area_;
  CellPosition cursor_;
  platform::CellBuffer entry_;     // the screen before the selection
  bool messageStanding_ = false;   // a failure stays on the message line until the next key
};

void ReferenceSelection::ShowInstruction() {
  ShowMessage(screen_, platform::Cp437("Suchbegriff mit den Cursortasten wählen, RET=Referenz, ESC=Ende"),
              screen_.Colours().alert);
}

void ReferenceSelection::MoveTo(CellPosition to) {
  Highlight();
  cursor_ = to;
  Highlight();
}

void ReferenceSelection::Fail(const QueryLevel& level, const std::string& text) {
  RestoreQueryLevel(level, state_);
  ShowMessage(screen_, text, screen_.Colours().alert);
  screen_.ErrorTone();
  messageStanding_ = true;
}

bool ReferenceSelection::ShowNestedList(std::string& failure) {
  PrepareWords(state_.words, false);
  ResultCombiner combiner(state_.areas, state_.database, state_.DocumentCount());
  const CombineOutcome outcome = combiner.Und(state_.words);
  state_.hitCount = combiner.HitCount();
  failure = CombineFailureMessage(outcome, state_.hitCount);
  if (!failure.empty()) return false;
  ++state_.nestingLevel;
  ShowDocumentList(state_, output_, DocumentListMode::kHitList);
  --state_.nestingLevel;
  return true;
}

void ReferenceSelection::TakeWord() {
  const std::string word = area_.TakeWord(cursor_, kQueryInputWidth);
  if (word.empty()) return screen_.ErrorTone();
  // Saved before the input changes, so that the enclosing input comes back.
  const QueryLevel level = SaveQueryLevel(state_);
  state_.input = word;
  const int result = SplitAndLookUp(word, state_.mode, state_.maxWordLength, state_.prefixTable,
                                    state_.database, state_.words);
  if (result == kLookupIndexDamaged) return Fail(level, IndexDamagedMessage());
  // In mode FREI the lookup counts a missing word as found; its count tells.
  if (result < 0 || state_.words.empty() || !state_.words.front().Found()) {
    ShowMessage(screen_, platform::Cp437("Suchbegriff nicht gefunden. Taste drücken ..."), screen_.Colours().alert);
    screen_.ErrorTone();
    screen_.ReadKey();
    return RestoreQueryLevel(level, state_);
  }
  std::string failure;
  if (!ShowNestedList(failure)) return Fail(level, failure);
  RestoreQueryLevel(level, state_);
}

void ReferenceSelection::Run() {
  screen_.SaveScreen();
  entry_ = screen_.SavedScreen();
  screen_.SetBlockAttribute(screen_.Colours().normal);
  ShowInstruction();
  cursor_ = area_.First(cursor_);
  Highlight();
  Click(screen_);
  while (true) {
    const uint16_t k = ReadKeyWithHelp(screen_, kHelpReferenceSelection, false);
    if (messageStanding_) ShowInstruction();
    messageStanding_ = false;
    switch (k) {
      case key::kDown: MoveTo(area_.Down(cursor_)); break;
      case key::kUp: MoveTo(area_.Up(cursor_)); break;
      case key::kRight: MoveTo(area_.Right(cursor_)); break;
      case key::kLeft: MoveTo(area_.Left(cursor_)); break;
      case key::kHome: MoveTo(area_.First(cursor_)); break;
      case key::kEnd: MoveTo(area_.Last(cursor_)); break;
      default:
        if (key::Char(k) == 0x1B) {
          // Our own copy: help boxes and nested screens reuse the one save buffer.
          screen_.SetSavedScreen(entry_);
          screen_.RestoreScreen();
          return;
        }
        if (key::Char(k) == 0x0D) {
          TakeWord();
          break;
        }
        screen_.ErrorTone();
        break;
    }
  }
}

}  // namespace

void SearchReferences(QueryState& state, QueryOutput& output) { ReferenceSelection(state, output).Run(); }

}  // namespace bvx

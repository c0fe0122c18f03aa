/*
 * Runs the interactive query loop on one database. One QueryState is shared by the key handlers,
 * the search and the lists; a pass of the loop reads the input field and gives non-empty input to
 * Search. Search takes word combinations through look-up and combining to the document list, and
 * sends other input to the word list. messageFlag links the passes: while it is set, the loop
 * leaves the message and the list area standing instead of drawing the prompt.
 */
#include "search/query_driver.h"

#include <cstdio>

#include "output/list_reports.h"
#include "platform/cp437.h"
#include "query/query_screen.h"
#include "query/query_start.h"
#include "query/statistics_window.h"
#include "screen/box_drawing.h"
#include "screen/frame.h"
#include "search/notice_box.h"
#include "search/word_list.h"
#include "viewer/document_list.h"

namespace bvx {
namespace {

// Reports the outcome of a search with a beep; a refused search term
// (`refusal`) is shown as an alert.
void ShowSearchMessage(QueryState& state, const std::string& text, bool refusal = false) {
  Screen& screen = state.screen;
  ShowMessage(screen, text, refusal ? screen.Colours().alert : screen.Colours().normal);
  screen.ErrorTone();
  // Tells the loop in RunQuery to skip the prompt and the clearing of the list area on its next
  // pass; without it the message would be overwritten at once.
  state.messageFlag = true;
}

void SearchWordMaskOrTerm(QueryState& state, QueryOutput& output) {
  const WordListMessage message = SearchWordList(state, output);
  if (!message.text.empty()) ShowSearchMessage(state, message.text, message.refusal);
}

void Combine(QueryState& state, QueryOutput& output) {
  Screen& screen = state.screen;
  ShowMessage(screen, "Eingabe wird bearbeitet ...", screen.Colours().hint);
  screen.Flush();
  ResultCombiner combiner(state.areas, state.database, state.DocumentCount());
  const CombineOutcome outcome = CombineByMode(combiner, state.mode, state.words);
  // Stored before the failure text is made, because that text depends on the count as well as on
  // the outcome.
  state.hitCount = combiner.HitCount();
  state.hitListSorted = false;
  const std::string failure = CombineFailureMessage(outcome, state.hitCount);
  if (!failure.empty()) return ShowSearchMessage(state, failure);
  ShowDocumentList(state, output, DocumentListMode::kHitList);
}

// The key bar of the query input field.
void ShowInputKeyBar(QueryState& state) {
  Screen& screen = state.screen;
  static const char* const kModeNames[] = {"UND ", "ODER", "FREI"};
  StartKeyBar(screen);
  // The mode's number is the index, so the names must stand in the order of CombineMode. Each is
  // four characters wide, so a new name covers the old one completely.
  ShowKeyEntry(screen, 8, "2", kModeNames[static_cast<int>(state.mode)]);
  ShowKeyEntry(screen, 15, "3", "Dokumente zeigen");
  ShowKeyEntry(screen, 55, "8", "Status");
  ShowKeyEntry(screen, 64, ShiftF10Keys(),
               state.origin == QueryOrigin::kMenu ? platform::Cp437("-> Hauptmenü") : "Programmende");
}

// The status screen of F8.
void ShowQueryStatus(QueryState& state) {
  Screen& screen = state.screen;
  const ColourScheme& c = screen.Colours();
  screen.SaveScreen();
  ShowKeyEntry(screen, 55, "8", "Status", true);
  DrawBox(screen, 9, 8, 15, 50, c.input);
  screen.PutText(10, 10, "                Status", c.input);
  screen.PutCell(11, 8, box::kRuleTeeRight, c.input);
  screen.FillCells(11, 9, box::kRule, c.input, 41);
  screen.PutCell(11, 50, box::kRuleTeeLeft, c.input);
  char line[80];
  std::snprintf(line, sizeof line, "Freier Arbeitsspeicher   : %6ld Bytes", static_cast<long>(FreeWorkBytes(state.areas)));
  screen.PutText(12, 10, line, c.input);
  std::snprintf(line, sizeof line, "Max. gefundene Dokumente : %6ld", static_cast<long>(MaxFoundDocuments(state.areas)));
  screen.PutText(13, 10, line, c.input);
  // The label is converted on its own, which makes the umlaut one byte; it then fills 25 cells
  // like the two labels above, and the colons line up.
  std::snprintf(line, sizeof line, "%s: %6ld", platform::Cp437("Max. gefundene Wörter    ").c_str(),
                static_cast<long>(MaxFoundWords(state.areas)));
  screen.PutText(14, 10, line, c.input);
  screen.ReadKey();
  screen.RestoreScreen();
}

// Runs one search of `state.input` (already non-empty) and shows its result.
void Search(QueryState& state, QueryOutput& output) {
  // Cleared first, so that a search ending without a message brings the prompt back.
  state.messageFlag = false;
  if (ClassifyInput(state.input) != InputKind::kWordCombination) return SearchWordMaskOrTerm(state, output);
  const int result = SplitAndLookUp(state.input, state.mode, state.maxWordLength, state.prefixTable,
                                    state.database, state.words);
  if (result == kSplitNoWord) {
    state.screen.ErrorTone();
    return;
  }
  if (result == kSplitTooManyWords) return ShowSearchMessage(state, TooManyWordsMessage(), true);
  if (result == kLookupIndexDamaged)
    return ShowSearchMessage(state, IndexDamagedMessage());
  // A positive result means that words were not found. The flag set with the message stays set, so
  // the loop does not replace the message with the prompt after the statistics window.
  if (result > 0) {
    ShowSearchMessage(state, "Markierte(s) Wort(e) nicht gefunden. Weiter mit beliebiger Taste");
    ShowStatisticsWindow(state.screen, state.words, false);
    return;
  }
  Combine(state, output);
}

}  // namespace

void RunQuery(Screen& screen, System& system, const Printer& printer, const std::string& basePath,
              QueryOrigin origin) {
  QueryState state(screen, system, basePath);
  QueryOutput output{printer, {}};
  state.origin = origin;
  state.displayName = DisplayNameOf(basePath);
  if (!OpenQueryDatabase(state)) return;
  state.fileNamesView = state.nameDisplayMode > 1;

  DrawQueryScreen(screen, state.displayName);
  // The notice is optional. Its lines are read into memory and the file is closed before the box
  // waits for a key.
  if (state.database.Open(DbFile::kNotice)) {
    const std::vector<std::string> lines = ReadNoticeLines(system.dos, state.database.Handle(DbFile::kNotice));
    state.database.Close(DbFile::kNotice);
    ShowNoticeBox(screen, lines);
  }

  InputFieldKeys keys;
  keys.enabled = true;
  keys.onF2 = [&] {
    // Steps through UND, ODER and FREI: 0 to 1, 1 to 2, and (2 + 1) % 3 = 0 back to the start.
    state.mode = static_cast<CombineMode>((static_cast<int>(state.mode) + 1) % 3);
    ShowInputKeyBar(state);
    Click(screen);
  };
  keys.onF8 = [&] { ShowQueryStatus(state); };
  const ColourScheme& c = screen.Colours();
  while (true) {
    if (!state.messageFlag) {
      screen.FillCells(kCounterRow, 58, box::kHorizontal, c.normal, 18);
      ClearListArea(screen);
      ShowMessage(screen, platform::Cp437("Suchbegriff(e) eingeben und RETURN drücken"), c.normal);
    }
    ShowInputKeyBar(state);
    const int result = QueryInputField(screen, kInputRow, kInputColumn, state.input, kQueryInputWidth,
                                       0, keys, c.input);
    if (result == kInputEnd) break;
    if (result == kInputShowAll) {
      // Cleared before the list opens and again after it, so the field starts empty whatever the
      // list leaves in the shared state.
      state.input.clear();
      screen.FillCells(kInputRow, kInputColumn, ' ', c.input, kQueryInputWidth);
      ShowDocumentList(state, output, DocumentListMode::kAllDocuments);
      state.input.clear();
      state.messageFlag = false;
      continue;
    }
    // messageFlag is left alone here, so a message still standing stays on the screen while the
    // field is emptied.
    if (result == kInputEscape) {
      state.input.clear();
      continue;
    }
    if (state.input.empty()) {
      screen.ErrorTone();  // blanks only: nothing to search
      state.messageFlag = false;
      continue;
    }
    Search(state, output);
  }
  state.database.CloseAll();
}

}  // namespace bvx

/*
 * Runs a query session from opening the database to leaving it. The loop in EnterQuery reads a
 * line, Search decides by its form between the word list and a combination of words, and hits go
 * on to the document list. One QueryState passes through these steps and carries the open files,
 * mode, input and hit count. Its messageFlag links them: a step that leaves a message sets it, and
 * the loop then does not wipe the screen before the next input. OpenQueryDatabase must succeed
 * first, since the prefix table, work areas and word length limit are set up there.
 */
#include "query/query_driver.h"

#include <cctype>
#include <cstdio>

#include "archive/database_header.h"
#include "platform/cp437.h"
#include "query/notice_box.h"
#include "query/query_screen.h"
#include "query/statistics_window.h"
#include "query/word_list.h"
#include "screen/box_drawing.h"
#include "screen/frame.h"

namespace bvx {
namespace query_detail {
namespace {

// Cuts after the last colon, backslash or slash: "c:\data\law" and "c:law" both become "LAW". The
// cast keeps characters above 127 from reaching toupper as negative values.
std::string DisplayNameOf(const std::string& path) {
  const size_t cut = path.find_last_of(":\\/");
  std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// Shows a failure of the start in rows 20 and 21 and waits for a key.
void ShowStartFailure(Screen& screen, const std::string& text) {
  const uint8_t alert = screen.Colours().alert;
  screen.PutText(20, 2, text, alert);
  screen.PutText(21, 2, platform::Cp437("Taste drücken ..."), alert);
  screen.ReadKey();
}

// Any failure to open is reported as a missing file. The user has to press a key before the files
// opened so far are closed.
bool OpenOrReport(QueryState& state, DbFile file) {
  if (state.database.Open(file)) return true;
  ShowStartFailure(state.screen,
                   "FEHLER: Datei " + state.database.FileName(file) + " nicht gefunden!");
  state.database.CloseAll();
  return false;
}

bool Refuse(QueryState& state, const std::string& text) {
  ShowStartFailure(state.screen, text);
  state.database.CloseAll();
  return false;
}

// Reads the header figures and the prefix table, which stays at the start of the work memory for
// the whole session. The memory is divided and checked before anything is read into it, and the
// file is closed once its contents are held there.
bool LoadPrefixTable(QueryState& state) {
  QueryDatabase& db = state.database;
  Dos& dos = state.system.dos;
  const WorkMemory& work = state.system.work;
  const int64_t m = db.Size(DbFile::kPrefixTable);
  const std::string damaged = "FEHLER: Datei " + db.FileName(DbFile::kPrefixTable) + platform::Cp437(" ist beschädigt!");
  state.areas = ComputeWorkAreas(work, static_cast<int32_t>(m));
  if (state.areas.hits == nullptr || state.areas.limitA < 2 || state.areas.limitB < 7)
    return Refuse(state, platform::Cp437("FEHLER: Zu wenig Arbeitsspeicher für die Abfrage!"));
  const int handle = db.Handle(DbFile::kPrefixTable);
  uint8_t header[kDatabaseHeaderSize];
  if (m < static_cast<int64_t>(kDatabaseHeaderSize) || dos.Seek(handle, 0, kSeekStart) != 0 ||
      dos.Read(handle, header, kDatabaseHeaderSize) != static_cast<int32_t>(kDatabaseHeaderSize))
    return Refuse(state, damaged);
  const DatabaseHeader decoded = DecodeDatabaseHeader(header);
  state.maxWordLength = decoded.MaxWordLength();
  state.nameDisplayMode = decoded.NameDisplayMode();
  state.exportProtected = decoded.ExportProtected();
  state.wordCount = decoded.wordCount;
  // The read count is the file size modulo 65536: at most 65535 bytes of entries.
  const uint32_t wanted = static_cast<uint32_t>(m % 65536);
  // Reads on from the end of the header, so the work memory starts with the first entry. As wanted
  // is taken from the whole file size, header included, fewer bytes than asked for are normal and
  // only a negative result is an error.
  const int32_t got = dos.Read(handle, work.base, wanted);
  if (got < 0) return Refuse(state, damaged);
  db.Close(DbFile::kPrefixTable);
  // Entries are 6 bytes long and an incomplete last one is cut off: 100 bytes read leave 96, or 16
  // entries.
  state.prefixTable = PrefixTable(work.base, static_cast<uint32_t>(got) / 6 * 6);
  return true;
}

// Reports the outcome of a search with a beep; a refused search term
// (`refusal`) is shown as an alert.
void ShowSearchMessage(QueryState& state, const std::string& text, bool refusal = false) {
  Screen& screen = state.screen;
  ShowMessage(screen, text, refusal ? screen.Colours().alert : screen.Colours().normal);
  screen.ErrorTone();
  state.messageFlag = true;
}

void SearchWordMaskOrTerm(QueryState& state, const QueryResultScreens& screens) {
  const WordListMessage message = SearchWordList(state, screens);
  if (!message.text.empty()) ShowSearchMessage(state, message.text, message.refusal);
}

// The document list is optional; without it the number of hits is shown as a message, and
// messageFlag keeps that message through the next round of the input loop.
void ShowHits(QueryState& state, const QueryResultScreens& screens) {
  if (screens.showDocumentList) {
    screens.showDocumentList(state, DocumentListMode::kHitList);
  } else {
    char text[80];
    std::snprintf(text, sizeof text, "%ld Dokument(e) gefunden", static_cast<long>(state.hitCount));
    ShowMessage(state.screen, text, state.screen.Colours().normal);
    state.messageFlag = true;
  }
}

void Combine(QueryState& state, const QueryResultScreens& screens) {
  Screen& screen = state.screen;
  ShowMessage(screen, "Eingabe wird bearbeitet ...", screen.Colours().hint);
  // Brings the notice to the screen before the combining starts, which may take a while.
  screen.Flush();
  ResultCombiner combiner(state.areas, state.database, state.DocumentCount());
  CombineOutcome outcome = CombineOutcome::kDone;
  // UND and ODER have their words prepared first, each with its own setting; FREI takes them as
  // the lookup left them.
  switch (state.mode) {
    case CombineMode::kUnd:
      PrepareWords(state.words, false);
      outcome = combiner.Und(state.words);
      break;
    case CombineMode::kOder:
      PrepareWords(state.words, true);
      outcome = combiner.Oder(state.words);
      break;
    case CombineMode::kFrei: outcome = combiner.Frei(state.words); break;
  }
  state.hitCount = combiner.HitCount();
  // The hits have just been replaced, so a sorting done for an earlier search no longer holds.
  state.hitListSorted = false;
  // The order of these tests matters. A read error comes first, whatever was counted up to then.
  // No hits is reported as not found even if memory ran short, and a shortage with some hits shows
  // its message instead of the list.
  if (outcome == CombineOutcome::kReadError) return ShowSearchMessage(state, ReferenceReadErrorMessage());
  if (state.hitCount == 0) return ShowSearchMessage(state, "Wort-Kombination nicht gefunden");
  if (outcome == CombineOutcome::kMemoryShortage)
    return ShowSearchMessage(state, platform::Cp437("Zu wenig Speicherplatz für alle Verweise"));
  ShowHits(state, screens);
}

}  // namespace

// Opens the files in two groups around the loading of the prefix table. That file is closed again
// before the second group is opened, so the nine files need only eight handles at a time. On
// failure the message has been shown and everything is closed when this returns false.
bool OpenQueryDatabase(QueryState& state) {
  for (DbFile file : {DbFile::kCatalog, DbFile::kLineIndex, DbFile::kTextStore, DbFile::kPrefixTable})
    if (!OpenOrReport(state, file)) return false;
  if (!LoadPrefixTable(state)) return false;
  for (DbFile file : {DbFile::kWordRecords, DbFile::kReferences, DbFile::kTitleOrder, DbFile::kNameOrder,
                      DbFile::kWordTexts})
    if (!OpenOrReport(state, file)) return false;
  return true;
}

void ShowInputKeyBar(QueryState& state) {
  Screen& screen = state.screen;
  // Indexed by the mode's number, so the order must match CombineMode. "UND " is padded to the
  // width of the other two names.
  static const char* const kModeNames[] = {"UND ", "ODER", "FREI"};
  StartKeyBar(screen);
  ShowKeyEntry(screen, 8, "2", kModeNames[static_cast<int>(state.mode)]);
  ShowKeyEntry(screen, 15, "3", "Dokumente zeigen");
  ShowKeyEntry(screen, 55, "8", "Status");
  ShowKeyEntry(screen, 64, ShiftF10Keys(),
               state.origin == QueryOrigin::kMenu ? platform::Cp437("-> Hauptmenü") : "Programmende");
}

void ShowQueryStatus(QueryState& state) {
  Screen& screen = state.screen;
  const ColourScheme& c = screen.Colours();
  // Saved before the key bar and the box are drawn, so that the restore at the end takes back
  // both.
  screen.SaveScreen();
  ShowKeyEntry(screen, 55, "8", "Status", true);
  DrawBox(screen, 9, 8, 15, 50, c.input);
  screen.PutText(10, 10, "                Status", c.input);
  screen.PutCell(11, 8, box::kRuleTeeRight, c.input);
  // The rule fills columns 9 to 49, 41 cells between the two tees at 8 and 50.
  screen.FillCells(11, 9, box::kRule, c.input, 41);
  screen.PutCell(11, 50, box::kRuleTeeLeft, c.input);
  char line[80];
  std::snprintf(line, sizeof line, "Freier Arbeitsspeicher   : %6ld Bytes", static_cast<long>(FreeWorkBytes(state.areas)));
  screen.PutText(12, 10, line, c.input);
  std::snprintf(line, sizeof line, "Max. gefundene Dokumente : %6ld", static_cast<long>(MaxFoundDocuments(state.areas)));
  screen.PutText(13, 10, line, c.input);
  // The label is converted before it is formatted, so that its umlaut takes one character and the
  // colon lines up with those of the rows above.
  std::snprintf(line, sizeof line, "%s: %6ld", platform::Cp437("Max. gefundene Wörter    ").c_str(),
                static_cast<long>(MaxFoundWords(state.areas)));
  screen.PutText(14, 10, line, c.input);
  screen.ReadKey();
  screen.RestoreScreen();
}

// Handles one input line. Anything but a word combination goes to the word list; a combination is
// split and looked up, and is combined only when the result is neither one of the special codes
// nor positive. The flag is cleared first, so it afterwards tells whether this search left a
// message.
void Search(QueryState& state, const QueryResultScreens& screens) {
  state.messageFlag = false;
  if (ClassifyInput(state.input) != InputKind::kWordCombination) return SearchWordMaskOrTerm(state, screens);
  const int result = SplitAndLookUp(state.input, state.mode, state.maxWordLength, state.prefixTable,
                                    state.database, state.words);
  // No message is set here, so the loop shows its input prompt again after the beep.
  if (result == kSplitNoWord) {
    state.screen.ErrorTone();
    return;
  }
  if (result == kSplitTooManyWords) return ShowSearchMessage(state, TooManyWordsMessage(), true);
  if (result == kLookupIndexDamaged)
    return ShowSearchMessage(state, platform::Cp437("Der Wortindex der Textdatenbank ist beschädigt"));
  // A positive result means that words are missing from the index. The statistics window gets the
  // word list to show them, and nothing is combined.
  if (result > 0) {
    ShowSearchMessage(state, "Markierte(s) Wort(e) nicht gefunden. Weiter mit beliebiger Taste");
    ShowStatisticsWindow(state.screen, state.words, false);
    return;
  }
  Combine(state, screens);
}

}  // namespace query_detail

void EnterQuery(Screen& screen, System& system, const std::string& basePath, QueryOrigin origin,
                const QueryResultScreens& screens) {
  using namespace query_detail;
  QueryState state(screen, system, basePath);
  state.origin = origin;
  state.displayName = DisplayNameOf(basePath);
  // The failure has already been shown and confirmed with a key, so the query just ends.
  if (!OpenQueryDatabase(state)) return;
  // Has to follow the opening, which reads the display mode from the database header.
  state.fileNamesView = state.nameDisplayMode > 1;

  DrawQueryScreen(screen, state.displayName);
  // The notice file is optional: if it cannot be opened, the query goes on without a word. Its
  // lines are read in full and the file is closed before the box is shown.
  if (state.database.Open(DbFile::kNotice)) {
    const std::vector<std::string> lines = ReadNoticeLines(system.dos, state.database.Handle(DbFile::kNotice));
    state.database.Close(DbFile::kNotice);
    ShowNoticeBox(screen, lines);
  }

  InputFieldKeys keys;
  keys.enabled = true;
  keys.onF2 = [&] {
    // Steps through UND, ODER and FREI and back to UND: (2 + 1) % 3 is 0. The key bar is redrawn
    // at once to show the new mode.
    state.mode = static_cast<CombineMode>((static_cast<int>(state.mode) + 1) % 3);
    ShowInputKeyBar(state);
    Click(screen);
  };
  keys.onF8 = [&] { ShowQueryStatus(state); };
  const ColourScheme& c = screen.Colours();
  while (true) {
    // With a message pending, the clearing and the prompt are skipped, as they would overwrite it.
    if (!state.messageFlag) {
      // Draws the frame line over columns 58 to 75, where a list may have left its counter.
      screen.FillCells(kCounterRow, 58, box::kHorizontal, c.normal, 18);
      ClearListArea(screen);
      ShowMessage(screen, platform::Cp437("Suchbegriff(e) eingeben und RETURN drücken"), c.normal);
    }
    ShowInputKeyBar(state);
    const int result = QueryInputField(screen, kInputRow, kInputColumn, state.input, kQueryInputWidth,
                                       0, keys, c.input);
    if (result == kInputEnd) break;
    if (result == kInputShowAll) {
      state.input.clear();
      screen.FillCells(kInputRow, kInputColumn, ' ', c.input, kQueryInputWidth);
      if (screens.showDocumentList) screens.showDocumentList(state, DocumentListMode::kAllDocuments);
      // Cleared a second time because the document list works on the same state. Dropping the flag
      // as well makes the next round wipe the list and show the prompt.
      state.input.clear();
      state.messageFlag = false;
      continue;
    }
    if (result == kInputEscape) {
      // Only the input is emptied; messageFlag stays as it is, so a message on the screen survives
      // Escape.
      state.input.clear();
      continue;
    }
    if (state.input.empty()) {
      screen.ErrorTone();  // blanks only: nothing to search
      state.messageFlag = false;
      continue;
    }
    Search(state, screens);
  }
  state.database.CloseAll();
}

}  // namespace bvx

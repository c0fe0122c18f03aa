/*
 * Prints the hit list and the word reference list as paged reports. Both open an OutputJob, let
 * PrepareJob set up the target, send the start code and walk their entries, beginning a page when
 * too few lines are left. Document entries go through ListBody, which reads its numbers from the
 * hit area, so a list must lie there in print order first; the merge area meanwhile takes the
 * order it had before. A failed job or a stop by the user ends the loops early, and the closing
 * codes and Finish still follow.
 */
#include "output/list_reports.h"

#include <algorithm>
#include <cstdio>

#include "document/hit_marking.h"
#include "output/document_output.h"
#include "output/line_output.h"
#include "output/prepare_job.h"
#include "output/report_order.h"
#include "query/query_screen.h"
#include "query/word_scan.h"
#include "screen/frame.h"

namespace bvx {
namespace {

constexpr int kHitList = 1;
constexpr int kWordList = 2;
constexpr int kFilesMode = 1;
constexpr int kBothMode = 2;
constexpr int kWordsOnlyMode = 3;
// Cells per name in the "Dateien" columns: up to 12 characters, the length of a DOS 8.3 name, and
// at least one blank.
constexpr size_t kNameColumn = 13;

void ShowProgress(Screen& screen, std::string_view text) { ShowStatusLine(screen, text, screen.Colours().hint); }

// The search line of page 1: the query input, for the hit list with every
// blank standing for the combination.
std::string SearchText(const QueryState& state, int kind) {
  // Works on a copy, since the query input must stay as typed: "A B" becomes "A|B" under kOder and
  // "A&B" otherwise. The word list keeps its blanks.
  std::string text = state.input;
  if (kind == kHitList)
    std::replace(text.begin(), text.end(), ' ', state.mode == CombineMode::kOder ? '|' : '&');
  return text;
}

// Alphabetical order for the report, with its messages; `previous`
// receives the order before.
void OrderForReport(QueryState& state, uint16_t* list, int32_t count, int listMode, uint16_t* previous) {
  // Nothing to sort, but `previous` must be filled even so, because HitListReport copies it back
  // over the hits.
  if (count < 2) {
    std::copy_n(list, std::max(count, 0), previous);
    return;
  }
  ShowProgress(state.screen, "Sortierung ...");
  // The low bit picks the order: mode 1 sorts by file name, modes 0 and 2 by title, so "Beides"
  // follows the title although the file name comes first on its line.
  const DbFile order = (listMode & 1) != 0 ? DbFile::kNameOrder : DbFile::kTitleOrder;
  OrderDocuments(state.system.dos, state.database.Handle(order), list, count, previous);
  ShowProgress(state.screen, "Ausgabe ...");
}

// Starts the job's report of `kind`: JobStart and the first page to come.
void StartReport(OutputJob& job, const QueryState& state, int kind) {
  job.SendControlCode(JobStart);
  // A fresh PageState has no lines left, so the first entry's check in the loop calls PageHeading.
  job.page = PageState{};
  job.page.heading = ReportHeading{state.displayName, SearchText(state, kind)};
}

// Reached after a stop or a failure too; in a failed job SendByte drops the bytes of both codes
// and Finish does the clearing up.
void EndReport(OutputJob& job) {
  job.SendControlCode(PageFeed);
  job.SendControlCode(JobEnd);
  job.Finish();
}

// The entries of one list of documents (the first `count` numbers of the
// hit area) in the settings' list mode, each with its document's text when
// the content setting is on.
class ListBody {
 public:
  // Keeps references and the marker's address, not copies: job, state, settings and marker must
  // outlive the body.
  ListBody(OutputJob& job, QueryState& state, const OutputSettings& settings, const HitMarker* marker)
      : job_(job), state_(state), settings_(settings), marker_(marker) {}

  // True when the user stopped the job.
  bool Print(const std::string& indent, int32_t count, int kind);

 private:
  bool Entry(const std::string& indent, uint16_t number, int kind);
  void FlushNames(const std::string& indent, size_t length);

  OutputJob& job_;
  QueryState& state_;
  const OutputSettings& settings_;
  const HitMarker* marker_;
  std::string names_;  // the names of the "Dateien" columns not yet written
};

bool ListBody::Print(const std::string& indent, int32_t count, int kind) {
  names_.clear();
  for (int32_t i = 0; i < count && !job_.Failed(); ++i) {
    // In the word report the caller counts words on this display, so the documents of a word leave
    // it alone.
    if (kind == kHitList) ShowCounter(state_.screen, i + 1, count);
    if (job_.StopRequested()) return true;
    // With content an entry needs 10 lines, so 9 left begin a new page; without content a single
    // line is enough.
    if (job_.page.linesLeft < (settings_.content != 0 ? 10 : 1)) PageHeading(job_, kind);
    if (Entry(indent, state_.areas.hits[i], kind)) return true;
  }
  // The last row of names is seldom full and is written here. A stop returns before this and drops
  // it.
  if (!names_.empty()) FlushNames(indent, names_.size());
  return false;
}

// Entry passes one less than the collected size to leave off the last blank; Print passes the full
// size.
void ListBody::FlushNames(const std::string& indent, size_t length) {
  OutputLine(job_, indent, false);
  OutputLine(job_, std::string_view(names_).substr(0, length), true);
  names_.clear();
}

bool ListBody::Entry(const std::string& indent, uint16_t number, int kind) {
  CatalogRecord record;
  const bool known = state_.database.ReadCatalog(number, record);
  if (!known) record.fileName = record.title = "????";
  const bool content = settings_.content != 0;
  const int width = job_.width();
  size_t underline = 0;
  if (settings_.listMode == kFilesMode && !content) {
    std::string name = record.fileName.substr(0, kNameColumn - 1);
    name.resize(kNameColumn, ' ');
    names_ += name;
    // Writes the row once another name would not fit. At width 78, five names take 65 cells and 65
    // + 13 = 78 still fits; after the sixth, 78 + 13 = 91 does not, and 77 characters go out.
    if (names_.size() + kNameColumn > static_cast<size_t>(std::max(width, 0))) FlushNames(indent, names_.size() - 1);
    return false;
  }
  OutputLine(job_, indent, false);
  if (settings_.listMode == kFilesMode) {
    job_.SendControlCode(EmphasisOn);
    OutputLine(job_, record.fileName, true);
    job_.SendControlCode(EmphasisOff);
    underline = record.fileName.size();
  } else {
    std::string prefix;
    if (settings_.listMode == kBothMode) prefix = record.fileName + ": ";
    // Clamped at 0 before the cast, as a negative value would turn into a huge size. At width 78
    // the prefix "BRIEF.TXT: " takes 11 cells and leaves 67 for the title; the rule below is then
    // at most 78 dashes long.
    const size_t room = static_cast<size_t>(std::max(width - static_cast<int>(prefix.size()), 0));
    const std::string title = record.title.substr(0, room);
    OutputLine(job_, prefix, false);
    if (content) job_.SendControlCode(EmphasisOn);
    OutputLine(job_, title, false);
    if (content) job_.SendControlCode(EmphasisOff);
    // Ends the line left open so far, so that EmphasisOff still falls inside it.
    OutputLine(job_, "", true);
    underline = prefix.size() + title.size();
  }
  if (!content) return false;
  if (job_.page.linesLeft < 5) PageHeading(job_, kind);
  OutputLine(job_, indent, false);
  OutputLine(job_, std::string(underline, '-'), true);
  bool stopped = false;
  if (known) {
    const HitMarker* marker = settings_.marking != 0 ? marker_ : nullptr;
    const DocumentSource source{state_.system.dos, state_.database, record, state_.system.utf8Lines};
    stopped = PrintDocument(job_, source, kind, marker);
  }
  OutputLine(job_, "", true);
  return stopped;
}

// The word line: the matched part between EmphasisOn and EmphasisOff,
// kept inside the word (a damaged index may give a column beyond it).
void WordLine(OutputJob& job, std::string_view word, const FoundWordEntry& entry, const WordMarking& marking) {
  // An ASCII file drops control codes anyway, so the word goes out in one piece.
  if (job.target() == OutputTarget::kAsciiFile || !marking.on) return OutputLine(job, word, true);
  const size_t length = word.size();
  // Both values are clamped to the word, since substr throws for a start beyond its end. For
  // "Hausboot" with column 4 and length 10, start is 4 and marked is min(10, 4) = 4: "boot" is
  // emphasised. A length of 0 marks everything from the column on.
  const size_t start = marking.wholeWord ? 0 : std::min<size_t>(entry.column, length);
  const size_t marked = marking.wholeWord || marking.length == 0
                            ? length - start
                            : std::min(static_cast<size_t>(std::max(marking.length, 0)), length - start);
  OutputLine(job, word.substr(0, start), false);
  job.SendControlCode(EmphasisOn);
  OutputLine(job, word.substr(start, marked), false);
  job.SendControlCode(EmphasisOff);
  OutputLine(job, word.substr(start + marked), true);
}

}  // namespace

void HitListReport(QueryState& state, const QueryOutput& output, OutputTarget target) {
  const OutputSettings& settings = output.settings;
  const int32_t count = state.hitCount;
  uint16_t* const hits = state.areas.hits;
  uint16_t* const kept = state.areas.merge;  // the screen's order while the report prints another
  const bool alphabetical = settings.order != 0;
  // Only a list sorted on the screen but wanted in hit order needs the file. An unsorted list is
  // printed as it stands for "Historisch", a sorted one for "Alphabetisch".
  const bool fromHistory = !alphabetical && state.hitListSorted;
  if (fromHistory) {
    const std::string file = HitOrderFileName(state.nestingLevel, state.system.stationNumber);
    // Read into the merge area before the job is set up, so a failure leaves the hits untouched
    // and no target opened.
    if (!ReadHitOrder(state.system.dos, file, kept, count)) {
      ShowStatusLine(state.screen, "Arbeitsdatei " + file + " kann nicht gelesen werden", state.screen.Colours().normal);
      state.screen.ErrorTone();
      state.screen.ReadKey();
      return;
    }
  }
  OutputJob job(state.screen, state.system.dos, output.printer);
  if (!PrepareJob(job, state.database, target)) return;
  StartReport(job, state, kHitList);
  const bool reordered = fromHistory || (alphabetical && !state.hitListSorted);
  // Either branch leaves the print order in the hit area and the screen's order in `kept`, so one
  // copy can undo both. Until then nothing may write to the merge area.
  if (fromHistory)
    std::swap_ranges(hits, hits + count, kept);
  else if (reordered)
    OrderForReport(state, hits, count, settings.listMode, kept);

  std::vector<std::string> words;
  for (const SearchWord& word : state.words) words.push_back(word.text);
  const HitMarker marker(words, MarkStyle::kWholeWords);
  ListBody(job, state, settings, &marker).Print("", count, kHitList);
  // Print's result is not looked at: the order is put back after a stop or a failure as well.
  if (reordered) std::copy_n(kept, count, hits);

  OutputLine(job, "", true);
  char summary[48];
  std::snprintf(summary, sizeof summary, "%ld Dokumente gefunden", static_cast<long>(count));
  OutputLine(job, summary, true);
  EndReport(job);
}

// Reuses the hit area and state.words for each word in turn and does not put their former contents
// back. A word that cannot be read or has too many references costs only its own entry; the loop
// goes on with the next.
void WordReferenceReport(QueryState& state, const QueryOutput& output, OutputTarget target,
                         const WordMarking& marking) {
  const OutputSettings& settings = output.settings;
  Screen& screen = state.screen;
  OutputJob job(screen, state.system.dos, output.printer);
  if (!PrepareJob(job, state.database, target)) return;
  StartReport(job, state, kWordList);
  const FoundWords words = FoundWordsOf(state);
  const int32_t count = state.foundWordCount;
  const bool wordsOnly = settings.listMode == kWordsOnlyMode;
  for (int32_t i = 0; i < count && !job.Failed(); ++i) {
    ShowCounter(screen, i + 1, count);
    if (job.StopRequested()) break;
    // Words only need their own line, whatever the content setting says.
    const int32_t needed = wordsOnly ? 1 : settings.content != 0 ? 10 : 5;
    if (job.page.linesLeft < needed) PageHeading(job, kWordList);
    const FoundWordEntry entry = words.Get(i);
    CurrentWord word;
    const bool known = state.database.ReadWordRecord(entry.record, word);
    WordLine(job, known ? word.text : "????", entry, marking);
    if (wordsOnly || !known) continue;
    if (settings.content != 0) OutputLine(job, "", true);
    // A document number takes two bytes, so the list's size in bytes is held against limitA before
    // anything is read: a limit of 60000 admits 30000 references, not 30001. The 64-bit product
    // cannot overflow.
    if (2 * int64_t{word.referenceCount} > state.areas.limitA) {
      OutputLine(job, "   *** Zu viele Verweise ***", true);
      OutputLine(job, "", true);
      continue;
    }
    SearchWord only;
    only.text = word.text;
    only.referenceOffset = word.referenceOffset;
    only.referenceCount = word.referenceCount;
    state.words.assign(1, only);
    const int32_t documents = word.referenceCount;
    if (!state.database.ReadReferenceList(word.referenceOffset, word.referenceCount, state.areas.hits)) {
      OutputLine(job, "   ????", true);
      OutputLine(job, "", true);
      continue;
    }
    // The former order lands in the merge area but is not needed again, as the next word's list
    // overwrites the hits.
    if (settings.order != 0) OrderForReport(state, state.areas.hits, documents, settings.listMode, state.areas.merge);
    const HitMarker marker({word.text}, MarkStyle::kWholeWords);
    const bool stopped = ListBody(job, state, settings, &marker).Print("   ", documents, kWordList);
    // The stop inside the document list must end the word loop too, or the next word would still
    // be printed.
    if (stopped) break;
    OutputLine(job, "", true);
  }
  EndReport(job);
}

}  // namespace bvx

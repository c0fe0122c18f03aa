/*
 * Carries out a search for a word mask or phonetic term and lets the user browse the words found.
 * SearchWordList prepares the term, scans the index and opens the list only when the scan
 * completed with at least one word. The list works on entries for the words and fetches their
 * texts through the same reader that served the scan. Choosing a word loads its references into
 * the shared state as the current hits and opens the document list on them.
 */
#include "search/word_list.h"

#include <algorithm>

#include "output/output_menu.h"
#include "platform/bios_keys.h"
#include "platform/cp437.h"
#include "query/combination.h"
#include "query/help_texts.h"
#include "query/list_window.h"
#include "query/query_screen.h"
#include "query/word_scan_reader.h"
#include "viewer/document_list.h"

namespace bvx {
namespace {

// One run of the list. State, output, term and reader are held by reference and must outlive the
// object; SearchWordList keeps term and reader as locals until Run has returned.
class WordList : public ListWindow {
 public:
  WordList(QueryState& state, QueryOutput& output, const WordScanTerm& term, WordRecordReader& reader)
      : ListWindow(state.screen), state_(state), output_(output), term_(term), reader_(reader),
        words_(FoundWordsOf(state)) {}

  void Run();

 private:
  int32_t Total() const override { return state_.foundWordCount; }
  void DrawEntry(int32_t entry, int row) override;
  void DrawKeyBar();
  void Sort(WordListOrder order);
  void ShowDocumentsOfWord();
  void Output();

  QueryState& state_;
  QueryOutput& output_;
  const WordScanTerm& term_;
  WordRecordReader& reader_;
  FoundWords words_;
  WordListOrder order_ = WordListOrder::kAlphabetical;
  bool marking_ = true;
};

void WordList::DrawEntry(int32_t entry, int row) {
  const FoundWordEntry found = words_.Get(entry);
  CurrentWord word;
  const std::string text = reader_.ReadWordRecord(found.record, word) ? word.text : "????";
  DrawWordRow(screen_, row, text, found, MarkingOf(term_, marking_));
}

void WordList::DrawKeyBar() {
  StartKeyBar(screen_);
  ShowKeyEntry(screen_, 8, "2", "Alphabetisch", order_ == WordListOrder::kAlphabetical);
  ShowKeyEntry(screen_, 23, "3", "Anzahl \x18", order_ == WordListOrder::kCountAscending);
  ShowKeyEntry(screen_, 34, "4", "Anzahl \x19", order_ == WordListOrder::kCountDescending);
  ShowKeyEntry(screen_, 45, "5", marking_ ? "Markierung Aus" : "Markierung An ");
  ShowKeyEntry(screen_, 62, "10", "Wortverw. Liste");
}

void WordList::Sort(WordListOrder order) {
  // With fewer than two words nothing is sorted and order_ keeps its value, so the key bar goes on
  // highlighting the old order.
  if (Total() < 2 || order == order_) return;
  order_ = order;
  // More comb passes and fiftieths than the bar has cells stay off the screen.
  SortBar bar(screen_);
  SortFoundWords(words_, Total(), order, [&] { bar.Step(); });
}

void WordList::ShowDocumentsOfWord() {
  CurrentWord word;
  if (!reader_.ReadWordRecord(words_.Get(Selected()).record, word)) return Report(IndexDamagedMessage());
  SearchWord only;
  only.text = word.text;
  only.referenceOffset = word.referenceOffset;
  only.referenceCount = word.referenceCount;
  state_.words.assign(1, only);
  // Each reference counts as two against limitA: a limit of 60000 admits 30000 references and
  // refuses 30001. The product is taken in 64 bits so that a large count cannot overflow, and the
  // test must come before the read that fills the hit area.
  if (2 * int64_t{word.referenceCount} > state_.areas.limitA)
    return Report(platform::Cp437("Zu wenig Speicherplatz für Verweise. Taste drücken ..."));
  if (!state_.database.ReadReferenceList(word.referenceOffset, word.referenceCount, state_.areas.hits))
    return Report(ReferenceReadErrorMessage());
  state_.hitCount = word.referenceCount;
  state_.hitListSorted = false;
  ShowDocumentList(state_, output_, DocumentListMode::kHitList);
  DrawKeyBar();
  DrawPage();
}

void WordList::Output() {
  ShowKeyEntry(screen_, 62, "10", "Wortverw. Liste", true);
  // Hands over the marking as F5 has set it, so the output menu works with the same setting as the
  // list.
  OutputMenuForWordList(state_, output_, MarkingOf(term_, marking_));
  DrawKeyBar();
  DrawPage();
}

void WordList::Run() {
  Click(screen_);
  DrawKeyBar();
  DrawPage();
  while (true) {
    ShowMessage(screen_, platform::Cp437("Wort mit Cursortasten auswählen, Anzeigen=RET, Ende=ESC"),
                screen_.Colours().hint);
    const uint16_t k = ReadKeyWithHelp(screen_, kHelpWordList, false);
    if (MoveByKey(k)) continue;
    switch (k) {
      case key::kF2:
      case key::kF3:
      case key::kF4:
        // F2, F3 and F4 become 0, 1 and 2, which must match the values of WordListOrder.
        Sort(static_cast<WordListOrder>(k == key::kF2 ? 0 : k == key::kF3 ? 1 : 2));
        Click(screen_);
        DrawKeyBar();
        // A new order puts other words at the old positions, so the list goes back to its first
        // entry.
        ShowAt(0, 0);
        break;
      case key::kF5:
        marking_ = !marking_;
        DrawKeyBar();
        DrawPage();
        break;
      case key::kF10: Output(); break;
      default:
        if (key::Char(k) == 0x1B) return;
        if (key::Char(k) == 0x0D) {
          ShowDocumentsOfWord();
          break;
        }
        Beep();
        break;
    }
  }
}

}  // namespace

void ShowWordList(QueryState& state, QueryOutput& output, const WordScanTerm& term, WordRecordReader& reader) {
  WordList(state, output, term, reader).Run();
}

WordListMessage SearchWordList(QueryState& state, QueryOutput& output) {
  WordScanTerm term;
  const std::string refusal = PrepareWordScanTerm(state.input, state.maxWordLength, term);
  if (!refusal.empty()) return {refusal, true};
  WordScanReader reader(state.system.dos, state.database);
  switch (ScanWords(state, term, reader)) {
    case ScanOutcome::kCancelled: return {};
    // A scan that ran out of room is reported, and the words it had found by then are not listed.
    case ScanOutcome::kFull: return {platform::Cp437("Zu wenig Speicherplatz für alle Verweise")};
    case ScanOutcome::kIndexDamaged: return {IndexDamagedMessage()};
    case ScanOutcome::kDone: break;
  }
  if (state.foundWordCount == 0) return {"Kein passender Eintrag gefunden"};
  ShowWordList(state, output, term, reader);
  return {};
}

}  // namespace bvx

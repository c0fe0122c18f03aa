/*
 * Lists the words of the word index that fit a mask or phonetic term, with their counts. RunWords
 * checks the sort order and the kind of term before it touches the database, then opens the index,
 * prepares the term against it and scans. The scan leaves its entries in the operand area of the
 * index's work memory, where they are sorted in place of a separate list. An entry holds a record
 * number and a count but not the text, so the reader that served the scan fetches each word again
 * for output.
 */
#include "cli/words_command.h"

#include <array>
#include <optional>
#include <string>

#include "cli/json_text.h"
#include "cli/search_term.h"
#include "platform/cp437.h"
#include "query/found_words.h"
#include "query/query_index.h"
#include "query/word_index_scan.h"
#include "query/word_scan_reader.h"
#include "shell/function_codes.h"
#include "shell/guard_check.h"

namespace bvx::cli {
namespace {

using platform::Cp437;

// The flag tells whether the option takes a value: --sort does, the other two are switches.
constexpr std::array<OptionRule, 3> kOptions = {{{"sort", true}, {"json", false}, {"count", false}}};

// The two arrays run in parallel, so a new order needs its name and its value at the same index:
// "absteigend" is choice 2 and gives kCountDescending. A name that ChoiceOf does not find gives
// nullopt.
std::optional<WordListOrder> OrderOf(std::string_view name) {
  constexpr std::array<std::string_view, 3> kNames = {"alphabetisch", "aufsteigend", "absteigend"};
  constexpr std::array<WordListOrder, 3> kOrders = {WordListOrder::kAlphabetical, WordListOrder::kCountAscending,
                                                    WordListOrder::kCountDescending};
  const int choice = ChoiceOf(name, kNames);
  if (choice < 0) return std::nullopt;
  return kOrders[static_cast<size_t>(choice)];
}

// Nothing to show while the scan runs; a signal ends the program as usual.
class QuietProgress final : public ScanProgress {
 public:
  // The scan asks this while it runs; the answer is no each time, so no scan is given up from
  // here.
  bool Cancelled() override { return false; }
  void Scanned() override {}
  void JumpedTo(uint32_t) override {}
  void Found(int32_t, std::string_view, const FoundWordEntry&) override {}
};

// One result with its line feed: the word "Haus" with count 12 gives Haus, a tab and 12, or
// {"word":"Haus","count":12}. JsonString brings the quotation marks around the word.
std::string WordLine(const std::string& word, uint16_t count, bool json) {
  if (json) return "{\"word\":" + JsonString(word) + ",\"count\":" + std::to_string(count) + "}\n";
  return word + "\t" + std::to_string(count) + "\n";
}

int RunWords(const ParsedArguments& arguments, Session& session) {
  // Without --sort the default is a known name, so a refusal here concerns a value the user typed.
  const std::optional<WordListOrder> order = OrderOf(arguments.Value("sort", "alphabetisch"));
  if (!order)
    return session.Fail(Cp437("Sortierung '") + platform::Utf8ToCp437(arguments.Value("sort")) +
                            "' unbekannt (alphabetisch, aufsteigend, absteigend)", kExitUsage);
  std::string refusal;
  // The term may span several arguments, everything after the database. An empty result means that
  // `refusal` holds the reason.
  const std::string input = SearchTermOf(std::span(arguments.positional).subspan(1), refusal);
  if (input.empty()) return session.Fail(refusal, kExitUsage);
  if (ClassifyInput(input) == InputKind::kWordCombination)
    return session.Fail(Cp437("keine Wortmaske (mit * oder ?) und kein phonetischer Suchbegriff (!Wort, $Wort); "
                              "Wörter sucht 'belvox query'"), kExitUsage);

  const std::optional<std::string> database = session.Database(arguments.positional[0], DatabaseNeed::kTextStore);
  if (!database) return kExitUsage;
  // No CheckedForUse follows, unlike in RunTitle: this runs as the query function, whose start
  // checks the files it opens.
  if (!session.Admit(*database, kFunctionQuery, kGuardFormat)) return kExitFailed;
  QueryIndex index(session.dos(), *database);
  if (const std::string failure = OpenQueryIndex(session.dos(), session.system().work, index); !failure.empty())
    return session.Fail(failure);
  WordScanTerm term;
  // Has to wait for the opened index, since the term is prepared against its longest word. A
  // refusal still counts as wrong use, not as a failure.
  if (const std::string refused = PrepareWordScanTerm(input, index.maxWordLength, term); !refused.empty())
    return session.Fail(refused, kExitUsage);

  WordScanReader reader(session.dos(), index.database);
  QuietProgress progress;
  int32_t found = 0;
  // `found` receives the number of entries. A full work area ends the command with an error
  // instead of a shortened list.
  switch (ScanWordIndex(term, index.prefixTable, index.wordCount, index.areas, reader, progress, found)) {
    case ScanOutcome::kFull: return session.Fail(Cp437("Zu wenig Speicherplatz für alle Verweise"));
    case ScanOutcome::kIndexDamaged: return session.Fail(IndexDamagedMessage());
    case ScanOutcome::kCancelled:
    case ScanOutcome::kDone: break;
  }
  const bool count = arguments.Has("count");
  // The message goes to standard error, so with --count a script still reads a plain 0 on standard
  // output. The status is 1, or 3 when that 0 could not be written.
  if (found == 0) {
    ReportError(session.Command(), "Kein passender Eintrag gefunden");
    return count && !session.Print("0\n") ? kExitFailed : kExitNo;
  }
  // Answered before sorting and reading any word, so --count takes precedence over --json and a
  // valid --sort has no effect on it.
  if (count) return session.Print(std::to_string(found) + "\n") ? kExitOk : kExitFailed;

  FoundWords entries(reinterpret_cast<uint8_t*>(index.areas.operand));
  SortFoundWords(entries, found, *order, {});
  const bool json = arguments.Has("json");
  for (int32_t i = 0; i < found; ++i) {
    const FoundWordEntry entry = entries.Get(i);
    CurrentWord word;
    // Damage found here ends the list midway: lines already printed stay printed, and the exit
    // status 3 tells that the list is incomplete.
    if (!reader.ReadWordRecord(entry.record, word)) return session.Fail(IndexDamagedMessage());
    if (!session.Print(WordLine(word.text, entry.count, json))) return kExitFailed;
  }
  return kExitOk;
}

}  // namespace

// The help spells its last mask with backslashes because two question marks and a closing
// parenthesis form a trigraph in older C++ standards.
const Command& WordsCommand() {
  static const Command command{
      .name = "words",
      .synopsis = "DATENBANK MASKE [--sort alphabetisch|aufsteigend|absteigend] [--json] [--count]",
      .summary = "Wörter einer Wortmaske oder eines phonetischen Suchbegriffs",
      .help = "Listet wie die Wortverweisliste die Wörter des Wortindex, die zu einer\n"
              "Wortmaske (ab*, *ung, *ei*, m??er, ?\?\?) oder einem phonetischen Suchbegriff\n"
              "(!Meier, $Meier, !Meier*) passen: je Zeile das Wort und die Zahl seiner\n"
              "Dokumente, durch einen Tabulator getrennt.\n"
              "\n"
              "  --sort alphabetisch   in der Reihenfolge des Wortindex (Voreinstellung)\n"
              "  --sort aufsteigend    nach Anzahl aufsteigend\n"
              "  --sort absteigend     nach Anzahl absteigend\n"
              "  --json                je Wort ein JSON-Objekt: word, count\n"
              "  --count               nur die Zahl der Wörter\n"
              "\n"
              "Exit-Status 1, wenn kein Wort passt.\n",
      .options = kOptions,
      .minArguments = 2,
      .maxArguments = kAnyNumber,
      .run = RunWords,
  };
  return command;
}

}  // namespace bvx::cli

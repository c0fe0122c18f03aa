/*
 * Answers a word combination with the documents that match it. RunQuery first checks everything
 * that needs no database, namely mode, term and kind of input, then takes the lock and opens the
 * index. SplitAndLookUp turns the term into index words, a ResultCombiner merges their references
 * into a hit list, and each hit's catalog record is read just before its line is printed. Finding
 * nothing has an exit status of its own, apart from usage errors and failures.
 */
#include "cli/query_command.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "cli/json_text.h"
#include "cli/search_term.h"
#include "platform/cp437.h"
#include "query/combination.h"
#include "query/query_index.h"
#include "query/search_syntax.h"
#include "shell/function_codes.h"
#include "shell/guard_check.h"

namespace bvx::cli {
namespace {

using platform::Cp437;

constexpr std::array<OptionRule, 3> kOptions = {{{"mode", true}, {"json", false}, {"count", false}}};

// kNames and kModes run in parallel, and the position ChoiceOf finds in the first picks from the
// second: "oder" is at 1 and gives kOder. A new mode needs an entry at the same place in both.
std::optional<CombineMode> ModeOf(std::string_view name) {
  constexpr std::array<std::string_view, 3> kNames = {"und", "oder", "frei"};
  constexpr std::array<CombineMode, 3> kModes = {CombineMode::kUnd, CombineMode::kOder, CombineMode::kFrei};
  const int choice = ChoiceOf(name, kNames);
  if (choice < 0) return std::nullopt;
  return kModes[static_cast<size_t>(choice)];
}

// `number` is the catalog record, counted from 0; the line shows it plus 1, the form that export
// and remove take as an argument. Record 4 is printed as document 5.
std::string HitLine(const CatalogRecord& record, int32_t number, bool json) {
  if (json)
    return "{\"document\":" + std::to_string(number + 1) + ",\"file\":" + JsonString(record.fileName) +
           ",\"title\":" + JsonString(record.title) + "}\n";
  return std::to_string(number + 1) + "\t" + record.fileName + "\t" + record.title + "\n";
}

// The words the index does not hold, as the statistics window marks them.
std::string MissingWords(const std::vector<SearchWord>& words) {
  // Only words without an index entry are listed, so for three words of which the last two are
  // missing the text is "second, third".
  std::string list;
  for (const SearchWord& word : words)
    if (!word.Found()) list += (list.empty() ? "" : ", ") + word.text;
  return list;
}

int RunQuery(const ParsedArguments& arguments, Session& session) {
  const std::optional<CombineMode> mode = ModeOf(arguments.Value("mode", "und"));
  // The default "und" is a known name, so this branch is reached only when --mode was given with
  // some other text.
  if (!mode) return session.Fail(Cp437("Verknüpfung '") + platform::Utf8ToCp437(arguments.Value("mode")) +
                                     "' unbekannt (und, oder, frei)", kExitUsage);
  std::string refusal;
  const std::string input =
      SearchTermOf(std::span(arguments.positional).subspan(1), refusal);
  // An empty term is the sign of a refusal, as SearchTermOf does not return one otherwise.
  if (input.empty()) return session.Fail(refusal, kExitUsage);
  // Other kinds of input are turned away before any lock is taken, with a pointer to the command
  // that handles them.
  if (ClassifyInput(input) != InputKind::kWordCombination)
    return session.Fail(Cp437("Wortmasken und phonetische Suchbegriffe listet 'belvox words'"), kExitUsage);

  const std::optional<std::string> database = session.Database(arguments.positional[0], DatabaseNeed::kTextStore);
  if (!database) return kExitUsage;
  if (!session.Admit(*database, kFunctionQuery, kGuardFormat)) return kExitFailed;
  QueryIndex index(session.dos(), *database);
  if (const std::string failure = OpenQueryIndex(session.dos(), session.system().work, index); !failure.empty())
    return session.Fail(failure);

  std::vector<SearchWord> words;
  const int found = SplitAndLookUp(input, *mode, index.maxWordLength, index.prefixTable, index.database, words);
  // These special codes must be sorted out first; after them a positive result means that words
  // are missing from the index.
  if (found == kSplitNoWord) return session.Fail("kein Wort im Suchbegriff", kExitUsage);
  if (found == kSplitTooManyWords) return session.Fail(TooManyWordsMessage(), kExitUsage);
  if (found == kLookupIndexDamaged) return session.Fail(IndexDamagedMessage());
  const bool count = arguments.Has("count");
  if (found > 0) {
    ReportError(session.Command(), "Wort(e) nicht gefunden: " + MissingWords(words));
    // With --count a script still reads a number, 0, on standard output, while the explanation
    // goes to standard error. The status is kExitNo unless that 0 could not be written.
    return count && !session.Print("0\n") ? kExitFailed : kExitNo;
  }

  ResultCombiner combiner(index.areas, index.database, index.DocumentCount());
  const CombineOutcome outcome = CombineByMode(combiner, *mode, words);
  if (outcome == CombineOutcome::kReadError) return session.Fail(ReferenceReadErrorMessage());
  if (combiner.HitCount() == 0) {
    ReportError(session.Command(), "Wort-Kombination nicht gefunden");
    return count && !session.Print("0\n") ? kExitFailed : kExitNo;
  }
  // A hit list cut short by lack of memory is not printed, since it would look like the complete
  // answer.
  if (outcome == CombineOutcome::kMemoryShortage)
    return session.Fail(Cp437("Zu wenig Speicherplatz für alle Verweise"));

  // The count needs no catalog record, so --count returns before the loop and takes precedence
  // over --json.
  if (count) return session.Print(std::to_string(combiner.HitCount()) + "\n") ? kExitOk : kExitFailed;
  const bool json = arguments.Has("json");
  for (int32_t i = 0; i < combiner.HitCount(); ++i) {
    const int32_t number = combiner.Hits()[i];
    CatalogRecord record;
    // Lines of earlier hits are already out when a record cannot be read; only the exit status
    // tells that the list is incomplete.
    if (!index.database.ReadCatalog(number, record)) return session.Fail("Dokumentkatalog nicht lesbar");
    if (!session.Print(HitLine(record, number, json))) return kExitFailed;
  }
  return kExitOk;
}

}  // namespace

const Command& QueryCommand() {
  static const Command command{
      .name = "query",
      .synopsis = "DATENBANK BEGRIFF... [--mode und|oder|frei] [--json] [--count]",
      .summary = "Textdatenbank abfragen",
      .help = "Sucht die Dokumente zu einer Wort-Verknüpfung wie die Abfrage: die Begriffe,\n"
              "durch Leerzeichen verbunden, sind die Eingabe (höchstens 66 Zeichen, 14 Wörter).\n"
              "Eine Zeile je Treffer in der Reihenfolge der Trefferliste: Dokumentnummer,\n"
              "Dateiname und Titel, durch Tabulatoren getrennt.\n"
              "\n"
              "  --mode und    alle Wörter in einem Dokument (Voreinstellung)\n"
              "  --mode oder   eines der Wörter\n"
              "  --mode frei   & = UND, | = ODER, ^ = NICHT, von links nach rechts\n"
              "  --json        je Treffer ein JSON-Objekt: document, file, title\n"
              "  --count       nur die Zahl der Treffer\n"
              "\n"
              "Ein Begriff, der mit \"-\" beginnt, steht hinter \"--\". Exit-Status 1, wenn\n"
              "nichts gefunden wurde.\n",
      .options = kOptions,
      .minArguments = 2,
      .maxArguments = kAnyNumber,
      .run = RunQuery,
  };
  return command;
}

}  // namespace bvx::cli

// The scans of the word list over the word index of a generated database
// of 32 000 documents: mask scans over every word («*ung», «*ei*», «???»),
// «*eit*», a mask and phonetic terms that read one letter's block, and a term with
// digits. The buffered scan reader is compared with reading each record
// and its text by seek and read.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "dos/byte_order.h"
#include "archive/catalog_record.h"
#include "archive/word_record.h"
#include "corpus_generator.h"
#include "platform/host_files.h"
#include "platform/scripted_console.h"
#include "query/query_start.h"
#include "query/query_state.h"
#include "query/word_characters.h"
#include "query/word_scan.h"
#include "query/word_scan_reader.h"
#include "screen/colour_scheme.h"
#include "dos/dos.h"
#include "screen/screen.h"
#include "dos/system.h"

namespace bvx {
namespace {

// Document numbers are kept as uint16_t, so this must not exceed 65536.
constexpr uint32_t kDocuments = 32000;

void Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
}

// The word files follow the order of CompareWords, which need not be that of std::string's own
// comparison.
bool ByteLess(const std::string& a, const std::string& b) { return CompareWords(a, b) < 0; }

// The database, built once per process from the generated documents.
struct Corpus {
  // Splits the generated texts into words, writes the index files from them and opens the result
  // through the query code. The work happens once, before any scan is timed.
  Corpus() {
    dir = std::filesystem::temp_directory_path() / ("bvx_word_scan_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::unordered_map<std::string, std::vector<uint16_t>> index;
    const bench::CorpusGenerator generator(1);
    for (uint32_t d = 0; d < kDocuments; ++d) {
      const std::string text = generator.Document(d);
      std::string word;
      // Ends the current word and enters it in the index. An empty word is ignored, so several
      // separators in a row add nothing.
      const auto close = [&] {
        if (word.empty()) return;
        // Longer words are cut, so those that agree up to the limit share one entry.
        if (word.size() > static_cast<size_t>(kMaxWordLength)) word.resize(kMaxWordLength);
        // Folding comes before the index is consulted, so spellings that fold to the same text are
        // counted as one word.
        FoldText(word);
        std::vector<uint16_t>& documents = index[word];
        // Documents are read in ascending order, so looking at the last entry is enough: when a
        // word occurs twice in document 5, the second time finds 5 at the end and adds nothing.
        // The lists stay sorted without a separate step.
        if (documents.empty() || documents.back() != d) documents.push_back(static_cast<uint16_t>(d));
        word.clear();
      };
      for (char c : text) {
        if (IsWordCharacter(static_cast<uint8_t>(c)))
          word.push_back(c);
        else
          close();
      }
      // A word may run up to the end of the text; without this call it would be lost, since the
      // next document starts with a new one.
      close();
    }
    std::vector<std::string> words;
    for (const auto& item : index) words.push_back(item.first);
    // The map gives its words in no particular order. Sorting fixes the word numbers, and the
    // prefix table depends on equal beginnings standing together.
    std::sort(words.begin(), words.end(), ByteLess);

    std::vector<uint8_t> records, texts, references, prefix;
    size_t longest = 0;
    std::string last;
    for (uint32_t n = 0; n < words.size(); ++n) {
      const std::string& word = words[n];
      const std::vector<uint16_t>& documents = index[word];
      WordRecord record;
      record.length = static_cast<uint8_t>(word.size());
      // Both offsets are taken before this word's references and text are appended, so they point
      // at the start of its own data.
      record.referenceOffset = static_cast<uint32_t>(references.size());
      record.textOffset = static_cast<uint32_t>(texts.size());
      record.referenceCount = static_cast<uint16_t>(documents.size());
      const auto bytes = EncodeWordRecord(record);
      records.insert(records.end(), bytes.begin(), bytes.end());
      texts.insert(texts.end(), word.begin(), word.end());
      // Two bytes per document, low byte first: document 300 is stored as 2Ch 01h.
      for (uint16_t d : documents) references.insert(references.end(), {static_cast<uint8_t>(d), static_cast<uint8_t>(d >> 8)});
      // A word of one character is filled up with a zero byte, so each prefix entry has exactly
      // two characters.
      const std::string two = word.size() > 1 ? word.substr(0, 2) : word + std::string(1, '\0');
      if (n == 0 || two != last) {
        // One entry per pair of first characters, holding the number of the first word that has
        // it. If 40 words begin with "ab" and the next with "ac", the entry for "ac" holds 40, and
        // the block of "ab" ends there.
        prefix.insert(prefix.end(), {static_cast<uint8_t>(two[0]), static_cast<uint8_t>(two[1]), 0, 0, 0, 0});
        PutLe32(&prefix[prefix.size() - 4], n);
        last = two;
      }
      longest = std::max(longest, word.size());
    }
    // The closing entry carries the total number of words and so marks the end of the last block.
    prefix.insert(prefix.end(), {0xFF, 0xFF, 0, 0, 0, 0});
    PutLe32(&prefix[prefix.size() - 4], static_cast<uint32_t>(words.size()));
    // Six bytes stand before the prefix table: the longest word length with the top bit set, a
    // zero, and the word count in four bytes. A longest word of 20 gives 94h. The length has to
    // stay below 80h, or it would run into the top bit.
    std::vector<uint8_t> mx = {static_cast<uint8_t>(0x80 | longest), 0, 0, 0, 0, 0};
    PutLe32(mx.data() + 2, static_cast<uint32_t>(words.size()));
    mx.reserve(mx.size() + prefix.size());
    mx.insert(mx.end(), prefix.begin(), prefix.end());

    const auto file = [&](const char* ext) { return dir / (std::string("BENCH.") + ext); };
    Write(file("$MX"), mx);
    Write(file("$WX"), records);
    Write(file("$WT"), texts);
    Write(file("$WB"), references);
    Write(file("$DC"), std::vector<uint8_t>(size_t{kDocuments} * kCatalogRecordSize));
    // These files are created empty, so they are present when the database is opened.
    for (const char* ext : {"$DB", "$TX", "$DS", "$DN"}) Write(file(ext), {});
    wordCount = static_cast<uint32_t>(words.size());

    host = std::make_unique<platform::HostFiles>(std::vector<platform::Drive>{{'C', dir.string()}}, dir.string());
    dos = std::make_unique<Dos>(*host);
    // The event list is empty: no key press is available, so whatever the benchmarks call has to
    // get by without input.
    console = std::make_unique<platform::ScriptedConsole>(std::vector<platform::ScriptedConsole::Event>{}, "", false,
                                                          platform::ScriptedConsole::OnExhausted::kThrow);
    screen = std::make_unique<Screen>(*console, kColourScheme);
    system = std::make_unique<System>(*dos, console->Exit());
    memory.resize(640000);
    // Set before the query state is created and the database opened, as both work on this system.
    // The vector keeps its size from here on, because the work memory points into it.
    system->work = WorkMemory{memory.data(), static_cast<int32_t>(memory.size())};
    state = std::make_unique<QueryState>(*screen, *system, "C:\\BENCH");
    // The result is only stored; Scan checks it, so a failure shows up as an error in each
    // benchmark.
    opened = OpenQueryDatabase(*state);
  }
  ~Corpus() {
    // The query state holds the open database, so it is released before its directory is deleted.
    state.reset();
    std::filesystem::remove_all(dir);
  }

  std::filesystem::path dir;
  uint32_t wordCount = 0;
  std::unique_ptr<platform::HostFiles> host;
  std::unique_ptr<Dos> dos;
  std::unique_ptr<platform::ScriptedConsole> console;
  std::unique_ptr<Screen> screen;
  std::unique_ptr<System> system;
  std::vector<uint8_t> memory;
  std::unique_ptr<QueryState> state;
  bool opened = false;
};

// Generating and indexing 32000 documents takes place on the first call, which Scan makes ahead of
// its timed loop.
Corpus& TheCorpus() {
  static Corpus corpus;
  return corpus;
}

// Runs one search term over the word list. The term is classified and prepared once, outside the
// loop, so only the scan and the creation of its reader are timed.
void Scan(benchmark::State& s, const char* input, bool buffered) {
  Corpus& c = TheCorpus();
  if (!c.opened) return s.SkipWithError("database not opened");
  WordScanTerm term;
  term.typed = input;
  term.phonetic = ClassifyInput(input) == InputKind::kPhoneticTerm;
  // Both preparations return a message when they refuse the term; an empty one means that it was
  // accepted.
  const std::string refusal = term.phonetic ? PreparePhoneticTerm(input, term.term)
                                            : PrepareMask(input, c.state->maxWordLength, term.mask);
  if (!refusal.empty()) return s.SkipWithError("term refused");
  ScanOutcome outcome = ScanOutcome::kDone;
  for (auto _ : s) {
    // Created anew in each iteration, so no buffer contents carry over from the previous scan. It
    // is created for the unbuffered case as well, which puts the same cost on both sides of the
    // comparison.
    WordScanReader scanReader(*c.dos, c.state->database);
    // The cast gives both branches the common base type; without it the conditional would have two
    // unrelated types.
    WordRecordReader& reader = buffered ? static_cast<WordRecordReader&>(scanReader) : c.state->database;
    outcome = ScanWords(*c.state, term, reader);
    // A full operand area still counts as a result, because a frequent mask can reach it; it is
    // reported in the "full" counter below.
    if (outcome != ScanOutcome::kDone && outcome != ScanOutcome::kFull) return s.SkipWithError("scan failed");
  }
  s.counters["words"] = c.wordCount;
  // Describes the last iteration. Together with "full" it shows whether two timings cover the same
  // amount of work.
  s.counters["found"] = c.state->foundWordCount;
  // 1: the operand area filled up (the program says "Zu wenig Speicherplatz
  // für alle Verweise") and the scan ended there.
  s.counters["full"] = outcome == ScanOutcome::kFull;
}

void BM_MaskSuffixUng(benchmark::State& s) { Scan(s, "*ung", true); }
void BM_MaskContainsEi(benchmark::State& s) { Scan(s, "*ei*", true); }
void BM_MaskContainsEit(benchmark::State& s) { Scan(s, "*eit*", true); }
void BM_MaskThreeCharacters(benchmark::State& s) { Scan(s, "???", true); }
// The fixed first letters allow the scan to stay within one block, in contrast to the masks above
// that start with a wildcard.
void BM_MaskPrefixSch(benchmark::State& s) { Scan(s, "sch*", true); }
void BM_PhoneticSchule(benchmark::State& s) { Scan(s, "!Schule", true); }
void BM_PhoneticConsonantsSchule(benchmark::State& s) { Scan(s, "$Schule*", true); }
void BM_PhoneticWithDigits(benchmark::State& s) { Scan(s, "!1985", true); }
// The same mask as BM_MaskSuffixUng, read through the database itself, so the difference between
// the two times comes from the reader.
void BM_MaskSuffixUngUnbuffered(benchmark::State& s) { Scan(s, "*ung", false); }
BENCHMARK(BM_MaskSuffixUng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaskContainsEi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaskContainsEit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaskThreeCharacters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaskPrefixSch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhoneticSchule)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhoneticConsonantsSchule)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhoneticWithDigits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaskSuffixUngUnbuffered)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bvx

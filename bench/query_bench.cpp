// Word lookups and UND, ODER and FREI combinations on a generated database
// of 32 000 documents: 20 000 words whose document counts fall off with
// their rank (the most frequent word is in every document).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dos/byte_order.h"
#include "archive/catalog_record.h"
#include "platform/host_files.h"
#include "query/combination.h"
#include "query/query_database.h"
#include "query/search_syntax.h"
#include "query/word_lookup.h"
#include "query/work_areas.h"
#include "dos/dos.h"

namespace bvx {
namespace {

// Must stay within 16 bits: document numbers and the count in a word record are each stored in two
// bytes.
constexpr int kDocuments = 32000;
constexpr int kWords = 20000;

// A fixed mixing of 32 bits with wrapping arithmetic, used in place of a random generator so that
// every run builds the same database. Each step can be undone, so different inputs give different
// results.
uint32_t Mix(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352d;
  x ^= x >> 15;
  x *= 0x846ca68b;
  return x ^ (x >> 16);
}

// Two letters from the hash spread the words over the alphabet; the rank follows in base 26,
// lowest digit first, and makes each word unique. Rank 26 ends in "ab", rank 27 in "bb". With
// 20000 ranks the words have three to six letters.
std::string WordText(uint32_t rank) {
  std::string text;
  const uint32_t h = Mix(rank + 1);
  text.push_back(static_cast<char>('a' + h % 26));
  text.push_back(static_cast<char>('a' + (h / 26) % 26));
  for (uint32_t r = rank; ; r /= 26) {
    text.push_back(static_cast<char>('a' + r % 26));
    if (r < 26) break;
  }
  return text;
}

// Rank 0 gets 32000 documents, rank 1 gets 21333, rank 2 gets 16000, and the last rank, 19999,
// still gets 3. The lower bound of 1 would matter only for a much longer word list.
int DocumentCount(uint32_t rank) {
  const double n = kDocuments / (1.0 + rank * 0.5);
  return n < 1 ? 1 : static_cast<int>(n);
}

void Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
}

// The generated database, built once per process.
struct Corpus {
  // Writes the index files directly in their stored format, without the indexer, then opens them
  // as a query database and lays out the memory that the lookups and combinations share.
  Corpus() {
    dir = std::filesystem::temp_directory_path() / ("bvx_query_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::vector<std::string> words;
    for (uint32_t r = 0; r < kWords; ++r) words.push_back(WordText(r));
    std::vector<uint32_t> order(kWords);
    for (uint32_t r = 0; r < kWords; ++r) order[r] = r;
    // Sorts ranks and not words: the files need the words in alphabetical order, while the rank is
    // still needed for the document count.
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return words[a] < words[b]; });

    std::vector<uint8_t> records, texts, references, prefix;
    std::string last;
    for (uint32_t n = 0; n < kWords; ++n) {
      const uint32_t rank = order[n];
      const std::string& word = words[rank];
      const int count = DocumentCount(rank);
      // Spreads the documents evenly: rank 2 has 16000 documents, so a step of 2 and an offset of
      // 0 or 1. The offset is below the step and count * step is at most 32000, so each number is
      // valid and the list ascends without repeats.
      const int step = kDocuments / count;
      const int offset = static_cast<int>(Mix(rank) % static_cast<uint32_t>(step));
      uint8_t record[11];
      // Eleven bytes, lowest byte first in each number: text length, offset of the reference list,
      // offset of the text, document count. Both offsets are the sizes before this word's data is
      // appended, so the record has to be filled in first.
      record[0] = static_cast<uint8_t>(word.size());
      PutLe32(record + 1, static_cast<uint32_t>(references.size()));
      PutLe32(record + 5, static_cast<uint32_t>(texts.size()));
      PutLe16(record + 9, static_cast<uint16_t>(count));
      records.insert(records.end(), record, record + 11);
      texts.insert(texts.end(), word.begin(), word.end());
      for (int k = 0; k < count; ++k) {
        const int d = offset + k * step;
        references.push_back(static_cast<uint8_t>(d));
        references.push_back(static_cast<uint8_t>(d >> 8));
      }
      const std::string two = word.substr(0, 2);
      // Sorted order keeps words with the same two first letters together, so a change of letters
      // marks the start of a new block. Its entry holds the two letters and the number of the
      // block's first word.
      if (two != last) {
        prefix.insert(prefix.end(), {static_cast<uint8_t>(two[0]), static_cast<uint8_t>(two[1]), 0, 0, 0, 0});
        // Fills the last four bytes of the entry just added; the address is taken after the
        // insert, which may have moved the vector's storage.
        PutLe32(&prefix[prefix.size() - 4], n);
        last = two;
      }
    }
    // The closing entry sorts behind all letters and holds the word count, one past the last
    // record, which gives the last block its end.
    prefix.insert(prefix.end(), {0xFF, 0xFF, 0, 0, 0, 0});
    PutLe32(&prefix[prefix.size() - 4], kWords);
    const auto file = [&](const char* ext) { return dir / (std::string("BENCH.") + ext); };
    Write(file("$WX"), records);
    Write(file("$WT"), texts);
    Write(file("$WB"), references);
    Write(file("$DC"), std::vector<uint8_t>(size_t{kDocuments} * kCatalogRecordSize));
    prefixTable = prefix;
    // Every seventh rank gives 2858 probes, from the word in all documents down to rank 19999, so
    // the lookups are not limited to frequent words.
    for (uint32_t r = 0; r < kWords; r += 7) probes.push_back(words[r]);
    for (uint32_t r = 0; r < 3; ++r) frequent.push_back(words[r]);

    host = std::make_unique<platform::HostFiles>(std::vector<platform::Drive>{{'C', dir.string()}}, dir.string());
    dos = std::make_unique<Dos>(*host);
    database = std::make_unique<QueryDatabase>(*dos, "C:\\BENCH");
    for (DbFile f : {DbFile::kCatalog, DbFile::kWordRecords, DbFile::kWordTexts, DbFile::kReferences})
      database->Open(f);
    memory.resize(640000);
    // The prefix table sits at the front of the work memory and the work areas are computed to
    // start behind it. Both are set up from memory.data(), so the vector must not be resized
    // afterwards.
    std::copy(prefixTable.begin(), prefixTable.end(), memory.begin());
    table = PrefixTable(memory.data(), static_cast<uint32_t>(prefixTable.size()));
    areas = ComputeWorkAreas(WorkMemory{memory.data(), static_cast<int32_t>(memory.size())},
                             static_cast<int32_t>(prefixTable.size() + 6));
  }
  ~Corpus() {
    // The database has files open in the directory, so it goes before the directory is removed.
    database.reset();
    std::filesystem::remove_all(dir);
  }

  std::filesystem::path dir;
  std::vector<uint8_t> prefixTable;
  std::vector<std::string> probes;
  std::vector<std::string> frequent;
  std::unique_ptr<platform::HostFiles> host;
  std::unique_ptr<Dos> dos;
  std::unique_ptr<QueryDatabase> database;
  std::vector<uint8_t> memory;
  PrefixTable table;
  QueryWorkAreas areas;
};

// Built by the first benchmark that asks for it and then shared. The callers do so before their
// loops, which keeps the building out of the measured time.
Corpus& TheCorpus() {
  static Corpus corpus;
  return corpus;
}

// Goes through the probes in turn and starts again after the last, so the time is an average over
// words of very different frequency.
void BM_LookUpSingleWord(benchmark::State& state) {
  Corpus& c = TheCorpus();
  size_t i = 0;
  CurrentWord record;
  for (auto _ : state) {
    const LookupResult found = LookUpWord(c.table, *c.database, c.probes[i], record);
    benchmark::DoNotOptimize(found);
    if (found != LookupResult::kFound) state.SkipWithError("word not found");
    i = (i + 1) % c.probes.size();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_LookUpSingleWord);

// Measures the whole path of a query: splitting the input, looking up its words and combining
// their document lists. The marks w0, w1 and w2 stand for the three most frequent words and are
// replaced before timing.
void Combination(benchmark::State& state, CombineMode mode, const char* input) {
  Corpus& c = TheCorpus();
  std::string text = input;
  for (size_t w = 0; w < c.frequent.size(); ++w) {
    const std::string mark = "w" + std::to_string(w);
    // The loop ends because the generated words contain letters only, so a replacement cannot
    // bring in a new mark with a digit.
    for (size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), c.frequent[w]);
  }
  int32_t hits = 0;
  for (auto _ : state) {
    std::vector<SearchWord> words;
    if (SplitAndLookUp(text, mode, 50, c.table, *c.database, words) != 0) state.SkipWithError("lookup");
    // A new combiner for each iteration, working in the shared areas.
    ResultCombiner combiner(c.areas, *c.database, kDocuments);
    CombineOutcome outcome = CombineOutcome::kDone;
    // UND and ODER need their words prepared first, each with its own flag; FREI takes them as
    // SplitAndLookUp returned them.
    if (mode == CombineMode::kUnd) {
      PrepareWords(words, false);
      outcome = combiner.Und(words);
    } else if (mode == CombineMode::kOder) {
      PrepareWords(words, true);
      outcome = combiner.Oder(words);
    } else {
      outcome = combiner.Frei(words);
    }
    if (outcome != CombineOutcome::kDone) state.SkipWithError("combination failed");
    hits = combiner.HitCount();
  }
  // The count from the last iteration; as input and database do not change, it is a quick check
  // that a changed combiner still finds the same documents.
  state.counters["hits"] = hits;
}

// w0 is in every document, so the result is decided by w1 and w2, while the full list of w0 still
// has to be handled.
void BM_UndOfThreeFrequentWords(benchmark::State& s) { Combination(s, CombineMode::kUnd, "w0 w1 w2"); }
// Because w0 is in every document, all 32000 are hits.
void BM_OderOfThreeFrequentWords(benchmark::State& s) { Combination(s, CombineMode::kOder, "w0 w1 w2"); }
void BM_FreiAndOrNot(benchmark::State& s) { Combination(s, CombineMode::kFrei, "w1|w2^w0"); }
void BM_FreiNotFirst(benchmark::State& s) { Combination(s, CombineMode::kFrei, "^w1&w2"); }
BENCHMARK(BM_UndOfThreeFrequentWords)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OderOfThreeFrequentWords)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FreiAndOrNot)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FreiNotFirst)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bvx

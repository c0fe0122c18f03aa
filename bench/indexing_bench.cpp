// The whole indexing pipeline on a generated corpus: source files read
// through the document readers, tokenised into the bucket files, sorted,
// condensed, built into an index and merged into the database's index,
// run after run. Reports MB/s of source text and documents per second.
//
// BM_IndexCorpus/N        N documents, in runs of at most 4000 (at least two runs)
// BM_VerifyCorpusIndex/N  one pass, then checks that the index holds exactly
//                         the (word, document) pairs the tokeniser yields
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "archive/database_change.h"
#include "archive/database_header.h"
#include "archive/file_handle.h"
#include "archive/file_set.h"
#include "archive/file_stream.h"
#include "archive/reference_list.h"
#include "archive/word_reader.h"
#include "corpus_generator.h"
#include "indexer/byte_reader.h"
#include "indexer/index_log.h"
#include "indexer/index_run.h"
#include "indexer/kind_detection.h"
#include "indexer/plain_text.h"
#include "indexer/run_words.h"
#include "indexer/source_reader.h"
#include "indexer/word_scanner.h"
#include "platform/host_files.h"
#include "dos/dos.h"

namespace bvx::bench {
namespace {

// Path and base name without an extension; DatabaseFileName derives the name of each database file
// from it.
constexpr char kBase[] = "C:\\BENCH";
constexpr uint32_t kDocumentsPerRun = 4000;
constexpr int32_t kWorkMemory = 600000;

// Seven digits keep the name within the 8.3 form: document 12 becomes D0000012.TXT.
std::string FileName(uint32_t n) {
  char name[32];
  std::snprintf(name, sizeof name, "D%07u.TXT", n);
  return name;
}

// A drive C over a temporary directory holding the corpus in C:\TEXTE.
struct Corpus {
  // Writes the whole corpus to disk before any timing starts and adds up its size for the
  // throughput figures. The generator runs with its default seed, which ExpectedPairs relies on
  // when it generates the same texts again.
  explicit Corpus(uint32_t documents) : count(documents) {
    char pattern[] = "/tmp/bvx-bench-XXXXXX";
    root = mkdtemp(pattern);
    std::filesystem::create_directories(root + "/TEXTE");
    CorpusGenerator generator;
    for (uint32_t n = 0; n < documents; ++n) {
      std::string text = generator.Document(n);
      bytes += text.size();
      std::ofstream(root + "/TEXTE/" + FileName(n), std::ios::binary) << text;
    }
    // Drive C is the temporary directory itself, so root/TEXTE/D0000000.TXT is opened as
    // C:\TEXTE\D0000000.TXT and the database files land directly in root.
    host = std::make_unique<platform::HostFiles>(std::vector<platform::Drive>{{'C', root}}, root);
    dos = std::make_unique<Dos>(*host);
  }
  ~Corpus() { std::filesystem::remove_all(root); }

  uint32_t count;
  uint64_t bytes = 0;
  std::string root;
  std::unique_ptr<platform::HostFiles> host;
  // Built over *host and declared after it, so it is destroyed before the host.
  std::unique_ptr<Dos> dos;
};

// Keeps one corpus per document count for the life of the process. Both benchmarks with 32000
// documents therefore share one set of files, and the directories are removed when the static map
// is destroyed at exit.
Corpus& CorpusOf(uint32_t documents) {
  static std::map<uint32_t, std::unique_ptr<Corpus>> corpora;
  auto& c = corpora[documents];
  if (!c) c = std::make_unique<Corpus>(documents);
  return *c;
}

// Reads documents first..last-1 as one run and indexes them. Ok or the first failure.
Status IndexRun(Corpus& corpus, std::vector<uint8_t>& memory, uint32_t first, uint32_t last) {
  // Works in two stages over the same work memory: RunWords first collects the words of all
  // documents in the range, then FinishIndexRun turns them into an index. Any failing step returns
  // at once, before the change is committed.
  Dos& dos = *corpus.dos;
  WorkMemory work{memory.data(), static_cast<int32_t>(memory.size())};
  RunWords words(dos, work);
  if (Status s = words.Create(); !s.ok()) return s;
  for (uint32_t n = first; n < last; ++n) {
    const std::string path = "C:\\TEXTE\\" + FileName(n);
    FileHandle file(dos);
    DetectedKind kind;
    if (Status s = file.Open(path, kOpenRead); !s.ok()) return s;
    ByteReader bytes(dos, file.Get());
    if (Status s = DetectKind(bytes, path, kind); !s.ok()) return s;
    // DetectKind has read from the same reader, so reading must go back to the start or the
    // document would lose its beginning.
    if (Status s = bytes.SeekTo(0); !s.ok()) return s;
    SourceReader reader(bytes, kind.kind);
    // A file whose header is not accepted is left out, but its number is not given to another
    // file: document numbers stay equal to file numbers.
    if (reader.ReadHeader() != HeaderStatus::kOk) continue;
    // n counts through the whole corpus and not from the start of the run, so a second run
    // beginning at 4000 stores 4000 as its first document.
    words.StartDocument(n, kind.kind);
    while (reader.NextLine() == LineStatus::kLine)
      if (Status s = words.AddLine(reader.Line()); !s.ok()) return s;
    if (Status s = words.EndDocument(); !s.ok()) return s;
  }
  // The words must be complete and closed before FinishIndexRun takes over the work memory.
  if (Status s = words.Close(); !s.ok()) return s;
  IndexRunInput input;
  // Only the run starting at document 0 creates the database. Later runs read the header left by
  // the run before and pass on its word length and first byte, so the merge starts from the
  // existing values.
  input.newDatabase = first == 0;
  if (!input.newDatabase) {
    DatabaseHeader header;
    if (Status s = ReadDatabaseHeader(dos, kBase, header); !s.ok()) return s;
    input.headerMaxWordLength = header.MaxWordLength();
    input.headerByte1 = header.byte1;
  }
  input.anyTableOverflowed = words.AnyTableOverflowed();
  SilentLog log;
  IndexRunOutcome outcome;
  // The run's index goes in place through a change, as adding texts does it.
  DatabaseChange change(dos, kBase);
  JournalHolder holder;
  // The order is fixed: take the lock, begin the change with its target files, build the index,
  // commit. A lock that is not taken is reported as a failed write, since the function has only a
  // Status to return.
  if (change.Lock({}, holder) != DatabaseChange::LockResult::kTaken) return Status::WriteFailed();
  std::vector<TargetFile> targets;
  // Every staged index file is named as a target to be replaced, for the first run as well as for
  // later ones.
  for (const DbFile file : kStagedIndexFiles) targets.push_back({file, TargetAction::kReplace});
  if (Status s = change.Begin({}, targets); !s.ok()) return s;
  if (Status s = FinishIndexRun(dos, work, kBase, input, log, outcome); !s.ok()) return s;
  return change.Commit();
}

Status IndexCorpus(Corpus& corpus) {
  // Each pass starts without a database; otherwise the files of the previous iteration would still
  // be there when the first run creates a new one.
  DeleteFileSet(*corpus.dos, kBase);
  std::vector<uint8_t> memory(kWorkMemory);
  // 1000 documents give runs of 500, so two runs; 32000 give runs of 4000, so eight. The halving
  // makes sure that merging into an existing index is measured too, and the lower bound of 1 keeps
  // a corpus of one document from a step of 0, which would never end.
  const uint32_t perRun = std::max<uint32_t>(1, std::min(kDocumentsPerRun, corpus.count / 2));
  for (uint32_t first = 0; first < corpus.count; first += perRun) {
    if (Status s = IndexRun(corpus, memory, first, std::min(corpus.count, first + perRun)); !s.ok()) return s;
  }
  return Status::Ok();
}

void BM_IndexCorpus(benchmark::State& state) {
  // Fetched before the loop, so generating the corpus is not timed. Deleting the old database and
  // allocating the work memory happen in IndexCorpus and are.
  Corpus& corpus = CorpusOf(static_cast<uint32_t>(state.range(0)));
  for (auto _ : state) {
    if (!IndexCorpus(corpus).ok()) {
      state.SkipWithError("indexing failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(corpus.bytes) * state.iterations());
  // kIsRate divides the total of indexed documents by the elapsed time.
  state.counters["docs/s"] = benchmark::Counter(static_cast<double>(corpus.count) * state.iterations(),
                                                benchmark::Counter::kIsRate);
  state.counters["MB"] = static_cast<double>(corpus.bytes) / 1e6;
}
// Real time is used because waiting for file access does not show up in CPU time.
BENCHMARK(BM_IndexCorpus)->Arg(1000)->Arg(32000)->Unit(benchmark::kMillisecond)->UseRealTime();

using PairIndex = std::map<std::string, std::vector<uint16_t>>;

// Gathers the words of one document. The set drops repeats, so a word found five times in a
// document still gives one (word, document) pair.
class SetCollector : public WordConsumer {
 public:
  bool Word(std::span<const uint8_t> word, int) override {
    words.emplace(word.begin(), word.end());
    return true;
  }
  std::set<std::string> words;
};

// What the tokeniser yields for the corpus, word by word.
PairIndex ExpectedPairs(const Corpus& corpus) {
  // Scans the regenerated texts directly, without the files or the index, as the reference for
  // IndexedPairs. Documents are visited in ascending order, which leaves each word's list
  // ascending.
  PairIndex expected;
  CorpusGenerator generator;
  std::vector<uint8_t> plain;
  for (uint32_t n = 0; n < corpus.count; ++n) {
    std::string text = generator.Document(n);
    WordScanner scanner;
    SetCollector collector;
    scanner.StartDocument(kKindAscii);
    size_t start = 0;
    while (start <= text.size()) {
      size_t end = text.find('\n', start);
      // The line keeps its line feed; without one, the rest of the text is the line.
      end = end == std::string::npos ? text.size() : end + 1;
      MakePlainText(kKindAscii, {reinterpret_cast<const uint8_t*>(text.data()) + start, end - start}, plain);
      if (!plain.empty()) scanner.ScanLine(plain, collector);
      // Reaching the end stops here, so a text ending in a line feed gives no extra empty line.
      if (end == text.size()) break;
      start = end;
    }
    // The collector is passed once more, so words the scanner delivers only at the end of the
    // document are counted as well.
    scanner.FinishDocument(collector);
    for (const std::string& w : collector.words) expected[w].push_back(static_cast<uint16_t>(n));
  }
  return expected;
}

// Reads the finished index back word by word. If a file cannot be opened the result is empty, and
// if reading stops early it is incomplete; either way the comparison with the expected pairs
// fails.
PairIndex IndexedPairs(Dos& dos) {
  PairIndex index;
  FileHandle records(dos), texts(dos), references(dos);
  if (!records.Open(DatabaseFileName(kBase, DbFile::kWordRecords), kOpenRead).ok() ||
      !texts.Open(DatabaseFileName(kBase, DbFile::kWordTexts), kOpenRead).ok() ||
      !references.Open(DatabaseFileName(kBase, DbFile::kReferences), kOpenRead).ok())
    return index;
  const uint32_t recordSize = static_cast<uint32_t>(FileSizeOf(dos, records.Get()));
  const uint32_t textSize = static_cast<uint32_t>(FileSizeOf(dos, texts.Get()));
  const uint32_t referenceSize = static_cast<uint32_t>(FileSizeOf(dos, references.Get()));
  WordReader reader(dos, records.Get(), texts.Get(), recordSize, textSize);
  Word word;
  while (reader.Next(word).ok() && !reader.AtEnd()) {
    std::vector<uint16_t> list;
    ReadReferenceList(dos, references.Get(), word.record.referenceOffset, word.record.referenceCount, referenceSize,
                      list);
    index[word.text] = list;
  }
  return index;
}

void BM_VerifyCorpusIndex(benchmark::State& state) {
  Corpus& corpus = CorpusOf(static_cast<uint32_t>(state.range(0)));
  for (auto _ : state) {
    if (!IndexCorpus(corpus).ok()) {
      state.SkipWithError("indexing failed");
      return;
    }
  }
  // Both sides are built after the timed loop, so the reported time covers the indexing alone.
  PairIndex expected = ExpectedPairs(corpus);
  PairIndex indexed = IndexedPairs(*corpus.dos);
  size_t pairs = 0;
  for (const auto& [word, list] : expected) pairs += list.size();
  state.counters["words"] = static_cast<double>(expected.size());
  state.counters["pairs"] = static_cast<double>(pairs);
  // Map equality compares the words and the order within each list, so a missing, additional or
  // misplaced document number is enough to fail.
  if (indexed != expected) state.SkipWithError("the index differs from the tokeniser's pairs");
}
// One pass is enough, because the check looks only at the database left by the last one.
BENCHMARK(BM_VerifyCorpusIndex)->Arg(32000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace bvx::bench

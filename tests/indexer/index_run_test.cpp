/*
 * Builds small databases on a temporary drive and checks the word index that comes out, on disk
 * and in the log. The fixture's Run feeds documents through RunWords into work files, then lets
 * FinishIndexRun sort and merge them inside a DatabaseChange, which is committed when the run
 * succeeded. The tests read the index back through the archive's own readers and compare it with
 * lists written by hand or worked out by the word scanner. Failing runs are forced by file size
 * and disk space limits, after which the old index must be unchanged and no work file left.
 */
#include "indexer/index_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "archive/database_change.h"
#include "archive/database_header.h"
#include "archive/file_handle.h"
#include "archive/file_set.h"
#include "archive/file_stream.h"
#include "archive/prefix_table.h"
#include "archive/reference_list.h"
#include "archive/word_reader.h"
#include "indexer/plain_text.h"
#include "indexer/run_words.h"
#include "indexer/word_scanner.h"
#include "indexer/work_files.h"
#include "recording_log.h"
#include "platform/cp437.h"
#include "support/run_program.h"
#include "support/temp_drive.h"

namespace bvx {
namespace {

using Index = std::map<std::string, std::vector<uint16_t>>;
using Document = std::vector<std::string>;  // lines

// The drive letter leads to drive.root, and the bare name BRIEFE is spelled out again in
// LeftOverFiles and IndexFiles, so all three must change together.
constexpr char kBase[] = "C:\\BRIEFE";

// A database's word index read back through the archive's readers.
Index ReadIndex(Dos& dos, const std::string& base, uint32_t* recordCount = nullptr) {
  // Keyed by word text, so the map's size cannot stand for the number of records; the reader's own
  // count is handed out through recordCount for comparison with the header.
  Index index;
  FileHandle records(dos), texts(dos), references(dos);
  EXPECT_TRUE(records.Open(DatabaseFileName(base, DbFile::kWordRecords), kOpenRead).ok());
  EXPECT_TRUE(texts.Open(DatabaseFileName(base, DbFile::kWordTexts), kOpenRead).ok());
  EXPECT_TRUE(references.Open(DatabaseFileName(base, DbFile::kReferences), kOpenRead).ok());
  const uint32_t recordSize = static_cast<uint32_t>(FileSizeOf(dos, records.Get()));
  const uint32_t textSize = static_cast<uint32_t>(FileSizeOf(dos, texts.Get()));
  const uint32_t referenceSize = static_cast<uint32_t>(FileSizeOf(dos, references.Get()));
  WordReader reader(dos, records.Get(), texts.Get(), recordSize, textSize);
  Word word;
  // Reading past the last record succeeds and sets AtEnd, so both are asked before the word is
  // used. A failing Next also ends the loop, and the shorter index then shows up in the caller's
  // comparison.
  while (reader.Next(word).ok() && !reader.AtEnd()) {
    std::vector<uint16_t> list;
    EXPECT_TRUE(ReadReferenceList(dos, references.Get(), word.record.referenceOffset, word.record.referenceCount,
                                  referenceSize, list)
                    .ok());
    index[word.text] = list;
  }
  if (recordCount) *recordCount = reader.recordCount();
  return index;
}

// Holds one temporary drive for the whole test, so several calls of Run build on the same
// database. The log gathers the texts of all runs, while the work memory is laid out anew for
// each.
class IndexRunTest : public testing::Test {
 protected:
  // Reads `documents` as one run, numbered from `firstNumber`, and builds
  // and merges its index; the code of the run's result.
  StatusCode Run(const std::vector<Document>& documents, uint32_t firstNumber, bool newDatabase, uint8_t byte1 = 0,
          size_t memorySize = 64000, Dos* dos = nullptr) {
    // A test with a second drive passes its own Dos; C must still lead to the fixture's directory
    // there, because the checks afterwards read through drive.
    Dos& d = dos ? *dos : drive.dos;
    // One block serves both collecting the words and building the index, so its size decides how
    // soon document tables overflow and how many sorted runs a bucket needs.
    memory.assign(memorySize, 0);
    WorkMemory work{memory.data(), static_cast<int32_t>(memory.size())};
    RunWords words(d, work);
    EXPECT_TRUE(words.Create().ok());
    for (size_t i = 0; i < documents.size(); ++i) {
      // Document numbers go on from firstNumber: two documents from 2 become 2 and 3. A caller
      // adding to a database passes the number of documents already in it, otherwise lists would
      // name a document twice.
      words.StartDocument(firstNumber + static_cast<uint32_t>(i), kKindAscii);
      for (const std::string& line : documents[i])
        words.AddLine({reinterpret_cast<const uint8_t*>(line.data()), line.size()});
      words.EndDocument();
    }
    // The word files must be closed before FinishIndexRun reads them, and the overflow flag is
    // asked for after that, when all documents have been seen.
    EXPECT_EQ(words.Close().code(), StatusCode::kOk);
    IndexRunInput input;
    input.newDatabase = newDatabase;
    input.headerByte1 = byte1;
    // An existing database supplies its own header byte, which replaces the byte1 argument, and
    // its longest word length. In the merge test the stored length is 6 and the run brings a word
    // of 17, which the new header then shows.
    if (!newDatabase) {
      DatabaseHeader header;
      EXPECT_TRUE(ReadDatabaseHeader(d, kBase, header).ok());
      input.headerMaxWordLength = header.MaxWordLength();
      input.headerByte1 = header.byte1;
    }
    // An overflowing table may write the same word and document pair more than once; this flag
    // tells the index build that repeats have to be condensed.
    input.anyTableOverflowed = words.AnyTableOverflowed();
    // The run's staged files go in place through a change, as adding texts does it.
    DatabaseChange change(d, kBase);
    JournalHolder holder;
    EXPECT_EQ(change.Lock({}, holder), DatabaseChange::LockResult::kTaken);
    std::vector<TargetFile> targets;
    // All staged files are named as replacements, also for a new database where none of them
    // exists yet.
    for (const DbFile file : kStagedIndexFiles) targets.push_back({file, TargetAction::kReplace});
    EXPECT_TRUE(change.Begin({}, targets).ok());
    const Status run = FinishIndexRun(d, work, kBase, input, log, outcome);
    // Commit is reached when the run succeeded. Otherwise the change ends uncommitted with this
    // function, and the run's own error is returned rather than one from the change.
    return (run.ok() ? change.Commit() : run).code();
  }

  // Checks that header, prefix table and word records agree, then returns the header for the
  // test's own checks. The table closes with an entry for first byte 0xFF whose number is the
  // record count, so for six words that entry reads 0xFF and 6.
  DatabaseHeader CheckedHeader() {
    DatabaseHeader header;
    std::vector<PrefixEntry> entries;
    EXPECT_TRUE(ReadPrefixTable(drive.dos, kBase, header, entries).ok());
    uint32_t records = 0;
    ReadIndex(drive.dos, kBase, &records);
    EXPECT_EQ(header.wordCount, records);
    EXPECT_FALSE(entries.empty());
    if (!entries.empty()) {
      EXPECT_EQ(entries.back().first, 0xFF);
      EXPECT_EQ(entries.back().number, records);
    }
    return header;
  }

  // Lists whatever lies on the drive besides the four index files. Their names have ten
  // characters, seven for "BRIEFE." and three for the extension, and the length test keeps
  // substr(7) within the name. Directory order is unspecified, so the result is fit for comparison
  // with an empty list.
  std::vector<std::string> LeftOverFiles() const {
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(drive.root)) {
      std::string name = entry.path().filename().string();
      if (name.rfind("BRIEFE.", 0) == 0 && name.size() == 10 &&
          (name.substr(7) == "$WX" || name.substr(7) == "$WT" || name.substr(7) == "$WB" || name.substr(7) == "$MX"))
        continue;
      left.push_back(name);
    }
    return left;
  }

  // A missing file comes back as an empty vector, the same as an empty file; a test that needs the
  // difference asks drive.Exists as well.
  std::map<std::string, std::vector<uint8_t>> IndexFiles() const {
    std::map<std::string, std::vector<uint8_t>> files;
    for (const char* ext : {"$WX", "$WT", "$WB", "$MX"}) files[ext] = drive.Bytes(std::string("BRIEFE.") + ext);
    return files;
  }

  test::TempDrive drive{"index"};
  test::RecordingLog log;
  IndexRunOutcome outcome;
  std::vector<uint8_t> memory;
};

TEST_F(IndexRunTest, NewDatabaseGetsTheRunsIndex) {
  // "Haus" stands twice in document 0 but its list names the document once, and words are stored
  // in lower case without their punctuation.
  ASSERT_EQ(Run({{"Haus und Garten\r\n", "im Haus"}, {"Garten, Zaun."}, {"Zaun und Tor"}}, 0, true), StatusCode::kOk);
  EXPECT_EQ(ReadIndex(drive.dos, kBase), (Index{{"garten", {0, 1}},
                                                {"haus", {0}},
                                                {"im", {0}},
                                                {"tor", {2}},
                                                {"und", {0, 2}},
                                                {"zaun", {1, 2}}}));
  DatabaseHeader header = CheckedHeader();
  EXPECT_EQ(header.wordCount, 6u);
  EXPECT_EQ(header.byte0, 0x80 | 6);  // "garten", with the format mark
  EXPECT_EQ(outcome.wordCount, 6u);
  EXPECT_EQ(outcome.maxWordLength, 6);
  EXPECT_EQ(LeftOverFiles(), std::vector<std::string>{});
  EXPECT_TRUE(log.Contains("Erstellen Wortindex ...  100 %"));
  EXPECT_TRUE(log.Contains("Erstellen Hauptindex ...  100 %"));
}

TEST_F(IndexRunTest, MergeInsertsNewWordsAndJoinsLists) {
  ASSERT_EQ(Run({{"Haus Garten"}, {"Haus Baum"}}, 0, true, 0x83), StatusCode::kOk);
  // The second run starts at document 2, so "haus" joins {0, 1} and {2, 3}. Its two new words sort
  // before and after the old ones, which makes the merge insert at both ends.
  ASSERT_EQ(Run({{"Haus Zebra"}, {"Apfelbaumplantage Haus"}}, 2, false), StatusCode::kOk);
  EXPECT_EQ(ReadIndex(drive.dos, kBase), (Index{{"apfelbaumplantage", {3}},
                                                {"baum", {1}},
                                                {"garten", {0}},
                                                {"haus", {0, 1, 2, 3}},
                                                {"zebra", {2}}}));
  DatabaseHeader header = CheckedHeader();
  EXPECT_EQ(header.wordCount, 5u);
  EXPECT_EQ(header.MaxWordLength(), 17);
  EXPECT_EQ(header.byte1, 0x83);  // name display mode and export protection carried over
  EXPECT_EQ(LeftOverFiles(), std::vector<std::string>{});
  // The log text is in code page 437, where the umlaut is one byte, so the UTF-8 literal has to be
  // converted before the search.
  EXPECT_TRUE(log.Contains(platform::Cp437("Zusammenführen der Indices ...  100 %")));
}

TEST_F(IndexRunTest, RepeatedPairsAfterATableOverflowAreCondensed) {
  // A table of two slots: the third distinct word of a document overflows it.
  ASSERT_EQ(Run({{"eins zwei drei eins zwei drei eins"}, {"eins eins"}}, 0, true, 0,
                2 * 51 + 10),
            StatusCode::kOk);
  EXPECT_TRUE(log.Contains("Verdichten ...  100 %"));
  EXPECT_EQ(ReadIndex(drive.dos, kBase), (Index{{"drei", {0}}, {"eins", {0, 1}}, {"zwei", {0}}}));
}

// Forty lines per document with one numbered word each. Numbers advance by 37 from document to
// document, so neighbours share three words: document 0 has 0 to 39, document 1 has 37 to 76.
// "gemeinsam" stands in all of them and gets the longest list.
std::vector<Document> ManyDocuments(int count, int firstNumber) {
  std::vector<Document> docs;
  for (int d = 0; d < count; ++d) {
    Document doc;
    for (int w = 0; w < 40; ++w) doc.push_back("wort" + std::to_string((d + firstNumber) * 37 + w) + " gemeinsam");
    docs.push_back(doc);
  }
  return docs;
}

TEST_F(IndexRunTest, FailedMergeLeavesTheIndexUnchanged) {
  ASSERT_EQ(Run(ManyDocuments(200, 0), 0, true), StatusCode::kOk);
  const auto before = IndexFiles();
  // Makes sure the old index alone exceeds the 40000 bytes allowed below; with a smaller one the
  // merge could succeed and the test would prove nothing.
  ASSERT_GT(before.at("$WX").size(), 60000u);
  StatusCode result;
  {
    test::FileSizeLimit limit(drive.faults, 40000);  // the partial index fits, the merged one does not
    // Two words in one document keep the partial index tiny, so the limit is met when the old
    // records are written out again with the new ones. The block ends the limit before the files
    // are compared.
    result = Run({{"gemeinsam neu"}}, 200, false);
  }
  EXPECT_EQ(result, StatusCode::kWriteFailed);
  EXPECT_EQ(IndexFiles(), before);
  EXPECT_EQ(LeftOverFiles(), std::vector<std::string>{});
}

// Three-letter words take 8 bytes in the work files but 11 in the word
// record file: a limit between the two fails the index build alone, and
// the new database's index files it made are deleted again.
TEST_F(IndexRunTest, FailedIndexBuildDeletesTheNewIndex) {
  Document doc;
  for (char a = 'a'; a <= 'z'; ++a) {
    // One line per first letter holds 26 * 26 = 676 words, and the 26 lines give 17576 different
    // words. At 8 and 11 bytes each these are the two sizes named below.
    std::string line;
    for (char b = 'a'; b <= 'z'; ++b)
      for (char c = 'a'; c <= 'z'; ++c) line += std::string{a, b, c, ' '};
    doc.push_back(line);
  }
  StatusCode result;
  {
    test::FileSizeLimit limit(drive.faults, 170000);  // WORTE_V has 140608 bytes, $WX would have 193336
    result = Run({doc}, 0, true);
  }
  EXPECT_EQ(result, StatusCode::kWriteFailed);
  EXPECT_TRUE(log.Contains("Erstellen Wortindex"));
  EXPECT_EQ(IndexFiles(), (std::map<std::string, std::vector<uint8_t>>{{"$WX", {}}, {"$WT", {}}, {"$WB", {}}, {"$MX", {}}}));
  // The empty contents compared above would also fit files of length zero, so the absence is
  // checked on its own.
  EXPECT_FALSE(drive.Exists("BRIEFE.$WX"));
  EXPECT_EQ(LeftOverFiles(), std::vector<std::string>{});
}

// Collects the words of one document without repeats, because an index list names a document once
// however often the word occurs in it.
class WordSet : public WordConsumer {
 public:
  bool Word(std::span<const uint8_t> word, int) override {
    words.emplace(word.begin(), word.end());
    return true;
  }
  std::set<std::string> words;
};

// Random documents over a small vocabulary with numbers, dates, umlauts and
// hyphenated line ends.
std::vector<Document> RandomDocuments(int count, std::mt19937& random) {
  // Some literals are split because a hex escape takes in all hex digits that follow: without the
  // break, the "b" after \x81 or the "e" after \xE1 would become part of the escape.
  const std::vector<std::string> vocabulary = {
      "Haus", "haus", "Garten", "und", "oder", "\x8E" "rger", "\x81" "ber", "Stra\xE1" "e", "zahlen", "1.000",
      "3,5",  "12.03.1990", "Meier-M\x81ller", "-abc-", "Dr.Meier", "Zusammen", "arbeit", "x", "Tor", "Zaun"};
  std::vector<Document> docs;
  for (int d = 0; d < count; ++d) {
    Document doc;
    std::string line;
    // Between 5 and 204 words. The remainder of the generator is used instead of a standard
    // distribution, whose results may differ between libraries, so a seed gives the same documents
    // everywhere.
    for (int w = 0, n = 5 + random() % 200; w < n; ++w) {
      std::string word = vocabulary[random() % vocabulary.size()];
      if (random() % 3 == 0) word += std::to_string(random() % 400);  // many distinct words
      if (random() % 15 == 0) {
        doc.push_back(line + " " + word + "-\r\n");  // hyphenated line end
        line.clear();
        continue;
      }
      line += " " + word;
      if (random() % 9 == 0) {
        doc.push_back(line + ".\r\n");
        line.clear();
      }
    }
    // The last line has no line end, and it is empty when the last word closed a line.
    doc.push_back(line);
    docs.push_back(doc);
  }
  return docs;
}

// What the tokeniser yields for the documents, as an index.
void AddExpected(const std::vector<Document>& docs, uint32_t first, Index& expected) {
  std::vector<uint8_t> plain;
  for (size_t d = 0; d < docs.size(); ++d) {
    WordScanner scanner;
    WordSet set;
    scanner.StartDocument(kKindAscii);
    for (const std::string& line : docs[d]) {
      MakePlainText(kKindAscii, {reinterpret_cast<const uint8_t*>(line.data()), line.size()}, plain);
      if (!plain.empty()) scanner.ScanLine(plain, set);
    }
    // The scanner may still hold a word back, as after a hyphenated line end, so the document is
    // finished before its set is read.
    scanner.FinishDocument(set);
    for (const std::string& w : set.words) expected[w].push_back(static_cast<uint16_t>(first + d));
  }
}

TEST_F(IndexRunTest, RunsInASmallWorkMemoryIndexEveryPair) {
  // 3000 bytes of work memory: document tables overflow, every bucket needs
  // many run files and their merges, and four runs are merged one by one.
  std::mt19937 random(5);
  Index expected;
  uint32_t first = 0;
  int merges = 0;
  for (int run = 0; run < 4; ++run) {
    std::vector<Document> docs = RandomDocuments(60, random);
    ASSERT_EQ(Run(docs, first, run == 0, 0, 3000), StatusCode::kOk);
    // Summed over the runs, so that the check below proves run files were really merged; with a
    // larger work memory the test could pass without reaching that path.
    merges += outcome.sort.runMerges;
    AddExpected(docs, first, expected);
    first += static_cast<uint32_t>(docs.size());
  }
  EXPECT_GT(merges, 0);
  EXPECT_TRUE(log.Contains("Verdichten"));
  EXPECT_EQ(ReadIndex(drive.dos, kBase), expected);
  CheckedHeader();
  EXPECT_EQ(LeftOverFiles(), std::vector<std::string>{});
}

// A second drive D on its own temporary directory, with the DOS services
// over both drives; its space can be limited as on a small disk.
struct TwoDrives {
  // Members are initialised in the order of their declaration, and each needs the one before: the
  // directory, the host files over it, the fault layer over those, and the DOS services on top.
  // Work files then go to D while the database stays on C.
  explicit TwoDrives(const std::string& root)
      : other(test::MakeTempDir("other")), host({{'C', root}, {'D', other}}, root) {
    dos.SetWorkDir("D:\\");
  }
  bool OtherEmpty() const { return std::filesystem::is_empty(other); }

  std::string other;
  platform::HostFiles host;
  test::FaultFileSystem faults{host};
  Dos dos{faults};
};

TEST_F(IndexRunTest, WorkDirOnAFullSmallDisk) {
  ASSERT_EQ(Run(ManyDocuments(200, 0), 0, true), StatusCode::kOk);
  const auto before = IndexFiles();
  TwoDrives drives(drive.root);
  drives.faults.LimitDiskSpace(drives.other, 4 * 1024);  // too small for the run's partial index
  EXPECT_EQ(Run(ManyDocuments(20, 200), 200, false, 0, 64000, &drives.dos), StatusCode::kWriteFailed);
  // Both drive objects share the directory behind C, so the fixture's own drive sees what the run
  // through the other Dos left there.
  EXPECT_EQ(IndexFiles(), before);
  EXPECT_EQ(LeftOverFiles(), std::vector<std::string>{});
  EXPECT_TRUE(drives.OtherEmpty());
}

// The partial index lies on the work drive; the merged index is written
// beside the database.
TEST_F(IndexRunTest, WorkDirOnAnotherDrive) {
  ASSERT_EQ(Run(ManyDocuments(50, 0), 0, true), StatusCode::kOk);
  TwoDrives drives(drive.root);
  ASSERT_EQ(Run({{"gemeinsam neu"}}, 50, false, 0, 64000, &drives.dos), StatusCode::kOk);
  Index index = ReadIndex(drive.dos, kBase);
  EXPECT_EQ(index.at("neu"), std::vector<uint16_t>{50});
  // Documents 0 to 49 all hold "gemeinsam", and document 50 adds itself to that list, which gives
  // 51 entries.
  EXPECT_EQ(index.at("gemeinsam").size(), 51u);
  CheckedHeader();
  EXPECT_EQ(LeftOverFiles(), std::vector<std::string>{});
  EXPECT_TRUE(drives.OtherEmpty());
}

}  // namespace
}  // namespace bvx

// The query, the document list, the viewer and the word list over a
// database added from real texts, driven in process through their screens.
// What the screens must show is worked out independently of the query:
// hit sets from the index's reference lists, list orders from the order
// files, word lists by brute force over every index word, and document
// lines from the source files read as their kind reads them.
//
// Always over the demo texts; with BVX_CORPUS=DIR also over a directory of
// converted real texts (bench/make_german_corpus.sh makes one), with a
// larger table of queries picked from its index.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "archive/document_kind.h"
#include "indexer/add_texts.h"
#include "indexer/add_texts_support.h"
#include "indexer/kind_detection.h"
#include "indexer/plain_text.h"
#include "indexer/source_reader.h"
#include "maintenance/add_texts_screen.h"
#include "output/printer_driver.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/printer_port.h"
#include "platform/scripted_console.h"
#include "query/phonetic.h"
#include "query/search_syntax.h"
#include "query/word_characters.h"
#include "screen/test_system.h"
#include "search/query_driver.h"

namespace bvx {
namespace {

namespace fs = std::filesystem;
using platform::CellBuffer;
using Docs = std::vector<uint16_t>;

// Adds a directory of texts to a new database, works out from its files and the sources what the
// query must show, and compares that with the screens. AddRealTexts fills one RealTexts, which the
// checks share by reference. A check opens a QuerySession, queues keys and screen checks through
// the Queue functions and then calls Run, which plays them against the query. Differences go
// through Expect into g_mismatches, which CheckEverything sets before the first check and clears
// after the last.
constexpr int kListRow = 4;
constexpr int kPageRows = 16;
// Text columns of a viewer page, screen columns 1 to 78. It is also the distance one RIGHT key
// scrolls.
constexpr int kWidth = 78;

// ---------------------------------------------------------------- reporting

// Mismatches are counted; only the first few are reported in full, so that
// one fault on a large corpus does not flood the log.
struct Mismatches {
  void Add(const std::string& what) {
    if (++count <= 25) ADD_FAILURE() << what;
  }
  int count = 0;
  long screens = 0;      // screens checked
  long markedCells = 0;  // cells that had to be marked, over all viewer screens
  long splitWords = 0;   // of them, halves of words split over two lines
};
// Set only while CheckEverything runs. Expect and CheckViewerPage use it without a test for null,
// so no queued check may run outside that time.
Mismatches* g_mismatches = nullptr;

// The message comes as a function and is built only for a mismatch. The checks compare each row of
// many pages, and most of that text would be thrown away.
void Expect(bool ok, const std::function<std::string()>& what) {
  if (!ok) g_mismatches->Add(what());
}

std::string Utf8(std::string_view cp437) { return platform::Cp437ToUtf8(cp437, true); }

// Returns code page 437 bytes. The right screen edge ends the text, so the result can be shorter
// than `length`.
std::string CellText(const CellBuffer& screen, int row, int column, int length) {
  std::string out;
  for (int c = column; c < column + length && c < platform::kScreenColumns; ++c)
    out.push_back(static_cast<char>(screen.CharacterAt(row, c)));
  return out;
}

// For a blank or empty text find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
// text is erased.
std::string RightTrimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Counter(1, 2) gives "      1 /      2 ", 17 characters, the same width the callers read from row
// 20, column 59.
std::string Counter(long at, long total) {
  char text[48];
  std::snprintf(text, sizeof text, " %6ld / %6ld ", at, total);
  return text;
}

// ---------------------------------------------------------------- the console

// Runs queued checks on the screen at each key read, then hands out the
// next queued key; when no key is left it throws ScriptExhausted.
class CheckingConsole final : public platform::Console {
 public:
  using Check = std::function<void(const CellBuffer&)>;

  // Appends only the key events of the script and drops its other events. When the script does not
  // parse, the ASSERT returns from here with none of its keys queued.
  void Keys(std::string_view script) {
    std::string error;
    const auto events = platform::ScriptedConsole::Parse(script, &error);
    ASSERT_TRUE(events.has_value()) << error;
    for (const auto& event : *events)
      if (event.kind == platform::ScriptedConsole::Event::Kind::kKey) steps_.push_back(Step{event.key, {}});
  }
  // The key 0 is a filler and is not handed out: ReadKey tells a check from a key by whether
  // `check` is set.
  void Then(Check check) { steps_.push_back(Step{0, std::move(check)}); }

  // The query asks for a key once it has finished with the one before, so checks queued after a
  // key see the screen that key produced. Several checks in a row run in one read. Checks at the
  // end of the queue still run before the exception is thrown.
  uint16_t ReadKey(const CellBuffer& screen) override {
    for (; next_ < steps_.size() && steps_[next_].check; ++checks) steps_[next_++].check(screen);
    if (next_ >= steps_.size()) throw platform::ScriptExhausted();
    return steps_[next_++].key;
  }
  // Reports no waiting key, so that the keys are taken through ReadKey, where the checks run.
  bool KeyAvailable(const CellBuffer&) override { return false; }
  uint8_t ShiftState() override { return 0; }
  void Sound(platform::Tone tone) override { errorTones += tone == platform::Tone::kError; }
  void Show(const CellBuffer&) override {}
  void Close() override {}

  // Looks only at the steps not yet reached. Leftover keys do not matter, but a leftover check
  // means that the query returned by itself or stopped too soon.
  bool AllChecksRan() const {
    return std::none_of(steps_.begin() + static_cast<long>(next_), steps_.end(), [](const Step& s) { return bool(s.check); });
  }
  int checks = 0;
  int errorTones = 0;

 private:
  struct Step {
    uint16_t key = 0;
    Check check;
  };
  std::vector<Step> steps_;
  size_t next_ = 0;
};

// ---------------------------------------------------------------- the texts

struct RealTexts {
  std::string base = "C:\\REAL";
  std::unique_ptr<test::TestSystem> builder;  // C holds the database, D the texts
  std::vector<std::string> names;
  std::vector<CatalogRecord> catalog;
  // Word to document numbers. The lists must be ascending, because the set operations and the
  // binary search below rely on it.
  std::map<std::string, Docs> index;
  std::vector<std::string> words;  // unsigned byte order, as the word records stand
  // Document numbers sorted by title and by file name, as the database's two order files give
  // them.
  Docs titleOrder, nameOrder;
  std::vector<std::vector<std::string>> lines;  // per document, as the viewer shows them
  int maxWordLength = 0;
  double addSeconds = 0;
};

// Drops tabs, carriage returns and line feeds without a replacement. The cast matters where char
// is signed: bytes from 0x80 up, such as umlauts, would count as negative and be dropped too.
std::string WithoutControls(std::string_view line) {
  std::string out;
  for (char c : line)
    if (static_cast<uint8_t>(c) >= 0x20) out.push_back(c);
  return out;
}

// The lines of a source file as the viewer shows them with control
// characters hidden: ASCII lines end after each line feed and the rest of
// the file is one more line; the other kinds through their reader, TARVO
// through the display conversion.
std::vector<std::string> ShownLines(Dos& dos, const std::string& dosPath, const std::string& hostPath) {
  std::vector<std::string> lines;
  const int handle = dos.Open(dosPath, kOpenRead);
  if (handle < 0) return {"<unreadable>"};
  ByteReader bytes(dos, handle);
  DetectedKind kind;
  if (!DetectKind(bytes, dosPath, kind).ok()) return {"<unreadable>"};
  if (kind.kind == kKindAscii) {
    dos.Close(handle);
    // ASCII text is split here from the raw host bytes and not by SourceReader, so the expected
    // lines do not depend on the reader.
    const std::string bytes = test::ReadHostFile(hostPath);
    size_t start = 0;
    for (size_t lf; (lf = bytes.find('\n', start)) != std::string::npos; start = lf + 1)
      lines.push_back(WithoutControls(std::string_view(bytes).substr(start, lf + 1 - start)));
    // Added even when nothing is left: "a\nb\n" gives "a", "b" and an empty line, and an empty
    // file gives one empty line.
    lines.push_back(WithoutControls(std::string_view(bytes).substr(start)));
    return lines;
  }
  SourceReader reader(bytes, kind.kind);
  // The header has to be read before the first line. If it is not accepted, the document has no
  // lines.
  if (reader.ReadHeader() == HeaderStatus::kOk)
    while (reader.NextLine() == LineStatus::kLine) {
      const auto line = reader.Line();
      lines.push_back(kind.kind == kKindTarvo ? ConvertTarvoLine(line)
                                               : WithoutControls(std::string(line.begin(), line.end())));
    }
  dos.Close(handle);
  return lines;
}

// Reads 16-bit numbers, low byte first: the bytes 05 01 give 0x0105, or 261. The casts keep bytes
// from 0x80 up from being sign-extended, and a single byte at the end is ignored.
Docs OrderFile(const std::string& path) {
  const std::string bytes = test::ReadHostFile(path);
  Docs order;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    order.push_back(static_cast<uint16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8));
  return order;
}

// Compares bytes as unsigned, so that "ä" (0x84 in code page 437) sorts after "z". With a signed
// char it would come before "a".
bool ByteLess(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return static_cast<uint8_t>(x) < static_cast<uint8_t>(y); });
}

// Adds every regular file of `dir`, sorted by name, into a new database.
std::unique_ptr<RealTexts> AddRealTexts(const std::string& dir) {
  auto texts = std::make_unique<RealTexts>();
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_regular_file()) texts->names.push_back(entry.path().filename().string());
  // A directory iterator promises no order. Sorting makes the order in which the texts are added
  // the same on each run.
  std::sort(texts->names.begin(), texts->names.end());
  texts->builder = std::make_unique<test::TestSystem>("{ENTER}{ENTER}", std::vector<platform::Drive>{{'D', dir}}, "", 640000);
  test::TestSystem& b = *texts->builder;
  std::vector<std::string> paths;
  for (const std::string& name : texts->names) paths.push_back("D:\\" + name);
  // The paths to add are handed over in this file, so it has to stand in the database root before
  // RunAddTexts starts.
  test::WriteHostFile(b.root + "/$$ZWLIST", test::SelectionFile(paths));
  const auto start = std::chrono::steady_clock::now();
  const AddTextsResult result = RunAddTexts(b.Scr(), *b.system, AddTextsRequest{texts->base, true, ""});
  texts->addSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // An ASSERT cannot be used in a function that returns a value, so a failure goes on from here.
  // The tests stop afterwards when the catalog size differs from the number of names.
  EXPECT_TRUE(result.added);
  texts->catalog = test::ReadCatalog(*b.dos, texts->base);
  texts->index = test::IndexWords(*b.dos, texts->base);
  for (const auto& item : texts->index) texts->words.push_back(item.first);
  std::sort(texts->words.begin(), texts->words.end(), ByteLess);
  texts->titleOrder = OrderFile(b.root + "/REAL.$DS");
  texts->nameOrder = OrderFile(b.root + "/REAL.$DN");
  const std::string header = test::ReadHostFile(b.root + "/REAL.$MX");
  texts->maxWordLength = header.empty() ? 0 : static_cast<uint8_t>(header[0]) & 0x3F;
  // One entry per catalog record, also for a text that could not be read. This keeps lines[d] and
  // catalog[d] on the same document number d.
  for (const CatalogRecord& record : texts->catalog)
    texts->lines.push_back(ShownLines(*b.dos, "D:\\" + record.fileName, dir + "/" + record.fileName));
  return texts;
}

// ---------------------------------------------------------------- a session

struct QuerySession {
  // Each session has its own console, memory and file system over the shared database. Only drive
  // C is attached, so the query cannot reach the source texts on D and has to show what the
  // database holds.
  explicit QuerySession(const RealTexts& texts)
      : texts(texts),
        screen(console, kColourScheme),
        host({{'C', texts.builder->root}}, texts.builder->root),
        dos(host),
        memory(640000),
        system(dos, console.Exit()) {
    // Points into `memory`, which must not be resized while the session lives.
    system.work = WorkMemory{memory.data(), static_cast<int32_t>(memory.size())};
    system.driveList = {'C'};
    system.databaseDir = "C:";
    system.textDir = "C:";
  }
  // Runs the query over the queued keys; false when the query ended before
  // every queued check ran.
  bool Run() {
    // Running out of keys is the normal end of a session: ScriptExhausted leaves RunQuery from
    // inside its key read. If RunQuery returns by itself, the steps not reached decide the result.
    try {
      RunQuery(screen, system, Printer{driver, ports}, texts.base, QueryOrigin::kCommandLine);
    } catch (const platform::ScriptExhausted&) {
    }
    if (g_mismatches != nullptr) g_mismatches->screens += console.checks;
    return console.AllChecksRan();
  }

  // The members are built in this order, and later ones need earlier ones: the screen takes the
  // console, dos the host files, and system takes dos and the console's exit.
  const RealTexts& texts;
  CheckingConsole console;
  Screen screen;
  platform::HostFiles host;
  Dos dos;
  std::vector<uint8_t> memory;
  System system;
  PrinterDriver driver;
  platform::PrinterPorts ports{std::nullopt, std::nullopt, std::nullopt};
};

// Typed text for the key script: code page 437 to UTF-8, "{" doubled.
std::string Typed(std::string_view cp437) {
  // Going byte by byte over UTF-8 works because the byte of "{" does not occur inside a multi-byte
  // character.
  std::string out;
  for (char c : Utf8(cp437)) out += c == '{' ? std::string("{{") : std::string(1, c);
  return out;
}

// ---------------------------------------------------------------- lists

std::string EntryOf(const RealTexts& texts, uint16_t document, bool names) {
  const CatalogRecord& record = texts.catalog.at(document);
  // A list row shows 77 cells from column 2, so longer titles are cut. Trailing blanks go because
  // the screen text is trimmed in the same way before the comparison.
  return RightTrimmed((names ? record.fileName : record.title).substr(0, 77));
}

// The documents of `order` that are in `hits`, in the order's order.
Docs InOrder(const Docs& order, const Docs& hits) {
  // With the order {2, 0, 1} and the hits {0, 2} the result is {2, 0}. The set serves only the
  // lookup; the sequence comes from `order`.
  const std::set<uint16_t> in(hits.begin(), hits.end());
  Docs out;
  for (uint16_t d : order)
    if (in.count(d)) out.push_back(d);
  return out;
}

// Checks every page of a document or word list from the top, then goes
// back to the top. `row(i)` is the text entry i must show.
void QueuePages(CheckingConsole& console, long total, const std::string& where,
                const std::function<std::string(long)>& row,
                const std::function<std::string(const CellBuffer&, int)>& shown) {
  // For 40 entries the pages start at 0, 16 and 32, with two PGDN keys between them. For 32
  // entries the loop ends after the page at 16, so no key is sent beyond the last page.
  for (long top = 0;; top += kPageRows) {
    // Copies what it captures, because the check runs long after this function has returned.
    // References held inside `row` have to stay valid until Run is over.
    console.Then([=](const CellBuffer& screen) {
      for (int r = 0; r < kPageRows; ++r) {
        // Rows below the last entry must be blank, which shows up a remainder of the previous
        // page.
        const std::string expected = top + r < total ? row(top + r) : "";
        const std::string actual = shown(screen, kListRow + r);
        Expect(actual == expected, [&] {
          return where + ", entry " + std::to_string(top + r + 1) + ": shows \"" + Utf8(actual) + "\", expected \"" +
                 Utf8(expected) + "\"";
        });
      }
      const std::string counter = CellText(screen, 20, 59, 17);
      Expect(counter == Counter(top + 1, total), [&] { return where + ": counter \"" + counter + "\" at top " + std::to_string(top); });
      // 0x10 is the arrow of code page 437 in front of the selected entry. Paging has to leave it
      // in the first row.
      Expect(screen.CharacterAt(kListRow, 0) == 0x10, [&] { return where + ": marker not in the first row"; });
    });
    if (top + kPageRows >= total) break;
    console.Keys("{PGDN}");
  }
  // The callers go on from the first entry. On a single page the marker has not left it, so no key
  // is needed.
  if (total > kPageRows) console.Keys("{HOME}{HOME}");
}

// Copies the entries into the queued check, since callers pass temporaries such as the result of
// InOrder. The texts are captured by reference and must outlive the session.
void QueueDocumentList(CheckingConsole& console, const RealTexts& texts, const Docs& entries, bool names,
                       const std::string& where) {
  QueuePages(console, static_cast<long>(entries.size()), where + (names ? " (file names)" : " (titles)"),
             [&texts, entries, names](long i) { return EntryOf(texts, entries[i], names); },
             [](const CellBuffer& screen, int row) { return RightTrimmed(CellText(screen, row, 2, 77)); });
}

// The four views of a hit list: titles and file names, each in hit order
// and sorted. Leaves the list in titles view and hit order.
void QueueHitListViews(CheckingConsole& console, const RealTexts& texts, const Docs& hits, const std::string& where) {
  QueueDocumentList(console, texts, hits, false, where + ", hit order");
  console.Keys("{F9}");
  QueueDocumentList(console, texts, InOrder(texts.titleOrder, hits), false, where + ", sorted");
  // F7 brings up the file names in hit order although the titles were just sorted. In the
  // all-documents list the sorting stays on over F7, so the two key sequences cannot be exchanged.
  console.Keys("{F7}");
  QueueDocumentList(console, texts, hits, true, where + ", hit order");
  console.Keys("{F9}");
  QueueDocumentList(console, texts, InOrder(texts.nameOrder, hits), true, where + ", sorted");
  // Undoes both switches in turn: first the sorting of the names, then the names themselves.
  console.Keys("{F9}{F7}");
}

// ---------------------------------------------------------------- the viewer

struct Span {
  // Columns count from the start of the whole line, not from the visible part, so a span may lie
  // partly or fully outside the page.
  size_t column, length;
};

// A hyphen is accepted after the word but gets no exception in front of it: "haus" is found in
// "haus-boot", yet not in "hausboot". The caller must keep p within the line, because compare
// throws beyond its end.
bool WordAt(const std::string& folded, size_t p, const std::string& word) {
  if (folded.compare(p, word.size(), word) != 0) return false;
  const size_t after = p + word.size();
  const bool startOk = p == 0 || !IsWordCharacter(static_cast<uint8_t>(folded[p - 1]));
  const bool endOk = after == folded.size() || !IsWordCharacter(static_cast<uint8_t>(folded[after])) || folded[after] == '-';
  return startOk && endOk;
}

// Where `word` (folded) must be marked in the lines of a document: whole
// words, and a word split by a hyphen at a line end whose rest starts the
// next line (the rest is marked when the line above is on the same page).
struct Marks {
  std::vector<std::vector<Span>> whole, fragment, rest;  // per line
};

// The columns are found in the folded line and used on the shown one, so they fit only as long as
// Folded keeps the length. Each vector gets one entry per line, even for an empty word, and
// CheckViewerPage can index them without a test.
Marks MarksOf(const std::vector<std::string>& lines, const std::string& word) {
  Marks marks;
  const size_t n = lines.size();
  marks.whole.resize(n);
  marks.fragment.resize(n);
  marks.rest.resize(n);
  // An empty word would match at many places with length 0. The documents opened from the
  // all-documents list expect no marks.
  if (word.empty()) return marks;
  for (size_t i = 0; i < n; ++i) {
    const std::string line = Folded(lines[i]);
    for (size_t p = 0; p + word.size() <= line.size(); ++p)
      if (WordAt(line, p, word)) marks.whole[i].push_back({p, word.size()});
    // A split word is marked even when the same word also stands whole in
    // the line: otherwise a visible hit would go unmarked.
    if (i + 1 == n || line.size() < 2) continue;
    const size_t dash = line.size() - 1;
    // The hyphen must be the very last character of the line, and a dash standing alone after a
    // blank splits no word. The size test above makes dash - 1 a valid index.
    if (line[dash] != '-' || line[dash - 1] == ' ') continue;
    const size_t blank = line.rfind(' ', dash - 1);
    // The fragment begins after the last blank, so an opening bracket belongs to it: "(ver-" gives
    // "(ver", which does not start "verstand" and is left unmarked.
    const size_t start = blank == std::string::npos ? 0 : blank + 1;
    const std::string fragment = line.substr(start, dash - start);
    // The fragment must be a true beginning of the word, shorter than it, so that something is
    // left for the next line.
    if (fragment.size() >= word.size() || word.compare(0, fragment.size(), fragment) != 0) continue;
    const std::string next = Folded(lines[i + 1]);
    size_t q = next.find_first_not_of(' ');
    if (q == std::string::npos) q = next.size();
    size_t end = q;
    while (end < next.size() && IsWordCharacter(static_cast<uint8_t>(next[end]))) ++end;
    // The rest has to fill the next line's first word completely: "stands" does not continue
    // "ver-" to "verstand". A blank next line gives an empty rest, which cannot match either.
    if (next.substr(q, end - q) != word.substr(fragment.size())) continue;
    // For "der ver-" followed by "stand fest" and the word "verstand", the fragment starts at
    // column 4 and its mark is 4 long, hyphen included. The rest is marked in the next line from
    // column 0 with length 5.
    marks.fragment[i].push_back({start, dash + 1 - start});
    marks.rest[i + 1].push_back({q, end - q});
  }
  return marks;
}

// One page of the viewer: rows, marks, marker, counter, heading.
void CheckViewerPage(const RealTexts& texts, const Marks& marks, uint16_t document, long top, int row, size_t offset,
                     const CellBuffer& screen, const std::string& where) {
  const auto& lines = texts.lines[document];
  const long n = static_cast<long>(lines.size());
  const std::string at = where + " " + texts.catalog[document].fileName + " top " + std::to_string(top + 1) +
                         (offset > 0 ? " column " + std::to_string(offset + 1) : "");
  for (int r = 0; r < kPageRows; ++r) {
    const long i = top + r;
    // The offset is tested first because substr throws when it lies beyond the line. Short lines
    // are then filled with blanks, so leftover text to their right counts as a difference.
    std::string expected = i < n && offset < lines[i].size() ? lines[i].substr(offset, kWidth) : "";
    expected.resize(kWidth, ' ');
    const std::string actual = CellText(screen, kListRow + r, 1, kWidth);
    Expect(actual == expected, [&] {
      return at + ", line " + std::to_string(i + 1) + ": shows \"" + Utf8(actual) + "\", expected \"" + Utf8(expected) + "\"";
    });
    std::string marked(kWidth, '.');
    if (i < n) {
      std::vector<Span> spans = marks.whole[i];
      spans.insert(spans.end(), marks.fragment[i].begin(), marks.fragment[i].end());
      // The first row has no line above it on the page, so the second half of a split word stays
      // unmarked there.
      if (r > 0) spans.insert(spans.end(), marks.rest[i].begin(), marks.rest[i].end());
      // Clips each span to the visible columns. At offset 78 a span of 6 from column 75 marks only
      // the columns 78 to 80, as the cells 0 to 2.
      for (const Span& s : spans)
        for (size_t c = s.column; c < s.column + s.length; ++c)
          if (c >= offset && c < offset + kWidth) marked[c - offset] = '#';
      // Counts the halves on the line even when they are scrolled out of view, and again on each
      // visit to the page. The total shows that the case occurred, not how many split words there
      // are.
      g_mismatches->splitWords += marks.fragment[i].size() + (r > 0 ? marks.rest[i].size() : 0);
    }
    // Counts the expected marks, not the ones shown, so the total tells how much marking was
    // really put to the test.
    g_mismatches->markedCells += std::count(marked.begin(), marked.end(), '#');
    std::string shown(kWidth, '.');
    for (int c = 0; c < kWidth; ++c) {
      const uint8_t attribute = screen.AttributeAt(kListRow + r, 1 + c);
      // An attribute other than normal or input becomes "?". This cannot equal the expected string
      // and so is reported.
      shown[c] = attribute == kColourScheme.input ? '#' : attribute == kColourScheme.normal ? '.' : '?';
    }
    Expect(shown == marked, [&] {
      return at + ", line " + std::to_string(i + 1) + " \"" + Utf8(expected) + "\": marked\n  " + shown +
             "\nexpected\n  " + marked;
    });
  }
  const std::string counter = CellText(screen, 20, 59, 17);
  // The counter follows the line with the marker, not the top of the page. After END the two
  // differ.
  Expect(counter == Counter(top + row + 1, n), [&] { return at + ": counter \"" + counter + "\""; });
  Expect(screen.CharacterAt(kListRow + row, 0) == 0x10, [&] { return at + ": marker not in row " + std::to_string(row); });
  const std::string& name = texts.catalog[document].fileName;
  // Compares only as many cells as the name has; what follows it in the heading is left open.
  Expect(CellText(screen, 3, 1, static_cast<int>(name.size())) == name, [&] { return at + ": heading"; });
}

// Opens the selected entry, reads every page down to the end (each wide
// page also to its right end) and back up, then End and Home twice; leaves
// the viewer with ESC.
void QueueViewer(CheckingConsole& console, const RealTexts& texts, uint16_t document, const std::string& word,
                 const std::string& where) {
  // Shared by the queued page checks, which outlive this function. The marks are worked out once
  // and not copied for each page.
  auto marks = std::make_shared<const Marks>(MarksOf(texts.lines[document], word));
  const auto& lines = texts.lines[document];
  const long n = static_cast<long>(lines.size());
  const auto page = [&, marks](long top, int row, size_t offset) {
    console.Then([&texts, marks, document, top, row, offset, where](const CellBuffer& screen) {
      CheckViewerPage(texts, *marks, document, top, row, offset, screen, where);
    });
  };
  // For a longest line of 200 characters the offsets 78 and 156 are read, and then 156 + 78 covers
  // the rest. ENTER afterwards returns to the first column, which the next page check expects. A
  // page of short lines gets no key at all.
  const auto wide = [&](long top) {
    size_t longest = 0;
    for (long i = top; i < std::min(n, top + kPageRows); ++i) longest = std::max(longest, lines[i].size());
    size_t offset = 0;
    for (; longest > offset + kWidth; offset += kWidth) {
      console.Keys("{RIGHT}");
      page(top, 0, offset + kWidth);
    }
    if (offset > 0) console.Keys("{ENTER}");
  };
  console.Keys("{ENTER}");
  long top = 0;
  page(0, 0, 0);
  wide(0);
  // Pages forward in whole steps of 16, so the last page may be partly blank: 40 lines give the
  // tops 0, 16 and 32. The way back visits the same tops.
  while (top + kPageRows < n) {
    console.Keys("{PGDN}");
    top += kPageRows;
    page(top, 0, 0);
    wide(top);
  }
  while (top > 0) {
    console.Keys("{PGUP}");
    top = std::max(0L, top - kPageRows);
    page(top, 0, 0);
  }
  console.Keys("{END}");
  // END puts the last line into the bottom row when the text is longer than a page: 40 lines give
  // top 24 and row 15. A text of 10 lines stays at top 0 with the marker in row 9.
  if (n > kPageRows)
    page(n - kPageRows, kPageRows - 1, 0);
  else
    page(0, static_cast<int>(n - 1), 0);
  console.Keys("{HOME}{HOME}");
  page(0, 0, 0);
  // Back in the list the same entry is still selected, so callers move to the next one with a
  // single DOWN.
  console.Keys("{ESC}");
}

// ---------------------------------------------------------------- expected results

Docs Intersect(const Docs& a, const Docs& b) {
  // This and the two functions below need ascending lists and return ascending ones, so their
  // results can be combined further.
  Docs out;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}
Docs Unite(const Docs& a, const Docs& b) {
  Docs out;
  std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}
Docs Subtract(const Docs& a, const Docs& b) {
  Docs out;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

// UND intersects the words' lists, ODER unites them, and FREI applies the operator in front of
// each word.
enum class Mode { kUnd, kOder, kFrei };

struct Term {
  char op = '&';  // for FREI: '&', '|' or '^' in front of the word ('&' for the first without NOT)
  std::string word;  // folded, code page 437
};

struct Query {
  std::string name;
  Mode mode;
  std::vector<Term> terms;
};

// A word that is not in the index counts as an empty list, not as an error, so queries with
// missing words get an expected result as well.
Docs ListOf(const RealTexts& texts, const std::string& word) {
  const auto it = texts.index.find(word);
  return it == texts.index.end() ? Docs{} : it->second;
}

// FREI works strictly from left to right, without precedence. With four documents and a={0,1},
// b={1}, c={1,2}, the query ^a|b&c gives {2,3}, then {1,2,3}, then {1,2}; binding & first would
// give {1,2,3}.
Docs Expected(const RealTexts& texts, const Query& q) {
  Docs all(texts.catalog.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint16_t>(i);
  // UND starts from the full set, so that the first intersection leaves the first word's list.
  // ODER has to start empty.
  Docs result = q.mode == Mode::kUnd ? all : Docs{};
  for (size_t i = 0; i < q.terms.size(); ++i) {
    const Docs list = ListOf(texts, q.terms[i].word);
    if (q.mode == Mode::kUnd) result = Intersect(result, list);
    if (q.mode == Mode::kOder) result = Unite(result, list);
    if (q.mode == Mode::kFrei) {
      if (i == 0) result = q.terms[0].op == '^' ? Subtract(all, list) : list;
      else if (q.terms[i].op == '&') result = Intersect(result, list);
      else if (q.terms[i].op == '|') result = Unite(result, list);
      else result = Subtract(result, list);
    }
  }
  return result;
}

// FREI puts the operators between the words without blanks and leaves out a leading "&": the terms
// become "a&b" or "^a|b". The other modes separate the words by one blank.
std::string Input(const Query& q) {
  std::string text;
  for (size_t i = 0; i < q.terms.size(); ++i) {
    if (q.mode == Mode::kFrei) {
      if (i > 0 || q.terms[i].op == '^') text += q.terms[i].op;
    } else if (i > 0) {
      text += ' ';
    }
    text += q.terms[i].word;
  }
  return text;
}

// ---------------------------------------------------------------- choosing from the index

struct Picks {
  std::vector<std::string> frequent, rare, umlaut, number, hyphen, other;
  // Pick appends "q" until the index does not hold the word, so its list is known to be empty.
  std::string missing = "qqxzvj";
};

bool HasUmlaut(const std::string& w) {
  // The words are in code page 437, so the letters searched for have to be converted first. Each
  // of them is then one byte, which find_first_of needs.
  return w.find_first_of(platform::Cp437("äöüß")) != std::string::npos;
}

// Fills each group with up to `each` words; a small index may leave a group short or empty. The
// groups overlap, so a word can stand in several of them.
Picks Pick(const RealTexts& texts, size_t each) {
  Picks p;
  std::vector<std::string> byCount = texts.words;
  // The stable sort keeps words of equal frequency in byte order, so the same index gives the same
  // picks.
  std::stable_sort(byCount.begin(), byCount.end(),
                   [&](const std::string& a, const std::string& b) { return texts.index.at(a).size() > texts.index.at(b).size(); });
  const auto typable = [&](const std::string& w) { return w.size() >= 2 && w.size() <= 20 && IsWordCharacter(w[0]) && w[0] != '-'; };
  for (const std::string& w : byCount)
    if (p.frequent.size() < each && typable(w) && !std::isdigit(static_cast<uint8_t>(w[0]))) p.frequent.push_back(w);
  // Rare, umlaut, number and hyphen words spread over the whole alphabet.
  std::vector<std::string> rare, umlaut, number, hyphen, other;
  for (const std::string& w : texts.words) {
    if (!typable(w)) continue;
    const size_t count = texts.index.at(w).size();
    if (count == 1) rare.push_back(w);
    if (HasUmlaut(w)) umlaut.push_back(w);
    if (std::all_of(w.begin(), w.end(), [](char c) { return std::isdigit(static_cast<uint8_t>(c)); })) number.push_back(w);
    // Takes hyphens inside the word only; one at the start or at the end does not count.
    if (w.find('-', 1) != std::string::npos && w.back() != '-') hyphen.push_back(w);
    // TermTable cuts pieces out of these words and needs at least five characters.
    if (count > 1 && w.size() >= 5) other.push_back(w);
  }
  const auto spread = [&](const std::vector<std::string>& from, std::vector<std::string>& to) {
    for (size_t k = 0; k < each && !from.empty(); ++k) {
      // Takes evenly spaced words: from 10 words with each = 3 the positions 0, 3 and 6. From 2
      // words it hits 0, 0 and 1, and the search below drops the repeated one.
      const std::string& w = from[k * from.size() / each];
      if (std::find(to.begin(), to.end(), w) == to.end()) to.push_back(w);
    }
  };
  spread(rare, p.rare);
  spread(umlaut, p.umlaut);
  spread(number, p.number);
  spread(hyphen, p.hyphen);
  spread(other, p.other);
  while (texts.index.count(p.missing)) p.missing += 'q';
  return p;
}

std::vector<Query> QueryTable(const Picks& p) {
  std::vector<Query> table;
  const auto single = [&](const std::string& kind, const std::vector<std::string>& words) {
    for (const std::string& w : words) table.push_back({kind + " " + Utf8(w), Mode::kUnd, {{'&', w}}});
  };
  single("frequent", p.frequent);
  single("rare", p.rare);
  single("umlaut", p.umlaut);
  single("number", p.number);
  single("hyphenated", p.hyphen);
  single("word", p.other);
  // Wraps around in shorter groups, so that each row of the combinations gets a word. An empty
  // group is replaced by "und", which works whether or not the index holds it, because Expected
  // looks it up as well.
  const auto at = [](const std::vector<std::string>& v, size_t i) { return v.empty() ? std::string("und") : v[i % v.size()]; };
  // At least 1, so the combined queries are made even when the groups are empty.
  const size_t n = std::max({p.frequent.size(), p.umlaut.size(), p.other.size(), size_t{1}});
  for (size_t i = 0; i < n; ++i) {
    const std::string f = at(p.frequent, i), g = at(p.frequent, i + 1), u = at(p.umlaut, i), o = at(p.other, i),
                      r = at(p.rare, i), h = at(p.hyphen, i), d = at(p.number, i);
    table.push_back({"UND two frequent", Mode::kUnd, {{'&', f}, {'&', g}}});
    table.push_back({"UND frequent umlaut word", Mode::kUnd, {{'&', f}, {'&', u}, {'&', o}}});
    table.push_back({"UND a word twice", Mode::kUnd, {{'&', o}, {'&', f}, {'&', o}}});
    table.push_back({"ODER rare hyphen number", Mode::kOder, {{'&', r}, {'&', h}, {'&', d}}});
    table.push_back({"ODER frequent and rare", Mode::kOder, {{'&', f}, {'&', r}}});
    table.push_back({"FREI a&b", Mode::kFrei, {{'&', f}, {'&', o}}});
    table.push_back({"FREI a|b^c", Mode::kFrei, {{'&', u}, {'|', r}, {'^', f}}});
    table.push_back({"FREI ^a", Mode::kFrei, {{'^', f}}});
    table.push_back({"FREI ^a|b&c", Mode::kFrei, {{'^', o}, {'|', g}, {'&', u}}});
    table.push_back({"FREI a&missing", Mode::kFrei, {{'&', f}, {'&', p.missing}}});
    table.push_back({"FREI a|missing^b", Mode::kFrei, {{'&', o}, {'|', p.missing}, {'^', r}}});
    table.push_back({"FREI ^missing", Mode::kFrei, {{'^', p.missing}}});
  }
  // The query field holds 66 characters.
  std::erase_if(table, [](const Query& q) { return Input(q).size() > 66; });
  return table;
}

// Masks and phonetic terms made from the picked words (code page 437).
std::vector<std::string> TermTable(const Picks& p) {
  std::vector<std::string> terms = {"*ung", "???", platform::Cp437("*ä*")};
  for (const std::string& w : p.other) {
    if (w.size() < 5 || !std::isalpha(static_cast<uint8_t>(w[0]))) continue;
    terms.push_back(w.substr(0, 3) + "*");
    terms.push_back("*" + w.substr(w.size() - 4));
    terms.push_back("*" + w.substr(1, 3) + "*");
    terms.push_back(w.substr(0, 1) + "??" + w.substr(3));
    terms.push_back("!" + w);
    terms.push_back("$" + w.substr(0, 4) + "*");
  }
  for (const std::string& w : p.umlaut) terms.push_back("!" + w);
  for (const std::string& w : p.number) terms.push_back("!" + w);
  // unique removes only neighbours, so the terms are sorted first. Equal terms arise from words
  // with the same beginning or ending.
  std::sort(terms.begin(), terms.end());
  terms.erase(std::unique(terms.begin(), terms.end()), terms.end());
  return terms;
}

// A star either matches nothing and is dropped, or takes one character and stays. The number of
// attempts grows quickly with more stars; the masks of TermTable have at most two. The comparison
// is byte by byte, so mask and word must both be folded.
bool Glob(std::string_view mask, std::string_view word) {
  if (mask.empty()) return word.empty();
  if (mask[0] == '*') return Glob(mask.substr(1), word) || (!word.empty() && Glob(mask, word.substr(1)));
  return !word.empty() && (mask[0] == '?' || mask[0] == word[0]) && Glob(mask.substr(1), word.substr(1));
}

// The index words a term selects, in word record order.
std::vector<std::string> Selected(const RealTexts& texts, const std::string& term) {
  std::vector<std::string> out;
  if (term[0] == '!' || term[0] == '$') {
    PhoneticTerm prepared;
    // An empty string means that the term was accepted; otherwise it holds the message, which the
    // failure then prints.
    EXPECT_EQ(PreparePhoneticTerm(term, prepared), "") << Utf8(term);
    // The scan reads the block of the code's first letter up to the first
    // word beyond it; a term with digits first reads the words up to "9"
    // from record 0, then jumps to that block.
    const auto first = [](const std::string& w) { return static_cast<uint8_t>(w[0]); };
    const uint8_t letter = prepared.code.empty() ? 0 : static_cast<uint8_t>(prepared.code[0]);
    const auto sounds = [&](const std::string& w) {
      if (SoundsLike(prepared.code, w, prepared.method, prepared.prefix)) out.push_back(w);
    };
    // The position is carried on from the digits into the search for the letter block, so the scan
    // does not go back to words it has passed.
    size_t i = 0;
    if (prepared.hadDigits)
      for (; i < texts.words.size() && first(texts.words[i]) <= '9'; ++i) sounds(texts.words[i]);
    while (i < texts.words.size() && first(texts.words[i]) != letter) ++i;
    for (; i < texts.words.size() && first(texts.words[i]) == letter; ++i) sounds(texts.words[i]);
  } else {
    // A mask may begin with a wildcard, so it is compared with every index word and not only with
    // one block.
    const std::string mask = Folded(term);
    for (const std::string& w : texts.words)
      if (Glob(mask, w)) out.push_back(w);
  }
  return out;
}

// ---------------------------------------------------------------- the checks

struct Tally {
  // `documents` counts views, not different documents: the same text is counted again when it is
  // opened from another list.
  int documents = 0, queries = 0, terms = 0, words = 0;
  long screens = 0, markedCells = 0, splitWords = 0;
};

// Every document from the all-documents list (all four views of the list
// first), read page by page with nothing marked.
void CheckAllDocuments(const RealTexts& texts, Tally& tally) {
  // One session covers all four views and all documents, so each block of keys relies on the state
  // the one before left behind.
  QuerySession session(texts);
  CheckingConsole& c = session.console;
  Docs all(texts.catalog.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint16_t>(i);
  c.Keys("{F3}");
  QueueDocumentList(c, texts, all, false, "all documents");
  c.Keys("{F9}");
  QueueDocumentList(c, texts, texts.titleOrder, false, "all documents, sorted");
  c.Keys("{F7}");
  QueueDocumentList(c, texts, texts.nameOrder, true, "all documents, sorted");
  c.Keys("{F9}");
  QueueDocumentList(c, texts, all, true, "all documents");
  // Back to titles in catalog order, the order in which the loop below expects the entries.
  c.Keys("{F7}");
  for (uint16_t d : all) {
    QueueViewer(c, texts, d, "", "all-documents list");
    c.Keys("{DOWN}");
  }
  EXPECT_TRUE(session.Run()) << "the query ended before every check ran";
  tally.documents += static_cast<int>(all.size());
}

// Every document from a hit list, with the query word marked. The words
// are chosen, most frequent first, until every document with a word is
// covered.
void CheckHitListDocuments(const RealTexts& texts, Tally& tally) {
  // Documents not yet read from a hit list. They are removed while the keys are queued, before the
  // session runs.
  std::set<uint16_t> left;
  for (size_t i = 0; i < texts.catalog.size(); ++i) left.insert(static_cast<uint16_t>(i));
  while (!left.empty()) {
    std::string best;
    size_t covered = 0;
    for (const std::string& w : texts.words) {
      // Single characters and words with a leading hyphen are not used as query words. A document
      // with no other words is therefore left to the all-documents list.
      if (w.size() < 2 || w[0] == '-') continue;
      size_t k = 0;
      for (uint16_t d : texts.index.at(w)) k += left.count(d);
      // The comparison is strict, so among equally good words the first in byte order wins. The
      // chosen word covers at least one remaining document, which makes the outer loop end.
      if (k > covered) covered = k, best = w;
    }
    // A document without a word (an empty file) is in no hit list; the
    // all-documents list shows it.
    if (best.empty()) break;
    QuerySession session(texts);
    CheckingConsole& c = session.console;
    c.Keys(Typed(best) + "{ENTER}");
    const Docs& hits = texts.index.at(best);
    for (size_t j = 0; j < hits.size(); ++j) {
      // erase returns 1 only for a document still left. One already read is passed over, but the
      // DOWN below is still needed to keep the marker in step with j.
      if (left.erase(hits[j])) {
        QueueViewer(c, texts, hits[j], best, "hit list of \"" + Utf8(best) + "\"");
        ++tally.documents;
      }
      c.Keys("{DOWN}");
    }
    EXPECT_TRUE(session.Run()) << "query " << Utf8(best) << " ended before every check ran";
  }
}

// Words split by a hyphen over a line end ("Ver-" / "stand") that the
// index holds: the documents where they are split, from their hit lists.
void CheckSplitWords(const RealTexts& texts, size_t each, Tally& tally) {
  // Keeps only the documents in which the word is really split, since its hit list may also name
  // documents where it stands whole.
  std::map<std::string, std::set<uint16_t>> split;
  for (size_t d = 0; d < texts.lines.size(); ++d) {
    const auto& lines = texts.lines[d];
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
      const std::string line = Folded(lines[i]);
      if (line.size() < 3 || line.back() != '-') continue;
      // Walks back over word characters and stops at an earlier hyphen: "an-ver-" gives "ver".
      // This differs from MarksOf, which goes back to the last blank.
      size_t start = line.size() - 1;
      while (start > 0 && IsWordCharacter(static_cast<uint8_t>(line[start - 1])) && line[start - 1] != '-') --start;
      const std::string next = Folded(lines[i + 1]);
      // For a blank next line find_first_not_of gives npos, and the minimum turns it into the
      // line's length, so the rest comes out empty.
      const size_t q = std::min(next.find_first_not_of(' '), next.size());
      size_t end = q;
      while (end < next.size() && IsWordCharacter(static_cast<uint8_t>(next[end]))) ++end;
      const std::string word = line.substr(start, line.size() - 1 - start) + next.substr(q, end - q);
      const auto it = texts.index.find(word);
      // Both halves must have at least one character, and the index must list this very document
      // under the joined word. Two lines that only happen to look like a split word are dropped
      // that way.
      if (start + 1 < line.size() && end > q && it != texts.index.end() &&
          std::binary_search(it->second.begin(), it->second.end(), static_cast<uint16_t>(d)))
        split[word].insert(static_cast<uint16_t>(d));
    }
  }
  std::vector<std::string> words;
  for (const auto& item : split) words.push_back(item.first);
  for (size_t k = 0; k < std::min(each, words.size()); ++k) {
    // Dividing by the smaller of the two numbers gives a different word for each k: 5 words with
    // each = 3 give the positions 0, 1 and 3. With no words the loop does not start, so there is
    // no division by zero.
    const std::string& word = words[k * words.size() / std::min(each, words.size())];
    QuerySession session(texts);
    CheckingConsole& c = session.console;
    c.Keys(Typed(word) + "{ENTER}");
    for (uint16_t d : texts.index.at(word)) {
      if (split[word].count(d)) {
        QueueViewer(c, texts, d, word, "split word \"" + Utf8(word) + "\"");
        ++tally.documents;
      }
      c.Keys("{DOWN}");
    }
    EXPECT_TRUE(session.Run()) << "query " << Utf8(word) << " ended before every check ran";
  }
}

void CheckQueries(const RealTexts& texts, const std::vector<Query>& table, Tally& tally) {
  for (const Query& q : table) {
    const std::string where = q.name + " \"" + Utf8(Input(q)) + "\"";
    const Docs expected = Expected(texts, q);
    QuerySession session(texts);
    CheckingConsole& c = session.console;
    // The query starts in UND; each F2 moves on by one mode, first to ODER and then to FREI.
    c.Keys(q.mode == Mode::kUnd ? "" : q.mode == Mode::kOder ? "{F2}" : "{F2}{F2}");
    c.Keys(Typed(Input(q)) + "{ENTER}");
    if (expected.empty()) {
      // Without hits no list opens. The input screen stays and shows the message in the line below
      // the query field.
      c.Then([where](const CellBuffer& screen) {
        const std::string message = RightTrimmed(CellText(screen, 22, 13, 66));
        Expect(message == platform::Cp437("Wort-Kombination nicht gefunden"), [&] { return where + ": message \"" + Utf8(message) + "\""; });
      });
    } else {
      QueueHitListViews(c, texts, expected, where);
    }
    EXPECT_TRUE(session.Run()) << where << " ended before every check ran";
    ++tally.queries;
  }
}

void CheckWordLists(const RealTexts& texts, const std::vector<std::string>& terms, Tally& tally) {
  for (const std::string& term : terms) {
    // Worked out from the index before the session starts. This decides whether a word list or
    // only a message is expected.
    const std::vector<std::string> words = Selected(texts, term);
    const std::string where = "\"" + Utf8(term) + "\"";
    QuerySession session(texts);
    CheckingConsole& c = session.console;
    c.Keys(Typed(term) + "{ENTER}");
    ++tally.terms;
    if (words.empty()) {
      c.Then([where](const CellBuffer& screen) {
        const std::string message = RightTrimmed(CellText(screen, 22, 13, 66));
        Expect(message == platform::Cp437("Kein passender Eintrag gefunden"), [&] { return where + ": message \"" + Utf8(message) + "\""; });
      });
      EXPECT_TRUE(session.Run()) << where;
      continue;
    }
    const auto row = [&texts, words](long i) {
      char count[24];
      std::snprintf(count, sizeof count, "%6ld", static_cast<long>(texts.index.at(words[i]).size()));
      std::string text = words[i];
      // 70 columns for the word and 6 for the right-aligned count make the 76 cells read back
      // below. For "haus" in two documents that is "haus", 66 blanks and "     2".
      text.resize(70, ' ');
      return text + count;
    };
    QueuePages(c, static_cast<long>(words.size()), "word list " + where, row,
               [](const CellBuffer& screen, int r) {
                 const std::string text = CellText(screen, r, 2, 76);
                 // Only a blank row is shortened, to match the empty text expected past the end.
                 // Other rows are compared over the full width, so the column of the count is
                 // checked too.
                 return RightTrimmed(text) == "" ? std::string() : text;
               });
    for (size_t j = 0; j < words.size(); ++j) {
      c.Keys("{ENTER}");
      QueueDocumentList(c, texts, texts.index.at(words[j]), false, "documents of \"" + Utf8(words[j]) + "\" from " + where);
      // ESC returns to the word list with the marker still on the word just opened, so one DOWN
      // reaches word j + 1.
      c.Keys("{ESC}{DOWN}");
    }
    tally.words += static_cast<int>(words.size());
    EXPECT_TRUE(session.Run()) << where << " ended before every check ran";
  }
}

void CheckEverything(const RealTexts& texts, size_t each, Tally& tally) {
  Mismatches mismatches;
  // Has to be set before the first session, since the queued checks report through it. It points
  // to a local and is therefore cleared again before this function ends.
  g_mismatches = &mismatches;
  CheckAllDocuments(texts, tally);
  CheckHitListDocuments(texts, tally);
  CheckSplitWords(texts, each, tally);
  const Picks picks = Pick(texts, each);
  CheckQueries(texts, QueryTable(picks), tally);
  CheckWordLists(texts, TermTable(picks), tally);
  g_mismatches = nullptr;
  tally.screens = mismatches.screens;
  tally.markedCells = mismatches.markedCells;
  tally.splitWords = mismatches.splitWords;
  // Takes in the mismatches beyond the first 25 as well, which were counted but not printed.
  EXPECT_EQ(mismatches.count, 0) << "screens that differ from the database's files and the sources";
}

// ---------------------------------------------------------------- the tests

class RealTextDemo : public ::testing::Test {
 protected:
  // The database is built once for the suite, because adding the texts is costly. The raw pointer
  // takes over ownership, and TearDownTestSuite deletes it.
  static void SetUpTestSuite() { texts_ = AddRealTexts((fs::path(BVX_SOURCE_DIR) / "demo" / "texts").string()).release(); }
  static void TearDownTestSuite() {
    delete texts_;
    texts_ = nullptr;
  }
  static inline RealTexts* texts_ = nullptr;
};

TEST_F(RealTextDemo, EveryScreenShowsWhatTheFilesImply) {
  // The checks index names, catalog and lines by document number, so a text that was not added has
  // to stop the test here.
  ASSERT_EQ(texts_->catalog.size(), texts_->names.size());
  ASSERT_FALSE(texts_->index.empty());
  Tally tally;
  CheckEverything(*texts_, 3, tally);
  // The all-documents list gives one view per document and the hit lists give at most one more.
  // Exceeding twice the number therefore needs views from CheckSplitWords as well.
  EXPECT_GT(tally.documents, 2 * static_cast<int>(texts_->catalog.size()));
  // These lower limits keep the test from passing with little to check, for example when the index
  // yields hardly any words.
  EXPECT_GT(tally.queries, 20);
  EXPECT_GT(tally.words, 20);
  EXPECT_GT(tally.markedCells, 100);
  EXPECT_GT(tally.splitWords, 0);
  std::printf("demo: %zu documents; %d document views, %d queries, %d terms listing %d words, %ld screens checked, %ld cells marked, %ld split-word halves\n",
              texts_->catalog.size(), tally.documents, tally.queries, tally.terms, tally.words, tally.screens,
              tally.markedCells, tally.splitWords);
}

TEST(RealTextCorpus, EveryScreenShowsWhatTheFilesImply) {
  const char* corpus = std::getenv("BVX_CORPUS");
  if (corpus == nullptr) GTEST_SKIP() << "BVX_CORPUS names no corpus directory";
  const auto start = std::chrono::steady_clock::now();
  const auto texts = AddRealTexts(corpus);
  ASSERT_EQ(texts->catalog.size(), texts->names.size());
  Tally tally;
  // Picks up to 12 words per group instead of 3, which gives the larger query table.
  CheckEverything(*texts, 12, tally);
  // The time includes building the database, which is printed separately as well.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("corpus %s: %zu documents, %zu words; added in %.1f s; %d document views, %d queries, %d terms listing %d words, %ld screens checked, %ld cells marked, %ld split-word halves; %.1f s in all\n",
              corpus, texts->catalog.size(), texts->index.size(), texts->addSeconds, tally.documents, tally.queries,
              tally.terms, tally.words, tally.screens, tally.markedCells, tally.splitWords, seconds);
}

}  // namespace
}  // namespace bvx

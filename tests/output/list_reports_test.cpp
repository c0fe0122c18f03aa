// The list reports over the marker printer description: what each list
// mode prints in which order, the columns of file names, pages that each
// entry opens, the order the screen's hit list keeps, order files that do
// not match the catalog, a stopped report, and the word reference report
// with its emphasis and the words whose references do not fit.
#include "output/list_reports.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "output/output_fixture.h"
#include "query/word_scan.h"

namespace bvx {
namespace {

using test::kLineEnd;
using test::ReportRun;
using test::SampleDocument;

// The tests build a database from sample documents, put a hit list or found words straight into
// the opened query state, run one report and compare what the printer file received. Expected text
// is nested: Title gives a page's two heading lines, FirstHeading adds the search line, and
// HitReport or WordReport wraps the body in the job's start and end. L is the line end a report
// sends itself, whereas a document's own CR LF arrives as "<CR>\n". State and settings have to be
// filled in before the report call, and Printed() is read after it.
const std::string L(kLineEnd);

// The CR LF is part of the stored line, so these lines end themselves when a report prints the
// content.
SampleDocument Ascii(const std::string& fileName, const std::string& title, const std::vector<std::string>& lines) {
  SampleDocument d;
  d.fileName = fileName;
  d.title = title;
  for (const std::string& line : lines) d.lines.push_back(line + "\r\n");
  return d;
}

// Title order 1, 2, 0; name order 0, 2, 1.
std::vector<SampleDocument> Three() {
  // The position in this list is the document number that Hits() takes. Titles, names and hit
  // order 0, 1, 2 all sort differently, so the printed sequence shows which key a report used.
  return {Ascii("ALPHA.TXT", "Brief c", {"erste"}), Ascii("ZETA.TXT", "Brief a", {"zweite"}),
          Ascii("MITTE.TXT", "Brief b", {"dritte"})};
}

// The fixed text is 78 characters long. Wider lines get the indent twice: width 80 gives (80 - 78)
// / 2 = 1 blank in both places and so 80 characters. Narrower lines get no indent and the text is
// not cut, while the rule below is exactly as long as the width.
std::string Title(int kind, int width, int page) {
  const std::string indent(width > 79 ? static_cast<size_t>((width - 78) / 2) : 0, ' ');
  char line[300];
  std::snprintf(line, sizeof line,
                kind == 1 ? "BELVOX Fundstellenliste   %s    Datenbank: TEST                   %s    Seite %4d"
                          : "BELVOX Wortverweisliste  %s     Datenbank: TEST                  %s     Seite %4d",
                indent.c_str(), indent.c_str(), page);
  return line + L + std::string(static_cast<size_t>(width), '-') + L;
}

// The search line and the blank line after it belong to page 1 alone; later pages carry just what
// Title returns.
std::string FirstHeading(int kind, const std::string& search, int width = 80) {
  return Title(kind, width, 1) + (kind == 1 ? "Suchbegriff(e):<E>" : "Suchbegriff:<E>") + search + "</E>" + L + L;
}

// The body has to bring its own last line end, since the L that follows it is the blank line
// before the count.
std::string HitReport(const std::string& body, int count, const std::string& search = "brief", int width = 80) {
  return "<J>" + FirstHeading(1, search, width) + body + L + std::to_string(count) + " Dokumente gefunden" + L +
         "<P></J>";
}

// The alphabetical key depends on the list mode: mode 1 sorts by file name (0, 2, 1), while modes
// 0 and 2 sort by title (1, 2, 0), although mode 2 prints the file name first.
TEST(HitListReport, ListModesAndOrders) {
  struct Case {
    const char* name;
    int listMode;
    int order;
    std::string body;
  };
  // A name column is 13 wide: "ALPHA.TXT" gets 4 blanks and "ZETA.TXT" gets 5. The last name keeps
  // its padding because 3 x 13 = 39 is well inside width 80.
  const Case cases[] = {
      {"titles in hit order", 0, 0, "Brief c" + L + "Brief a" + L + "Brief b" + L},
      {"titles alphabetically", 0, 1, "Brief a" + L + "Brief b" + L + "Brief c" + L},
      {"file names in columns", 1, 0, "ALPHA.TXT    ZETA.TXT     MITTE.TXT    " + L},
      {"file names alphabetically", 1, 1, "ALPHA.TXT    MITTE.TXT    ZETA.TXT     " + L},
      {"both", 2, 0, "ALPHA.TXT: Brief c" + L + "ZETA.TXT: Brief a" + L + "MITTE.TXT: Brief b" + L},
      {"both, in title order", 2, 1, "ZETA.TXT: Brief a" + L + "MITTE.TXT: Brief b" + L + "ALPHA.TXT: Brief c" + L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReportRun r(Three());
    r.Hits({0, 1, 2});
    r.state->input = "brief";
    r.output->settings.listMode = c.listMode;
    r.output->settings.order = c.order;
    HitListReport(*r.state, *r.output, OutputTarget::kPrinter);
    EXPECT_EQ(r.Printed(), HitReport(c.body, 3));
    EXPECT_EQ(r.HitList(), (std::vector<uint16_t>{0, 1, 2}));  // the screen's order is back
    for (const auto& entry : std::filesystem::directory_iterator(r.sys.root))  // kept in memory, not in "$$FL"
      EXPECT_EQ(entry.path().filename().string().find("$$"), std::string::npos);
  }
}

// A list of one entry looks the same sorted or not, so the status text left on the screen has to
// tell whether the sorting path ran. Both texts are compared over 14 columns, which includes the
// blanks after the shorter one.
TEST(HitListReport, OneDocumentNeedsNoSorting) {
  for (const int count : {1, 2}) {
    ReportRun r(Three());
    r.Hits(count == 1 ? std::vector<uint16_t>{0} : std::vector<uint16_t>{0, 1});
    r.output->settings.order = 1;
    HitListReport(*r.state, *r.output, OutputTarget::kPrinter);
    EXPECT_EQ(r.sys.Text(22, 13, 14), count == 1 ? "In Arbeit ... " : "Ausgabe ...   ") << count;
  }
}

// The blank between the typed words is shown as the operator that combined them, "a b" becoming
// "a&b" or "a|b".
TEST(HitListReport, SearchLineShowsTheCombination) {
  for (const auto& [mode, shown] : {std::pair{CombineMode::kUnd, "a&b"}, std::pair{CombineMode::kOder, "a|b"}}) {
    ReportRun r(Three());
    r.Hits({0});
    r.state->input = "a b";
    r.state->mode = mode;
    HitListReport(*r.state, *r.output, OutputTarget::kPrinter);
    EXPECT_NE(r.Printed().find(std::string("Suchbegriff(e):<E>") + shown + "</E>"), std::string::npos) << shown;
  }
}

TEST(HitListReport, FourteenNamesAtWidth78) {
  std::vector<SampleDocument> documents;
  std::vector<uint16_t> hits;
  for (int i = 1; i <= 14; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "D%02d.TXT", i);
    documents.push_back(Ascii(name, name, {"x"}));
    hits.push_back(static_cast<uint16_t>(i - 1));
  }
  ReportRun r(documents, 78);
  r.Hits(hits);
  r.state->input = "x";
  r.output->settings.listMode = 1;
  HitListReport(*r.state, *r.output, OutputTarget::kPrinter);
  std::string lines[3];
  for (int i = 0; i < 14; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "D%02d.TXT      ", i + 1);
    lines[i / 6] += name;
  }
  // Six columns of 13 make 78, exactly the line width, and a full line is printed without its last
  // blank, hence 77. The third line has two names, 2 x 13 = 26, and keeps its padding.
  lines[0].pop_back();
  lines[1].pop_back();
  EXPECT_EQ(lines[0].size(), 77u);
  EXPECT_EQ(lines[2].size(), 26u);
  EXPECT_EQ(r.Printed(), HitReport(lines[0] + L + lines[1] + L + lines[2] + L, 14, "x", 78));
}

// Page 1 holds 4 heading lines and an entry of 4 lines. Page 2 holds 2 heading lines and 4 entry
// lines, so the third entry would still fit into the 4 lines left, yet it opens page 3. The
// summary stays on the last entry's page.
TEST(HitListReport, WithContentEveryEntryOpensAPageOfTenLines) {
  ReportRun r(Three(), 80, 10);
  r.Hits({0, 1, 2});
  r.state->input = "brief";
  r.output->settings.content = 1;
  HitListReport(*r.state, *r.output, OutputTarget::kPrinter);
  // Seven dashes fit all three entries because the underline is as long as the title and "Brief a"
  // to "Brief c" have 7 characters.
  const auto entry = [](const std::string& title, const std::string& line) {
    return "<E>" + title + "</E>" + L + "-------" + L + line + "<CR>\n" + L;
  };
  EXPECT_EQ(r.Printed(), "<J>" + FirstHeading(1, "brief") + entry("Brief c", "erste") + "<P>" + Title(1, 80, 2) +
                             entry("Brief a", "zweite") + "<P>" + Title(1, 80, 3) + entry("Brief b", "dritte") + L +
                             "3 Dokumente gefunden" + L + "<P></J>");
}

// The prefix "LANGNAME.TXT: " takes 14 columns. At width 20 that leaves 6 for the title, "Ein Ti";
// at width 10 nothing is left, and the count must not go negative.
TEST(HitListReport, TheTitleStaysInsideTheLine) {
  ReportRun narrow({Ascii("LANGNAME.TXT", "Ein Titel, der nicht passt", {"x"})}, 20);
  narrow.Hits({0});
  narrow.output->settings.listMode = 2;
  HitListReport(*narrow.state, *narrow.output, OutputTarget::kPrinter);
  EXPECT_NE(narrow.Printed().find(L + "LANGNAME.TXT: Ein Ti" + L), std::string::npos);
  ReportRun tiny({Ascii("LANGNAME.TXT", "Ein Titel", {"x"})}, 10);
  tiny.Hits({0});
  tiny.output->settings.listMode = 2;
  tiny.output->settings.content = 1;
  HitListReport(*tiny.state, *tiny.output, OutputTarget::kPrinter);
  // The prefix alone is wider than the line: no title, an underline of the prefix.
  EXPECT_NE(tiny.Printed().find("LANGNAME.TXT: <E></E>" + L + "--------------" + L), std::string::npos);
}

// Writes a bare list of 16-bit numbers, low byte first and without a header: 258 becomes the bytes
// 2 and 1. An existing file is replaced, which lets a test swap an order file of the database.
void WriteOrder(const std::string& path, const std::vector<uint16_t>& numbers) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const uint16_t n : numbers) out.put(static_cast<char>(n & 0xFF)).put(static_cast<char>(n >> 8));
}

TEST(HitListReport, ASortedScreenListPrintedInHitOrderKeepsItsOwnOrder) {
  // The screen shows the hits in title order (1, 2, 0) and keeps the hit
  // order 0, 1, 2 in its work file; the report lists file names, whose
  // order would be 0, 2, 1.
  ReportRun r(Three());
  WriteOrder(r.sys.root + "/$$FL_0.0", {0, 1, 2});
  r.Hits({1, 2, 0});
  // The flag says that the hit list is no longer in hit order, so the report has to take that
  // order from the work file.
  r.state->hitListSorted = true;
  r.output->settings.listMode = 2;
  HitListReport(*r.state, *r.output, OutputTarget::kPrinter);
  EXPECT_NE(r.Printed().find("ALPHA.TXT: Brief c" + L + "ZETA.TXT: Brief a" + L + "MITTE.TXT: Brief b" + L),
            std::string::npos);
  EXPECT_EQ(r.HitList(), (std::vector<uint16_t>{1, 2, 0}));
  EXPECT_TRUE(r.sys.Exists("$$FL_0.0"));  // the screen still needs it
}

// Three hits need exactly three numbers. Two are too few, and four are refused although the first
// three would do. The check comes before the job starts, so not even the job start marker reaches
// the printer.
TEST(HitListReport, AHitOrderFileThatDoesNotFitPrintsNothing) {
  for (const std::vector<uint16_t>& file : {std::vector<uint16_t>{0, 1}, std::vector<uint16_t>{0, 1, 2, 2}}) {
    ReportRun r(Three(), 80, 66, "{ENTER}");
    WriteOrder(r.sys.root + "/$$FL_0.0", file);
    r.Hits({1, 2, 0});
    r.state->hitListSorted = true;
    HitListReport(*r.state, *r.output, OutputTarget::kPrinter);
    EXPECT_EQ(r.Printed(), "");
    EXPECT_EQ(r.sys.Text(22, 13, 47), "Arbeitsdatei $$FL_0.0 kann nicht gelesen werden");
    EXPECT_EQ(r.HitList(), (std::vector<uint16_t>{1, 2, 0}));
  }
}

// The order file only arranges the hits; it cannot drop or repeat one. With {1, 2} or {1, 1, 2}
// documents 1 and 2 are printed once and the missing 0 follows. With an empty file all three
// follow in hit order.
TEST(HitListReport, AnOrderFileThatMissesDocumentsPrintsEachOnce) {
  struct Case {
    const char* name;
    std::vector<uint16_t> titleOrder;
  };
  const Case cases[] = {{"a document missing", {1, 2}}, {"a document twice", {1, 1, 2}}, {"empty", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReportRun r(Three(), 80, 66, "", [&](const std::string& root) { WriteOrder(root + "/TEST.$DS", c.titleOrder); });
    r.Hits({0, 1, 2});
    r.state->input = "brief";
    r.output->settings.order = 1;
    HitListReport(*r.state, *r.output, OutputTarget::kPrinter);
    const std::string body = c.titleOrder.empty() ? "Brief c" + L + "Brief a" + L + "Brief b" + L
                                                  : "Brief a" + L + "Brief b" + L + "Brief c" + L;
    EXPECT_EQ(r.Printed(), HitReport(body, 3));
    EXPECT_EQ(r.HitList(), (std::vector<uint16_t>{0, 1, 2}));
  }
}

// The first ESC interrupts the running report and the second confirms the stop. The count in the
// summary is the size of the hit list, not the number of entries printed. Any other key, like the
// x below, is taken without stopping or changing the output.
TEST(HitListReport, StoppedOrKeysSwallowed) {
  ReportRun stopped(Three(), 80, 66, "{ASYNC}{ESC}{ESC}");
  stopped.Hits({0, 1, 2});
  stopped.state->input = "brief";
  HitListReport(*stopped.state, *stopped.output, OutputTarget::kPrinter);
  // Stopped before the first entry: no heading and no entry; the summary
  // line and the job's end still come.
  EXPECT_EQ(stopped.Printed(), "<J>" + L + "3 Dokumente gefunden" + L + "<P></J>");
  ReportRun swallowed(Three(), 80, 66, "{ASYNC}x");
  swallowed.Hits({0, 1, 2});
  swallowed.state->input = "brief";
  HitListReport(*swallowed.state, *swallowed.output, OutputTarget::kPrinter);
  EXPECT_EQ(swallowed.Printed(), HitReport("Brief c" + L + "Brief a" + L + "Brief b" + L, 3));
}

// Words "alpha" (documents 0 and 1, record 0) and "beta" (document 1, record 1).
std::vector<SampleDocument> Words() {
  return {Ascii("A.TXT", "Erstes", {"alpha"}), Ascii("B.TXT", "Zweites", {"alpha beta"})};
}

// Set() writes through to the query state, so the local object may go out of scope. The count is
// what makes the entries visible to the report.
void FoundWordsAre(ReportRun& r, const std::vector<FoundWordEntry>& entries) {
  FoundWords words = FoundWordsOf(*r.state);
  for (size_t i = 0; i < entries.size(); ++i) words.Set(static_cast<int32_t>(i), entries[i]);
  r.state->foundWordCount = static_cast<int32_t>(entries.size());
}

std::string WordReport(const std::string& body, const std::string& search) {
  return "<J>" + FirstHeading(2, search) + body + "<P></J>";
}

// In the marking, the first value switches it on, the second marks the whole word, and the third
// is the number of characters marked from the entry's column. List mode 3 leaves out the documents
// and also the blank line after a word.
TEST(WordReferenceReport, WordsWithTheirDocuments) {
  const WordMarking suffix{true, false, 1};  // "*a" matched the last character
  struct Case {
    const char* name;
    int listMode;
    WordMarking marking;
    std::string body;
  };
  const Case cases[] = {
      {"titles", 0, suffix,
       "alph<E>a</E>" + L + "   Erstes" + L + "   Zweites" + L + L + "bet<E>a</E>" + L + "   Zweites" + L + L},
      {"words only", 3, suffix, "alph<E>a</E>" + L + "bet<E>a</E>" + L},
      {"marking off", 3, WordMarking{false, false, 1}, "alpha" + L + "beta" + L},
      {"a phonetic term marks the whole word", 3, WordMarking{true, true, 0}, "<E>alpha</E>" + L + "<E>beta</E>" + L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReportRun r(Words());
    r.state->input = "*a";
    // An entry holds the word's record, its number of documents and the zero-based column of the
    // match: in "alpha" the last character is at 4, in "beta" at 3.
    FoundWordsAre(r, {{0, 2, 4}, {1, 1, 3}});
    r.output->settings.listMode = c.listMode;
    WordReferenceReport(*r.state, *r.output, OutputTarget::kPrinter, c.marking);
    EXPECT_EQ(r.Printed(), WordReport(c.body, "*a"));
  }
}

// The limit is checked for each word by itself: "alpha" gets the note in place of its documents,
// and "beta" after it is still printed in full. Column 200 ends up as an empty marking behind the
// word.
TEST(WordReferenceReport, TooManyReferencesAndADamagedColumn) {
  ReportRun r(Words());
  r.state->input = "*a";
  // A column beyond the word (a damaged entry) marks nothing outside it.
  FoundWordsAre(r, {{0, 2, 200}, {1, 1, 3}});
  r.state->areas.limitA = 3;  // 2 x 2 references do not fit, 2 x 1 do
  WordReferenceReport(*r.state, *r.output, OutputTarget::kPrinter, WordMarking{true, false, 1});
  EXPECT_EQ(r.Printed(), WordReport("alpha<E></E>" + L + "   *** Zu viele Verweise ***" + L + L + "bet<E>a</E>" + L +
                                        "   Zweites" + L + L,
                                    "*a"));
}

}  // namespace
}  // namespace bvx

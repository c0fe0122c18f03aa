// The line writers and the page heading over a printer description whose
// control codes send visible markers: line ends, marking, page breaks and
// headings at the widths and page lengths the descriptions allow, and the
// ASCII file that gets plain text with a single heading.
#include "output/line_output.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/test_system.h"
#include "support/marker_driver.h"

namespace bvx {
namespace {

using test::kLineEnd;
using test::kPageFeed;

// One job on a test drive; the printer port LPT1 appends to a file.
struct Job {
  explicit Job(int width = 80, int pageLength = 66)
      : sys(""), marker(width, pageLength), ports(sys.root + "/LPT1.OUT", std::nullopt, std::nullopt),
        job(sys.Scr(), *sys.dos, Printer{marker.driver(), ports}) {
    job.page.heading = ReportHeading{"TEST", "haus&garten"};
  }
  std::string Printed() {
    job.Finish();
    return test::ReadFile(sys.root + "/LPT1.OUT");
  }
  std::string File(const std::string& name) {
    job.Finish();
    return test::ReadFile(sys.root + "/" + name);
  }

  test::TestSystem sys;
  test::MarkerDriver marker;
  platform::PrinterPorts ports;
  OutputJob job;
};

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(LineOutput, LineEndsOnPaper) {
  Job j;
  j.job.StartPrinter();
  OutputLine(j.job, "Haus und Hof\r\n", false);  // ends itself
  OutputLine(j.job, "Gr\xE1" "e", true);         // gets the line end
  OutputLine(j.job, "offen", false);             // neither
  OutputLine(j.job, "~weg~", true);              // a character whose sequence is empty
  EXPECT_EQ(j.Printed(), "Haus und Hof<CR>\nGr{ss}e" + std::string(kLineEnd) + "offenweg" + std::string(kLineEnd));
}

TEST(LineOutput, DescriptionsThatSendNothing) {
  struct Case {
    const char* name;
    int16_t lineEnd;  // control entry of LineEnd
  };
  for (const Case& c : {Case{"all entries 0", 0}, Case{"a negative entry", -4}}) {
    SCOPED_TRACE(c.name);
    Job j;
    PrinterDriver& d = j.marker.driver();
    d.characterTable.fill(0);
    d.controlTable.fill(0);
    d.controlTable[LineEnd] = c.lineEnd;
    j.job.StartPrinter();
    j.job.SendControlCode(JobStart);
    OutputLine(j.job, "Haus\r\n", false);
    OutputLine(j.job, "Hof", true);
    OutputLine(j.job, "Garten", true);
    j.job.SendControlCode(JobEnd);
    // Exactly the document's characters: line breaks only where the text has CR LF.
    EXPECT_EQ(j.Printed(), "Haus\r\nHofGarten");
  }
}

TEST(LineOutput, MarkedRunsAndARunThatEndsTheLine) {
  Job j;
  j.job.StartPrinter();
  const uint8_t marks[] = {0, 1, 1, 0, 0, 0, 1, 1};
  OutputMarkedLine(j.job, "xHaus Ha", marks, true);
  EXPECT_EQ(j.Printed(), "x<M>Ha</M>us <M>Ha</M>" + std::string(kLineEnd));
  Job end;
  end.job.StartPrinter();
  const uint8_t tail[] = {0, 1, 1};  // the marks of the visible characters
  OutputMarkedLine(end.job, "aus\r\n", tail, false);
  EXPECT_EQ(end.Printed(), "a<M>us</M><CR>\n");  // the line end itself is never marked
}

TEST(LineOutput, AnAsciiFileGetsPlainTextAndCrLf) {
  Job j;
  ASSERT_TRUE(j.job.StartFile(OutputTarget::kAsciiFile, "C:\\LISTE.TXT"));
  EXPECT_EQ(j.job.width(), 78);
  j.job.SendControlCode(JobStart);
  const uint8_t marks[] = {1, 1};
  OutputMarkedLine(j.job, "Gr\xE1" "e~", marks, true);
  OutputLine(j.job, "Zeile\r\n", false);
  j.job.SendControlCode(PageFeed);
  EXPECT_EQ(j.File("LISTE.TXT"), "Gr\xE1" "e~\r\nZeile\r\n");
}

std::string Heading(int width, int kind, int page) {
  const std::string indent(width > 79 ? static_cast<size_t>((width - 78) / 2) : 0, ' ');
  char line[300];
  std::snprintf(line, sizeof line,
                kind == 1 ? "BELVOX Fundstellenliste   %s    Datenbank: TEST                   %s    Seite %4d"
                          : "BELVOX Wortverweisliste  %s     Datenbank: TEST                  %s     Seite %4d",
                indent.c_str(), indent.c_str(), page);
  return line;
}

TEST(PageHeading, TitleAndRuleFitTheLineWidth) {
  for (const int width : {40, 78, 80, 136}) {
    for (const int kind : {1, 2}) {
      SCOPED_TRACE(std::to_string(width) + " kind " + std::to_string(kind));
      Job j(width);
      j.job.StartPrinter();
      PageHeading(j.job, kind);
      PageHeading(j.job, kind);
      const std::string search = kind == 1 ? "Suchbegriff(e):<E>haus&garten</E>" : "Suchbegriff:<E>haus&garten</E>";
      const std::string rule = std::string(static_cast<size_t>(width), '-') + std::string(kLineEnd);
      EXPECT_EQ(j.Printed(), Heading(width, kind, 1) + std::string(kLineEnd) + rule + search +
                                 std::string(kLineEnd) + std::string(kLineEnd) + std::string(kPageFeed) +
                                 Heading(width, kind, 2) + std::string(kLineEnd) + rule);
      EXPECT_EQ(Heading(width, kind, 1).size(), width > 78 ? static_cast<size_t>(width) : 78u);
    }
  }
}

// Text lines of a hit list entry's document, written as the document
// output writes them, with the page check of list kind 1.
std::string TenLines(int pageLength) {
  Job j(80, pageLength);
  j.job.StartPrinter();
  j.job.page.listKind = 1;
  for (int i = 1; i <= 10; ++i) OutputLine(j.job, "Zeile " + std::to_string(i) + "\r\n", false);
  return j.Printed();
}

TEST(PageHeading, PageLengthsDecideWhereAPageBegins) {
  // Page length 0 or 1: every line opens a page of its own (and the
  // heading's own lines never start one).
  for (const int length : {0, 1}) {
    const std::string printed = TenLines(length);
    EXPECT_EQ(Count(printed, "BELVOX Fundstellenliste"), 10u) << length;
    EXPECT_EQ(Count(printed, std::string(kPageFeed)), 9u) << length;
    EXPECT_EQ(Count(printed, "Suchbegriff"), 1u) << length;
  }
  // Page length 10: page 1 holds its 4 heading lines and 6 text lines,
  // page 2 its 2 heading lines and the other 4.
  const std::string printed = TenLines(10);
  EXPECT_EQ(Count(printed, "BELVOX Fundstellenliste"), 2u);
  const size_t feed = printed.find(std::string(kPageFeed));
  ASSERT_NE(feed, std::string::npos);
  EXPECT_NE(printed.find("Zeile 6<CR>", 0), std::string::npos);
  EXPECT_LT(printed.find("Zeile 6<CR>"), feed);
  EXPECT_GT(printed.find("Zeile 7<CR>"), feed);
}

TEST(PageHeading, EveryLineEndCountsOnThePage) {
  struct Case {
    const char* name;
    std::string text;
    bool lineEnd;
    int32_t counted;
  };
  const Case cases[] = {{"an empty line of CR LF", "\r\n", false, 1},
                        {"a text with CR LF", "Haus\r\n", false, 1},
                        {"a line end given", "Haus", true, 1},
                        {"an open line", "Haus", false, 0},
                        {"CR LF and a line end", "Haus\r\n", true, 1}};
  for (const Case& c : cases) {
    Job j;
    j.job.StartPrinter();
    j.job.page.linesLeft = 5;
    OutputLine(j.job, c.text, c.lineEnd);
    EXPECT_EQ(5 - j.job.page.linesLeft, c.counted) << c.name;
  }
}

TEST(PageHeading, AnAsciiFileHasOneHeadingAndNoPageBreak) {
  Job j(80, 1);
  ASSERT_TRUE(j.job.StartFile(OutputTarget::kAsciiFile, "C:\\LISTE.TXT"));
  j.job.page.listKind = 1;
  for (int i = 1; i <= 3; ++i) OutputLine(j.job, "Zeile\r\n", false);
  const std::string file = j.File("LISTE.TXT");
  EXPECT_EQ(file, Heading(78, 1, 1) + "\r\n" + std::string(78, '-') + "\r\nSuchbegriff(e):haus&garten\r\n\r\n" +
                      "Zeile\r\nZeile\r\nZeile\r\n");
}

}  // namespace
}  // namespace bvx

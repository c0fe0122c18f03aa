// Document output: how a decoded line of each kind goes onto paper (line
// ends kept, given or replaced, the line width), a document printed alone
// from the viewer for every kind, and the hits marked in a report's
// document text, words split over a line end included.
#include "output/document_output.h"

#include <gtest/gtest.h>

#include "output/output_fixture.h"
#include "support/sample_documents.h"

namespace bvx {
namespace {

using test::kJobEnd;
using test::kJobStart;
using test::kLineEnd;
using test::kPageFeed;
using test::Paper;
using test::SampleDocument;

// Checks what reaches the paper, from a single prepared line up to whole print jobs. The first
// test calls PreparePrintLine directly; the others type a search and printing keys into an
// OutputRun and compare the recorded output, in which control sequences appear as readable marks.
// Document, PrintedAlone and MarkedContent build the input and cut out the part to compare. The
// search word has to occur in the document, since the scripts reach printing by way of its hits.
TEST(PreparePrintLine, LineEndsByKind) {
  struct Case {
    const char* name;
    std::string decoded;
    uint16_t typeWord;
    int width;
    std::string text;
    // Characters to be printed after the cut to the width, without a kept line end or form feed:
    // Seite with a form feed at width 3 gives 3, although the text has four characters.
    size_t visible;
    // True when the text carries no end of its own and the job has to supply one. An ASCII last
    // line without an end stays false, so nothing is added that the document did not have.
    bool lineEnd;
  };
  const std::string hundred(100, 'x');
  const Case cases[] = {
      {"ASCII line with CR LF keeps it", "Haus\r\n", 0x00C0, 80, "Haus\r\n", 4, false},
      {"ASCII empty line", "\r\n", 0x00C0, 80, "\r\n", 0, false},
      {"ASCII last line without end", "Haus", 0x00C0, 80, "Haus", 4, false},
      {"a bare LF becomes the job's line end", "Haus\n", 0x0080, 80, "Haus", 4, true},
      {"an empty line of a LF text", "\n", 0x0080, 80, "", 0, true},
      {"a long line loses its tail, not its line end", hundred + "\r\n", 0x00C0, 80, std::string(80, 'x') + "\r\n",
       80, false},
      {"the line width cuts a bare-LF line too", hundred + "\n", 0x0080, 40, std::string(40, 'x'), 40, true},
      {"Word line broken at the margin", "am Rand ", 0x00C3, 80, "am Rand ", 8, true},
      {"Word paragraph end", "Absatz\r\n", 0x00C3, 80, "Absatz\r\n", 6, false},
      {"Word page end keeps its form feed", "Seite\f", 0x00C3, 3, "Sei\f", 3, false},
      {"Word bare LF", "nur LF\n", 0x00C3, 80, "nur LF", 6, true},
      {"TARVO lines get the line end", "H a---b", 0x0001, 80, "H a---b", 7, true},
      {"dBase records get the line end", " Meier    Bonn ", 0x00C4, 10, " Meier    ", 10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PrintLine line = PreparePrintLine(c.decoded, c.typeWord, c.width);
    EXPECT_EQ(line.text, c.text);
    EXPECT_EQ(line.visible, c.visible);
    EXPECT_EQ(line.lineEnd, c.lineEnd);
  }
}

SampleDocument Document(const std::string& fileName, uint16_t typeWord, const std::vector<std::string>& lines) {
  SampleDocument d;
  d.fileName = fileName;
  // MarkedContent looks for this title in the report: Titel A.TXT has 11 characters, matching the
  // 11 dashes of the underline there.
  d.title = "Titel " + fileName;
  d.typeWord = typeWord;
  d.lines = lines;
  return d;
}

// Opens the viewer on the first hit of `word` and prints the document.
std::string PrintedAlone(const SampleDocument& document, const std::string& word, int width = 80) {
  // The keys after the search word lead through the hit list to the viewer and print from it. A
  // failed Go is only recorded, and what was printed is still returned for the comparison.
  test::OutputRun r(word + "{ENTER}{ENTER}{F10}{F2}", {document}, width);
  EXPECT_TRUE(r.Go());
  return r.Printed();
}

std::string Job(const std::string& body) { return std::string(kJobStart) + body + std::string(kJobEnd); }
std::string Le() { return std::string(kLineEnd); }

TEST(PrintDocument, EveryKindAloneFromTheViewer) {
  // The literal is split before the e because a hex escape takes in all hex digits that follow it.
  const std::string greeting = "Gr\xE1" "\xE1" "e aus K\x84ln";
  {
    SCOPED_TRACE("ASCII");
    const std::vector<std::string> lines = {"Erste Zeile\r\n", greeting + "\r\n", "\r\n", "Ende\r\n"};
    std::string expected;
    for (const std::string& line : lines) expected += Paper(line);
    EXPECT_EQ(PrintedAlone(Document("A.TXT", 0x00C0, lines), "erste"), Job(expected));
  }
  {
    SCOPED_TRACE("a Linux text: bare LF lines");
    // Three lines but two line ends: the empty line still gets one, while drei had none in the
    // document and gets none on paper.
    EXPECT_EQ(PrintedAlone(Document("L.TXT", 0x0080, {"eins\n", "\n", "drei"}), "eins"),
              Job("eins" + Le() + Le() + "drei"));
  }
  {
    SCOPED_TRACE("TARVO: converted, a line end each, a page feed at the end");
    // The length of 15 is given because the bytes contain zeros, at which a plain literal would
    // end. The splits keep letters such as A and a from being read as part of a hex escape.
    const std::string line1("\x00\x0D" "AAAH\x03\x03" "a\xFF\x03-\x00\x07" "b", 15);
    const std::string line2("\x00\x0D" "AAAwort\x03" "\x1C" "ende", 15);
    EXPECT_EQ(PrintedAlone(Document("T.TVX", 0x0001, {line1, line2}), "ende"),
              Job("H a---b" + Le() + "wort-ende" + Le() + std::string(kPageFeed)));
  }
  {
    SCOPED_TRACE("Word: own line ends, margin breaks, a page end");
    SampleDocument word = Document("W.DOC", 0x00C3, {"Absatz\r\n", "am Rand ", "Seite\f", "Schluss\r\n"});
    // A header of 2 + 126 = 128 bytes stands before the text and a tail after it. The expected job
    // contains neither, so only the lines between them may be printed.
    word.header = std::string("\x31\xBE", 2) + std::string(126, '\0');
    word.tail = "tail";
    EXPECT_EQ(PrintedAlone(word, "absatz"), Job("Absatz<CR>\nam Rand " + Le() + "Seite\fSchluss<CR>\n"));
  }
  {
    SCOPED_TRACE("dBase: each record its line");
    SampleDocument dbase = test::KundenDbase();
    // As long as the first record, 15 characters, because dBase records have a fixed length. The
    // search finds only the first one, yet both have to be printed.
    dbase.lines.push_back(" Schulz   Ulm  ");
    EXPECT_EQ(PrintedAlone(dbase, "meier"), Job(" Meier    Bonn " + Le() + " Schulz   Ulm  " + Le()));
  }
}

TEST(PrintDocument, LongLinesAreCutToTheLineWidthAndKeepTheirEnd) {
  // 20 characters over the width of 80: they are dropped, not wrapped to a further line, and the
  // neighbouring lines stay whole.
  const std::string hundred(100, 'w');
  EXPECT_EQ(PrintedAlone(Document("A.TXT", 0x00C0, {"lang\r\n", hundred + "\r\n", "kurz\r\n"}), "lang", 80),
            Job("lang<CR>\n" + std::string(80, 'w') + "<CR>\nkurz<CR>\n"));
}

// The report of the hit list with content and marking: the document's
// lines inside the entry.
std::string MarkedContent(const std::vector<std::string>& lines, const std::string& search) {
  test::OutputRun r(search + "{ENTER}{F10}{F7}{F8}{F2}", {Document("A.TXT", 0x00C0, lines)});
  EXPECT_TRUE(r.Go());
  const std::string printed = r.Printed();
  const std::string start = "<E>Titel A.TXT</E><L>\n-----------<L>\n";  // the entry and its underline
  const size_t from = printed.find(start);
  // Searched from the back, so that the closing count of the report is found and not similar text
  // further up.
  const size_t to = printed.rfind("<L>\n<L>\n1 Dokumente gefunden");
  // If either border is missing, the whole printout is returned, and the failing comparison then
  // shows what was really printed.
  if (from == std::string::npos || to == std::string::npos) return printed;
  return printed.substr(from + start.size(), to - from - start.size());
}

TEST(PrintDocument, HitsAreMarkedAsWholeWords) {
  // Hausbau stays unmarked because haus is only a part of it. Case does not matter, and the hyphen
  // and the full stop end a word and stay outside the mark.
  EXPECT_EQ(MarkedContent({"Hausbau, haus-nah und Haus.\r\n"}, "haus"),
            "Hausbau, <M>haus</M>-nah und <M>Haus</M>.<CR>\n");
}

TEST(PrintDocument, WordsSplitOverALineEndAreMarkedOnBothLines) {
  // "Gar-" / "ten" is continued on a line that itself ends with the start
  // of the other word: both halves of both words are marked.
  const std::vector<std::string> lines = {"Der Gar-\r\n", "ten und der Ver-\r\n", "stand\r\n", "garten verstand\r\n"};
  // Both orders of the search words have to give the same marks, so a half word at a line end may
  // not be tied to the word searched first.
  for (const char* search : {"garten verstand", "verstand garten"}) {
    SCOPED_TRACE(search);
    // The hyphen at the line end belongs to the mark, unlike the one in haus-nah. The last line
    // holds both words unsplit and shows that ordinary marking goes on after the split ones.
    EXPECT_EQ(MarkedContent(lines, search),
              "Der <M>Gar-</M><CR>\n<M>ten</M> und der <M>Ver-</M><CR>\n<M>stand</M><CR>\n"
              "<M>garten</M> <M>verstand</M><CR>\n");
  }
}

}  // namespace
}  // namespace bvx

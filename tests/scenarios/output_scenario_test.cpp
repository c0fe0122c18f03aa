// Output through the real program: the demo texts and a Linux text added
// to a database by the program itself, then F10 from the viewer, the hit
// list and the word list, printing to LPT1 as a file and as a command,
// writing print files, ASCII files and every document's original file,
// each compared byte for byte with what the source texts imply; and the
// demo's UTF-8 description printing a readable report through "|cat".
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "archive/catalog_record.h"
#include "dos/dos.h"
#include "indexer/add_texts_support.h"
#include "platform/cp437.h"
#include "platform/host_files.h"
#include "support/marker_driver.h"
#include "support/run_program.h"
#include "support/screen_dump.h"

namespace bvx::test {
namespace {
namespace fs = std::filesystem;

// Lines end with LF only and the last has no line end: stored run-length
// packed, as the program keeps texts it cannot six-bit pack exactly.
const std::string kLinuxText = "Ein Pinguin schreibt\nohne Wagenruecklauf\n\nletzte Zeile";

class OutputScenario : public ::testing::Test {
 protected:
  // The database C:\ARCHIV\DEMO, made once by the program from the texts
  // in C:\ARCHIV, as scripts/prepare-demo makes the demo's.
  static void SetUpTestSuite() {
    root_ = MakeTempDir("outputscenario");
    const std::string archive = root_ + "/ARCHIV";
    fs::create_directories(archive);
    ASSERT_EQ(std::system((std::string(BVX_MAKE_DEMO_TEXTS) + " '" + archive + "'").c_str()), 0);
    WriteHostFile(archive + "/LINUX.TXT", kLinuxText);
    WriteStandardPrt(archive);
    ProgramOptions o;
    o.workDir = archive;
    o.keys = "2{INS}DEMO{ENTER}{INS}{ESC}jDemo-Texte{ENTER}{ENTER}{ESC}";
    o.environment["BVX_DRIVES"] = "C=" + root_;
    RunBelvox(o);
    ASSERT_TRUE(fs::exists(archive + "/DEMO.$DC"));
    platform::HostFiles host({{'C', root_}}, root_);
    Dos dos(host);
    catalog_ = ReadCatalog(dos, "C:\\ARCHIV\\DEMO");
    ASSERT_EQ(catalog_.size(), 14u);
  }

  // A fresh current directory with the marker description (or the demo's).
  std::string RunDir(bool demoDriver = false) {
    const std::string dir = root_ + "/RUN" + std::to_string(++runs_);
    fs::create_directories(dir);
    if (demoDriver)
      WriteStandardPrt(dir);
    else
      MarkerDriver().WriteFile(dir + "/STANDARD.PRT");
    return dir;
  }

  ProgramRun Run(const std::string& dir, const std::string& keys, const std::optional<std::string>& lpt1) {
    ProgramOptions o;
    o.workDir = dir;
    o.arguments = {"C:\\ARCHIV\\DEMO"};
    o.keys = keys + "{SHIFT-F10}";
    o.environment["BVX_DRIVES"] = "C=" + root_;
    o.environment["BVX_LPT1"] = lpt1;
    const ProgramRun run = RunBelvox(o);
    EXPECT_EQ(run.exitCode, 0);
    const DumpFile dumps = ParseDumps(run.dumps);
    EXPECT_FALSE(dumps.events.empty());
    if (!dumps.events.empty()) {
      EXPECT_EQ(dumps.events.back(), "=== end exit");
    }
    return run;
  }

  static std::string Source(const std::string& name) { return ReadFile(root_ + "/ARCHIV/" + name); }
  static const CatalogRecord& Record(const std::string& name) {
    for (const CatalogRecord& record : catalog_)
      if (record.fileName == name) return record;
    ADD_FAILURE() << name << " is not in the catalog";
    return catalog_.front();
  }
  static int Number(const std::string& name) { return static_cast<int>(&Record(name) - catalog_.data()); }

  static std::string root_;
  static std::vector<CatalogRecord> catalog_;
  // Counted over the suite: tests run in one process must not share a directory.
  static inline int runs_ = 0;
};

std::string OutputScenario::root_;
std::vector<CatalogRecord> OutputScenario::catalog_;

const std::string L(kLineEnd);

// What the marker description prints of a plain text at width 80: each
// line cut to 80 visible characters; CR LF kept, a bare LF replaced by the
// line end, a last line without an end left open.
std::string PrintedText(const std::string& text) {
  std::string out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    const bool open = end == std::string::npos;
    if (open) end = text.size();
    std::string body = text.substr(start, end - start);
    const bool crlf = !open && !body.empty() && body.back() == '\r';
    if (crlf) body.pop_back();
    out += Paper(body.substr(0, 80)) + (open ? "" : crlf ? "<CR>\n" : L);
    start = end + 1;
  }
  return out;
}

// The first line of page 1 at `width`: the fields spread by (width - 78) / 2 blanks.
std::string TitleLine(int kind, int width) {
  const std::string indent(width > 79 ? static_cast<size_t>((width - 78) / 2) : 0, ' ');
  const std::string name = "DEMO" + std::string(16, ' ');
  return kind == 1 ? "BELVOX Fundstellenliste   " + indent + "    Datenbank: " + name + "   " + indent + "    Seite    1"
                   : "BELVOX Wortverweisliste  " + indent + "     Datenbank: " + name + "  " + indent + "     Seite    1";
}

std::string Title(int kind) { return TitleLine(kind, 80) + L + std::string(80, '-') + L; }

TEST_F(OutputScenario, TheViewerPrintsToAFileAndToACommand) {
  const std::string keys = "anna{ENTER}{ENTER}{F10}{F2}{ESC}{ESC}{ESC}{CTRL-ENTER}pinguin{ENTER}{ENTER}{F10}{F2}{ESC}{ESC}{ESC}";
  const std::string expected = "<J>" + PrintedText(Source("BRIEF3.TXT")) + "</J>" + "<J>" + PrintedText(kLinuxText) +
                               "</J>";
  EXPECT_EQ(PrintedText(kLinuxText), "Ein Pinguin schreibt" + L + "ohne Wagenruecklauf" + L + L + "letzte Zeile");
  const std::string toFile = RunDir();
  Run(toFile, keys, toFile + "/lpt1.out");
  EXPECT_EQ(ReadFile(toFile + "/lpt1.out"), expected);
  const std::string toCommand = RunDir();
  Run(toCommand, keys, "|tee -a " + toCommand + "/tee.out");
  EXPECT_EQ(ReadFile(toCommand + "/tee.out"), expected);
}

TEST_F(OutputScenario, TheHitListGoesToThePrinterAPrintFileAndAnAsciiFile) {
  const std::string dir = RunDir();
  Run(dir, "freundlichen{ENTER}{F10}{F2}{F4}druck.prn{ENTER}{F3}liste.txt{ENTER}{ESC}{ESC}", dir + "/lpt1.out");
  std::string titles, asciiTitles;
  for (const char* name : {"BRIEF1.TXT", "BRIEF2.TXT", "MAHNUNG.TXT"}) {
    titles += Paper(Record(name).title) + L;
    asciiTitles += Record(name).title + "\r\n";
  }
  const std::string printed = "<J>" + Title(1) + "Suchbegriff(e):<E>freundlichen</E>" + L + L + titles + L +
                              "3 Dokumente gefunden" + L + "<P></J>";
  EXPECT_EQ(ReadFile(dir + "/lpt1.out"), printed);
  EXPECT_EQ(ReadFile(dir + "/DRUCK.PRN"), printed);
  EXPECT_EQ(ReadFile(dir + "/LISTE.TXT"), TitleLine(1, 78) + "\r\n" + std::string(78, '-') + "\r\nSuchbegriff(e):freundlichen\r\n\r\n" +
                                            asciiTitles + "\r\n3 Dokumente gefunden\r\n");
}

TEST_F(OutputScenario, TheWordListGoesToThePrinterAndAPrintFile) {
  const std::string dir = RunDir();
  Run(dir, "freundlich*{ENTER}{F10}{F2}{F4}woerter.prn{ENTER}{ESC}{ESC}", dir + "/lpt1.out");
  std::string documents;
  for (const char* name : {"BRIEF1.TXT", "BRIEF2.TXT", "MAHNUNG.TXT"}) documents += "   " + Paper(Record(name).title) + L;
  const std::string printed = "<J>" + Title(2) + "Suchbegriff:<E>freundlich*</E>" + L + L + "<E>freundlich</E>en" + L +
                              documents + L + "<P></J>";
  EXPECT_EQ(ReadFile(dir + "/lpt1.out"), printed);
  EXPECT_EQ(ReadFile(dir + "/WOERTER.PRN"), printed);
}

TEST_F(OutputScenario, EveryDocumentIsWrittenBackAsItsOriginalFile) {
  // F3 in the viewer's output menu under the stored name, for every
  // document; one more under another name.
  const std::string dir = RunDir();
  std::string keys;
  for (size_t i = 0; i < catalog_.size(); ++i) {
    keys += "{F3}";
    for (size_t k = 0; k < i; ++k) keys += "{DOWN}";
    keys += "{ENTER}{F10}{F3}{ENTER}{ESC}{ESC}{ESC}";
  }
  keys += "{F3}{ENTER}{F10}{F3}{CTRL-ENTER}ANDERS.DOC{ENTER}{ESC}{ESC}{ESC}";
  Run(dir, keys, std::nullopt);
  platform::HostFiles host({{'C', root_}}, root_);
  const auto stamp = [&](const std::string& path) {
    platform::DosDateTime time;
    uint32_t size = 0;
    const int handle = host.Open(path, 0);
    EXPECT_GE(handle, 0) << path;
    host.GetFileInfo(handle, time, size);
    host.Close(handle);
    return static_cast<uint32_t>(time.date) << 16 | time.time;
  };
  std::set<int> kinds;
  for (const CatalogRecord& record : catalog_) {
    SCOPED_TRACE(record.fileName);
    EXPECT_TRUE(ReadFile(dir + "/" + record.fileName) == Source(record.fileName));
    EXPECT_EQ(stamp("C:\\RUN" + std::to_string(runs_) + "\\" + record.fileName), record.DateTime());
    EXPECT_EQ(stamp("C:\\ARCHIV\\" + record.fileName), record.DateTime());
    kinds.insert(record.typeWord & 0x3F);
  }
  EXPECT_EQ(kinds, (std::set<int>{0, 1, 3, 4}));  // ASCII, TARVO, Word, dBase
  EXPECT_TRUE(ReadFile(dir + "/ANDERS.DOC") == Source(catalog_.front().fileName));
  EXPECT_NE(stamp("C:\\RUN" + std::to_string(runs_) + "\\ANDERS.DOC"), catalog_.front().DateTime());
}

TEST_F(OutputScenario, TheDemoDescriptionPrintsAReadableReportThroughCat) {
  const std::string dir = RunDir(true);
  const ProgramRun run = Run(dir, "freundlichen{ENTER}{F10}{F7}{F2}{ESC}{ESC}", "|cat");
  const std::string& report = run.output;
  // UTF-8 text: every code page 437 character of the letters as its UTF-8
  // form, LF line ends for the report's own lines, a form feed at the end.
  EXPECT_EQ(report.rfind("BELVOX Fundstellenliste", 0), 0u);
  EXPECT_NE(report.find("\nSuchbegriff(e):freundlichen\n\n"), std::string::npos);
  for (const char* name : {"BRIEF1.TXT", "BRIEF2.TXT", "MAHNUNG.TXT"}) {
    const std::string source = Source(name);
    const std::string firstLine = source.substr(0, source.find('\r'));
    EXPECT_NE(report.find(platform::Cp437ToUtf8(firstLine) + "\r\n"), std::string::npos) << name;
  }
  EXPECT_NE(report.find("Mit freundlichen Grüßen\r\n"), std::string::npos);
  EXPECT_NE(report.find("\n3 Dokumente gefunden\n\f"), std::string::npos);
  EXPECT_EQ(platform::Cp437ToUtf8(platform::Utf8ToCp437(report), true), report);  // nothing but UTF-8
}

}  // namespace
}  // namespace bvx::test

// UTF-8 and code page 437 versions of the same German text, added in one
// run and then searched, read and printed in the query: the same hits, the
// same viewer rows with the same marks, the same printed bytes. Characters
// without a code page 437 form show as "■". With UTF-8 lines off the UTF-8
// bytes are shown as code page 437 characters, as they were stored.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "indexer/add_texts.h"
#include "indexer/add_texts_support.h"
#include "maintenance/add_texts_screen.h"
#include "output/output_job.h"
#include "platform/printer_port.h"
#include "platform/scripted_console.h"
#include "screen/test_system.h"
#include "search/query_driver.h"
#include "support/marker_driver.h"

namespace bvx {
namespace {

const std::string kBase = "C:\\ARCHIV";

const std::string kUtf8 =
    "Sehr geehrte Frau M\xC3\xBCller,\n"
    "der \xC3\x84rger \xC3\xBC" "ber die Stra\xC3\x9F" "e\n"
    "war na\xC3\xAF" "ve M\xC3\xBCller-Politik.\n";
const std::string kCp437 =
    "Sehr geehrte Frau M\x81ller,\n"
    "der \x8Erger \x81" "ber die Stra\xE1" "e\n"
    "war na\x8Bve M\x81ller-Politik.\n";
const std::string kSigns = "Preis 20 \xE2\x82\xAC und \xF0\x9F\x98\x80 gut\n";

// The three files added to a new database (UTF8.TXT is document 0,
// CP437.TXT 1, ZEICHEN.TXT 2), then the query on it over `keys` until they
// run out; the marker printer description prints to LPT1.OUT.
struct Utf8Run {
  explicit Utf8Run(const std::string& keys, bool utf8Lines = true)
      : sys("{ENTER}" + keys, {}, "", 200000), ports(sys.root + "/LPT1.OUT", std::nullopt, std::nullopt) {
    test::WriteHostFile(sys.root + "/UTF8.TXT", kUtf8);
    test::WriteHostFile(sys.root + "/CP437.TXT", kCp437);
    test::WriteHostFile(sys.root + "/ZEICHEN.TXT", kSigns);
    test::WriteHostFile(sys.root + "/$$ZWLIST",
                        test::SelectionFile({"C:\\UTF8.TXT", "C:\\CP437.TXT", "C:\\ZEICHEN.TXT"}));
    added = RunAddTexts(sys.Scr(), *sys.system, AddTextsRequest{kBase, true, ""}).added;
    sys.system->utf8Lines = utf8Lines;
    try {
      RunQuery(sys.Scr(), *sys.system, Printer{marker.driver(), ports}, kBase, QueryOrigin::kCommandLine);
    } catch (const platform::ScriptExhausted&) {
    }
  }

  // The list rows 4..19 from column 1, trailing blanks cut, up to the first
  // empty one.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int row = 4; row <= 19; ++row) {
      std::string text = sys.Text(row, 1, 78);
      while (!text.empty() && text.back() == ' ') text.pop_back();
      if (text.empty()) break;
      rows.push_back(text);
    }
    return rows;
  }
  // The attributes of the list rows, columns 1..78.
  std::vector<uint8_t> Attributes() const {
    std::vector<uint8_t> out;
    for (int row = 4; row <= 19; ++row)
      for (int column = 1; column <= 78; ++column) out.push_back(sys.screen.screen->AttributeAt(row, column));
    return out;
  }
  std::string Printed() const { return test::ReadHostFile(sys.root + "/LPT1.OUT"); }

  test::TestSystem sys;
  test::MarkerDriver marker;
  platform::PrinterPorts ports;
  bool added = false;
};

TEST(Utf8Documents, BothFormsGiveTheSameHits) {
  // Typed in UTF-8, as on a terminal; the key script types them as code page 437.
  for (const char* word : {"Müller", "müller", "Straße", "Ärger", "über", "naïve", "geehrte"}) {
    SCOPED_TRACE(word);
    Utf8Run run(std::string(word) + "{ENTER}");
    ASSERT_TRUE(run.added);
    EXPECT_EQ(run.Rows().size(), 2u) << "UTF8.TXT and CP437.TXT";
  }
}

TEST(Utf8Documents, BothFormsShowTheSameRowsAndMarks) {
  struct Case {
    const char* name;
    std::string toFirst;   // keys that open UTF8.TXT in the viewer
    std::string toSecond;  // the same for CP437.TXT
  };
  const Case cases[] = {
      {"hits of a search", "Müller{ENTER}{ENTER}", "Müller{ENTER}{DOWN}{ENTER}"},
      {"a search of two words", "Straße naïve{ENTER}{ENTER}", "Straße naïve{ENTER}{DOWN}{ENTER}"},
      {"in-document search", "{F3}{ENTER}{F2}Straße{ENTER}", "{F3}{DOWN}{ENTER}{F2}Straße{ENTER}"},
  };
  const std::vector<std::string> rows = {
      "Sehr geehrte Frau Müller,",
      "der Ärger über die Straße",
      "war naïve Müller-Politik.",
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Utf8Run first(c.toFirst);
    const Utf8Run second(c.toSecond);
    EXPECT_EQ(first.Rows(), rows);
    EXPECT_EQ(second.Rows(), rows);
    EXPECT_EQ(first.Attributes(), second.Attributes());
  }
  // The marks of «Müller»: in the first and the third row, «Müller-» too.
  const Utf8Run marked("Müller{ENTER}{ENTER}");
  const auto attributes = marked.Attributes();
  const auto at = [&](int row, int column) { return attributes[static_cast<size_t>(row * 78 + column - 1)]; };
  EXPECT_EQ(at(0, 19), kColourScheme.input);
  EXPECT_EQ(at(0, 24), kColourScheme.input);
  EXPECT_EQ(at(0, 25), kColourScheme.normal);
  EXPECT_EQ(at(2, 11), kColourScheme.input);
  EXPECT_EQ(at(1, 5), kColourScheme.normal);
}

TEST(Utf8Documents, CharactersWithoutACodePage437FormShowAsASubstitute) {
  const Utf8Run run("gut{ENTER}{ENTER}");
  EXPECT_EQ(run.Rows(), std::vector<std::string>{"Preis 20 ■ und ■ gut"});
}

TEST(Utf8Documents, BothFormsPrintTheSameBytes) {
  const Utf8Run first("Müller{ENTER}{ENTER}{F10}{F2}");
  const Utf8Run second("Müller{ENTER}{DOWN}{ENTER}{F10}{F2}");
  EXPECT_EQ(first.Printed(), second.Printed());
  EXPECT_NE(first.Printed().find(test::Paper("der \x8Erger \x81" "ber die Stra\xE1" "e") + std::string(test::kLineEnd)),
            std::string::npos)
      << first.Printed();
  // A hit list with the documents' contents and their hits marked.
  const Utf8Run report("Müller{ENTER}{F10}{F7}{F8}{F2}");
  const std::string printed = report.Printed();
  const std::string marked = "<M>M\x81ller</M>";
  const size_t firstMark = printed.find(marked);
  ASSERT_NE(firstMark, std::string::npos) << printed;
  size_t marks = 0;
  for (size_t at = printed.find(marked); at != std::string::npos; at = printed.find(marked, at + 1)) ++marks;
  EXPECT_EQ(marks, 4u) << "two in each document";
}

TEST(Utf8Documents, WithUtf8LinesOffTheBytesShowAsCodePage437) {
  const Utf8Run run("geehrte{ENTER}{ENTER}", false);
  const std::vector<std::string> rows = run.Rows();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], "Sehr geehrte Frau M├╝ller,");
}

}  // namespace
}  // namespace bvx

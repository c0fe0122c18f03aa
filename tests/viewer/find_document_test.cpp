/*
 * Drives scripted query sessions that search the title list and checks the selected entry, its
 * place on the page, the counter and the error tones; the stored name form is also checked by
 * direct calls. Scripts open the list of all documents and then type a search. The expected values
 * tie together, since top plus marker row is the entry's zero-based index in the current list
 * order.
 */
#include "viewer/find_document.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "document/document_entry.h"
#include "support/query_fixture.h"

namespace bvx {
namespace {

using test::QueryRun;
using test::TestDocument;

// The order of the titles becomes the document order, which the unsorted cases rely on; the
// generated names F0.TXT, F1.TXT and so on keep the documents distinct.
std::vector<TestDocument> Titled(const std::vector<std::string>& titles) {
  std::vector<TestDocument> documents;
  for (size_t i = 0; i < titles.size(); ++i)
    documents.push_back({platform::Cp437(titles[i]), "F" + std::to_string(i) + ".TXT", {"alle"}});
  return documents;
}

// Forty entries overflow the 16-row page, so the cases can tell a jump within the first page from
// one that moves the top. Two digits make sort order equal document order.
std::vector<std::string> Forty() {
  std::vector<std::string> titles;
  for (int i = 0; i < 40; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "Dok %02d", i);
    titles.push_back(text);
  }
  return titles;
}

TEST(FindDocument, SelectsTheFoundEntry) {
  const std::vector<std::string> people = {"Schmidt", "Meier B", "Müller", "Meier A", "Anton", "Zander"};
  struct Case {
    const char* name;
    std::vector<std::string> titles;
    std::string keys;  // after F3
    std::string selected;
    int top;
    int row;
    int beeps;
  };
  // A hit on the first page keeps top 0, while a later one lands in row 10: entry 16 gives top 16
  // - 10 = 6. With several hits the alphabetically first wins even in document order, so "meier"
  // selects Meier A in row 3, not Meier B in row 1.
  const Case cases[] = {
      {"entry 25 lands in row 10", Forty(), "{F2}Dok 25{ENTER}", "Dok 25", 15, 10, 0},
      {"entry 15 on the first page", Forty(), "{F2}dok15{ENTER}", "Dok 15", 0, 15, 0},
      {"entry 16 needs a later top", Forty(), "{F2}dok16{ENTER}", "Dok 16", 6, 10, 0},
      {"first of several, document order", people, "{F2}meier{ENTER}", "Meier A", 0, 3, 0},
      {"first of several, sorted order", people, "{F9}{F2}meier{ENTER}", "Meier A", 0, 1, 0},
      {"umlaut folded", people, "{F9}{F2}mü{ENTER}", "Müller", 0, 3, 0},
      {"spelled-out umlaut", people, "{F9}{F2}MUE{ENTER}", "Müller", 0, 3, 0},
      {"one-document database", {"Einzig"}, "{F2}einzig{ENTER}", "Einzig", 0, 0, 0},
      {"last of 8 in sort order", {"H", "B", "G", "A", "F", "C", "E", "D"}, "{F9}{F2}h{ENTER}", "H", 0, 7, 0},
      {"last of 8, document order", {"B", "G", "A", "F", "C", "E", "D", "H"}, "{F2}h{ENTER}", "H", 0, 7, 0},
      {"first of 8", {"H", "B", "G", "A", "F", "C", "E", "D"}, "{F2}a{ENTER}", "A", 0, 3, 0},
      {"nothing found beeps, selection stays", people, "{DOWN}{F2}zz{ENTER}", "Meier B", 0, 1, 1},
      {"escape", people, "{DOWN}{F2}x{ESC}", "Meier B", 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QueryRun run("{F3}" + c.keys, Titled(c.titles));
    // False means the script ran out with the query still open, so the screen can be examined.
    EXPECT_FALSE(run.Run());
    const std::vector<std::string> rows = run.ListRows();
    ASSERT_GT(rows.size(), static_cast<size_t>(c.row));
    EXPECT_EQ(run.MarkerRow(), c.row);
    EXPECT_EQ(rows[static_cast<size_t>(c.row)], c.selected);
    char counter[32];
    // The counter is one-based: top 15 and row 10 show 26 of 40.
    std::snprintf(counter, sizeof counter, " %6d / %6d ", c.top + c.row + 1, static_cast<int>(c.titles.size()));
    EXPECT_EQ(run.Counter(), counter);
    EXPECT_EQ(run.Tones("error"), c.beeps);
    EXPECT_EQ(run.Text(21, 13, 10), std::string(10, ' '));
  }
}

TEST(FindDocument, FileNamesInTheStoredNameForm) {
  // Mode 3 starts in the file-names view; "X5.4.1" is stored as X50401.
  std::vector<TestDocument> documents = {
      {"Erster", "X50312", {"alle"}}, {"Zweiter", "X50401", {"alle"}}, {"Dritter", "X60000", {"alle"}}};
  QueryRun run("{F3}{F2}X5.4.1{ENTER}", documents, 3);
  EXPECT_FALSE(run.Run());
  EXPECT_EQ(run.MarkerRow(), 1);
  EXPECT_EQ(run.ListRows()[1], "X5.4.1.   Zweiter");
  EXPECT_EQ(run.Tones("error"), 0);
}

TEST(NameForm, EncodingAndField) {
  struct Case {
    const char* typed;
    int mode;
    char hidden;
    const char* encoded;
  };
  // Parts after the first are padded to two digits, so 5.3.12 becomes 50312; mode 2 also puts the
  // hidden letter in front.
  const Case cases[] = {
      {"X5.4.1", 3, ' ', "X50401"}, {"5.4.1", 2, 'X', "X50401"}, {"5.3.12", 2, 'A', "A50312"},
      {"12", 3, ' ', "12"},         {"1.2", 3, ' ', "102"},      {"a..b", 3, ' ', "a0b"},
  };
  for (const Case& c : cases) EXPECT_EQ(EncodeNameForm(c.typed, c.mode, c.hidden), c.encoded) << c.typed;
  // The field is 10 characters wide, padded with blanks or cut, and mode 2 leaves out the leading
  // letter.
  EXPECT_EQ(NameField("X50312", 3), "X5.3.12.  ");
  EXPECT_EQ(NameField("X50312", 2), "5.3.12.   ");
  EXPECT_EQ(NameField("X5", 2), "5.        ");
  EXPECT_EQ(NameField("X512345678901", 3), "X5.12.34.5");
}

}  // namespace
}  // namespace bvx

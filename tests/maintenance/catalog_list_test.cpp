// The list line of the maintenance lists, kind by kind: worked out by hand
// from the column layout (name 0-13, kind 14-18, size 21-29, lines 32-38,
// date 41-50, time 53-57, comment from 60, cut at 77).
#include "maintenance/catalog_list.h"

#include <gtest/gtest.h>

namespace bvx {
namespace {

// DOS packs a date into 16 bits: years since 1980 in the top seven, four for the month, five for
// the day. 1 March 1991 is 11 * 512 + 3 * 32 + 1 = 5729. Seven bits end at 2107, and a date word
// of 0 reads as 00.00.1980; both occur below.
constexpr uint16_t Date(int year, int month, int day) {
  return static_cast<uint16_t>((year - 1980) << 9 | month << 5 | day);
}
// The low five bits, which hold the seconds, stay 0; 9:05 becomes 9 * 2048 + 5 * 32 = 18592.
constexpr uint16_t Time(int hour, int minute) { return static_cast<uint16_t>(hour << 11 | minute << 5); }

// A default title: the name padded to 20, the date in 12 characters, three
// blanks, then the comment from character 35.
std::string Titled(const std::string& name, const std::string& comment) {
  std::string title = name;
  // 20 for the name, 12 for the date and 3 blanks put the comment at character 35. The title's
  // date is fixed and need not match the listed one, which comes from the record's date word.
  title.resize(20, ' ');
  return title + "(01.03.1991)   " + comment;
}

TEST(DocumentListLine, EveryKindInItsColumns) {
  // From column 60 to the cut at 77 there is room for 17 characters, so the list shows no more
  // than "Reparatur der Gar".
  const std::string longComment = "Reparatur der Garage und des Hoftors";  // 36 characters
  // In the record's first value 0x00C0 and 0x0080 both list as ASCII, and 0x00C4 and 0x0042 both
  // as dBASE. The second value is the line count, the one after the date the size.
  const struct {
    const char* what;
    CatalogRecord record;
    std::string line;
  } cases[] = {
      {"ASCII shows no comment, 1 March 9:05 with zeros",
       {0x00C0, 15, 0, 0, 0, 0, 0, Time(9, 5), Date(1991, 3, 1), 389, 0, "BRIEF.TXT", Titled("BRIEF.TXT", "Post")},
       "BRIEF.TXT     ASCII        389       15  01.03.1991  09:05  "},
      {"ASCII stored run-length packed is ASCII as well",
       {0x0080, 2, 0, 0, 0, 0, 0, Time(23, 59), Date(2107, 12, 31), 7, 0, "ZEILEN", "ZEILEN"},
       "ZEILEN        ASCII          7        2  31.12.2107  23:59  "},
      {"TARVO: the title from character 35, the line cut at 77",
       {0x0001, 10, 0, 0, 0, 0, 0, Time(12, 0), Date(1990, 3, 15), 481, 0, "GARAGE.TVX", Titled("GARAGE.TVX", longComment)},
       "GARAGE.TVX    TARVO        481       10  15.03.1990  12:00  Reparatur der Gar"},
      {"a title of exactly 35 characters shows an empty comment",
       {0x0001, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, "A.TVX", Titled("A.TVX", "")},
       "A.TVX         TARVO          0        1  00.00.1980  00:00  "},
      {"dBase of kind 4",
       {0x00C4, 7, 0, 0, 0, 0, 0, Time(8, 30), Date(1991, 3, 30), 480, 0, "KUNDEN.DBF", Titled("KUNDEN.DBF", "Kunden")},
       "KUNDEN.DBF    dBASE        480        7  30.03.1991  08:30  Kunden"},
      {"dBase of kind 2",
       {0x0042, 3, 0, 0, 0, 0, 0, 0, Date(1991, 3, 1), 99, 0, "ALT.DBF", Titled("ALT.DBF", "x")},
       "ALT.DBF       dBASE         99        3  01.03.1991  00:00  x"},
      {"Word",
       {0x00C3, 9, 0, 0, 0, 0, 0, Time(10, 10), Date(1991, 1, 31), 1012, 0, "BERICHT.DOC", Titled("BERICHT.DOC", "Demo")},
       "BERICHT.DOC   WORD        1012        9  31.01.1991  10:10  Demo"},
      {"a kind the program does not know keeps the columns",
       {0x0007, 1, 0, 0, 0, 0, 0, 0, Date(1991, 3, 1), 5, 0, "X", Titled("X", "y")},
       "X             ?????          5        1  01.03.1991  00:00  y"},
      {"a name field without its NUL is cut at 14",
       {0x00C0, 1, 0, 0, 0, 0, 0, 0, Date(1991, 3, 1), 1, 0, "ABCDEFGHIJKLMNO", "t"},
       "ABCDEFGHIJKLMNASCII          1        1  01.03.1991  00:00  "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The comparison includes trailing blanks: a line without a comment is still 60 characters
    // long.
    EXPECT_EQ(DocumentListLine(c.record), c.line);
  }
}

}  // namespace
}  // namespace bvx

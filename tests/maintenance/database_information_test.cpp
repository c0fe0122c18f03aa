// The information screen: figures worked out from the files of a database
// built from real texts, sums beyond 32 bits, a kind no list knows, an
// empty and an old-format database, each status question flipping exactly
// one bit, and a status write that fails.
#include "maintenance/database_information.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "archive/catalog.h"
#include "maintenance/maintenance_fixture.h"
#include "maintenance/number_field.h"

namespace bvx {
namespace {

namespace fs = std::filesystem;
using test::ReadHostFile;
using test::WriteHostFile;

// Values are right-aligned in ten columns, and a wider result grows instead of being cut: 12345678
// becomes "12.345.678" and fills the field exactly, while 123456789 becomes "123.456.789" and
// takes eleven. The last case lies above 2^32, so the argument has to stay 64 bits wide all the
// way through.
TEST(NumberField, GroupsEveryThreeDigitsInTenColumns) {
  const struct {
    uint64_t value;
    const char* field;
  } cases[] = {
      {0, "         0"},           {7, "         7"},           {999, "       999"},
      {1000, "     1.000"},        {4096, "     4.096"},        {640000, "   640.000"},
      {1234567, " 1.234.567"},     {12345678, "12.345.678"},    {123456789, "123.456.789"},
      {1234567890, "1.234.567.890"}, {6000000000, "6.000.000.000"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberField(c.value), c.field) << c.value;
}

TEST(GuardedQuotient, ADivisionByZeroIsZero) {
  EXPECT_EQ(GuardedQuotient(17, 0), 0u);
  EXPECT_EQ(GuardedQuotient(17, 4), 4u);
  // The cast makes the product 64 bits wide before it is formed: 600000000 * 100 = 60000000000
  // does not fit in an int. Divided by 6000000000 it gives 10, the percentage expected again in
  // the test of the large sums below.
  EXPECT_EQ(GuardedQuotient(uint64_t{600000000} * 100, 6000000000), 10u);
}

class InformationTest : public test::MaintenanceFixture {
 protected:
  // A result with `waiting` set means that the script ran out while the screen still wanted a key.
  // The tests therefore check it to show that exactly the expected questions were asked.
  test::ScreenRun Show(const std::string& script) {
    return RunScreen(script, [&](Screen& screen) { ShowDatabaseInformation(screen, *sys.system, kBase); });
  }
  std::string HostFile(const std::string& extension) const { return sys.root + "/ARCHIV." + extension; }
  // A file that does not exist counts as 0 bytes, so the caller can add up a fixed list of
  // extensions without knowing which files this database really has.
  uint64_t Size(const std::string& extension) const {
    return fs::exists(HostFile(extension)) ? fs::file_size(HostFile(extension)) : 0;
  }
  // A database of `records` only (the other files empty) and a prefix table
  // starting with `header`.
  void Files(const std::vector<CatalogRecord>& records, const std::string& header) {
    std::string catalog;
    for (const auto& record : records) {
      const CatalogBytes bytes = EncodeCatalogRecord(record);
      catalog.append(bytes.begin(), bytes.end());
    }
    WriteHostFile(HostFile("$DC"), catalog);
    // The screen's figures follow from file sizes, so these files are emptied on each call. Tests
    // that call this in a loop start every case from the same state, and a test that needs a size
    // sets it after this call.
    for (const char* extension : {"$TX", "$DB", "$WX", "$WT", "$WB", "$DN", "$DS"}) WriteHostFile(HostFile(extension), "");
    WriteHostFile(HostFile("$MX"), header);
  }
  static std::string Row(const test::ScreenDump& dump, int row) { return dump.Text(row, 2, 76); }
  static std::string Row(const test::ScreenRun& run, int row) { return run.Text(row, 2, 76); }
  static std::string Padded(const std::string& utf8) {
    size_t length = 0;
    // Counts characters, not bytes: UTF-8 continuation bytes have the form 10xxxxxx and are
    // skipped, so "Länge" with its six bytes counts as 5. The text may have at most 76 characters;
    // a longer one would make 76 - length wrap around. Padding to the full row also lets a
    // comparison catch remains of older text behind the line.
    for (const unsigned char c : utf8) length += (c & 0xC0) != 0x80;
    return utf8 + std::string(76 - length, ' ');
  }
};

TEST_F(InformationTest, FiguresOfADatabaseOfRealTexts) {
  const std::string sources = sys.root + "/QUELLE";
  ASSERT_EQ(std::system((std::string(BVX_MAKE_DEMO_TEXTS) + " '" + sources + "'").c_str()), 0);
  std::vector<std::string> files;
  std::map<std::string, uint64_t> kinds;  // by the files' extensions
  uint64_t sourceBytes = 0;
  for (const auto& entry : fs::directory_iterator(sources)) {
    files.push_back("QUELLE/" + entry.path().filename().string());
    sourceBytes += entry.file_size();
    // The expected counts come from the source files themselves and not from the catalog, so an
    // error in the catalog cannot hide in both sides of the comparison.
    ++kinds[entry.path().extension().string()];
  }
  Add(files, true, "Info");

  const std::string header = ReadHostFile(HostFile("$MX"));
  ASSERT_GE(header.size(), 2u);
  // The low six bits of byte 0 hold the length of the longest word; the two high bits are flags
  // and must be masked off. With 0x95, for example, 0x95 & 0x3F = 0x15, which is 21 characters.
  const int longest = static_cast<uint8_t>(header[0]) & 0x3F;
  uint64_t archive = 0;
  for (const char* extension : {"$DC", "$TX", "$MX", "$WX", "$WB", "$WT", "$DB", "$DN", "$DS"}) archive += Size(extension);
  WriteHostFile(HostFile("$VS"), std::string(5000, 'x'));  // the notice file does not count

  // The dump is taken at the first status question, before any answer. The two "n" leave both
  // flags alone, and the Return answers the closing hint.
  const test::ScreenRun run = Show("{DUMP}nn{ENTER}");
  ASSERT_FALSE(run.waiting);
  ASSERT_EQ(run.dumps.size(), 1u);
  const test::ScreenDump& shown = run.dumps[0];
  EXPECT_EQ(shown.Text(1, 49, 22), "Datenbankinformationen");
  EXPECT_EQ(shown.Text(2, 49, 22), "Aktuelle Datei: ARCHIV");
  // In this format a word record takes 11 bytes and a reference 2, hence the divisions of the file
  // sizes below. Both percentages are relative to the bytes of the source files, and their
  // fractions are dropped.
  const std::vector<std::string> expected = {
      "Textarchivformat                    : Version 3.xx",
      "Anzahl der gespeicherten Dokumente  : " + NumberField(files.size()),
      "    Davon vom Datentyp 'ASCII'      : " + NumberField(kinds[".TXT"]),
      "    Davon vom Datentyp 'Tarvo'      : " + NumberField(kinds[".TVX"]),
      "    Davon vom Datentyp 'dBase'      : " + NumberField(kinds[".DBF"]),
      "    Davon vom Datentyp 'Word '      : " + NumberField(kinds[".DOC"]),
      "Länge des längsten Wortes           : " + std::string(8, ' ') + std::to_string(longest) + " Zeichen",
      "Anzahl der unterschiedlichen Wörter : " + NumberField(Size("$WX") / 11),
      "Anzahl der Wortverweise insgesamt   : " + NumberField(Size("$WB") / 2),
      "Größe aller gespeicherten Dokumente : " + NumberField(sourceBytes) + " Bytes",
      "Kompressionsfaktor                  :         " + std::to_string(Size("$TX") * 100 / sourceBytes) + " %",
      "Gesamtgröße des Archivs             : " + NumberField(archive) + " Bytes = " +
          std::to_string(archive * 100 / sourceBytes) + " %",
      std::string(62, '-'),
      "STATUS: Die Textdatenbank ist veränderbar.",
      "",
      "Soll der Status geändert werden (j) --> ",
  };
  // The lookups above add a missing extension with a count of 0, so a size of 4 here says that
  // there is no fifth one. A kind without documents would show up in the row comparison instead,
  // because the screen leaves out its line and the later rows move up.
  ASSERT_EQ(kinds.size(), 4u);
  ASSERT_GE(longest, 10);  // two digits, as the expected line assumes
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Row(shown, 4 + static_cast<int>(i)), Padded(expected[i])) << i;
  // The question is the sixteenth line and so stands on row 19. It starts in column 2 and is 40
  // characters long with its final blank, which puts the cursor in column 42.
  EXPECT_EQ(shown.header, "=== screen 1 cursor 19,42 shown");
  EXPECT_EQ(run.Text(23, 13, 31), "Weiter mit beliebiger Taste ...");
  EXPECT_EQ(run.Attribute(23, 13), kColourScheme.hint);
}

// Source sizes that pass 4 GB together and a text store of 600 MB (a
// sparse file): multiplied by 100 in 32 bits both would wrap. A record of
// a kind no list knows counts as a document but in no kind's line.
TEST_F(InformationTest, SumsBeyondThirtyTwoBitsAndAnUnknownKind) {
  CatalogRecord big;
  big.typeWord = 0x00C0;
  big.fileSize = 3000000000u;
  CatalogRecord strange = big;
  strange.typeWord = 0x003F;
  strange.fileSize = 0;
  // The braces build the string from single characters, so the zero bytes become part of it; a
  // string literal passed as a pointer would end at the first of them. 0x8A is the flag 0x80 of
  // the newer format plus a longest word of 10.
  Files({big, big, strange}, std::string{'\x8A', 0, 0, 0, 0, 0});
  fs::resize_file(HostFile("$TX"), 600000000);
  // Text store, three catalog records of 129 bytes and the 6 bytes of the prefix table: 600000393
  // bytes. Times 100 and divided by 6000000000 this is 10 percent after truncation.
  const uint64_t archive = 600000000 + 3 * 129 + 6;

  const test::ScreenRun run = Show("{DUMP}nn{ENTER}");
  ASSERT_EQ(run.dumps.size(), 1u);
  const test::ScreenDump& shown = run.dumps[0];
  EXPECT_EQ(Row(shown, 5), Padded("Anzahl der gespeicherten Dokumente  :          3"));
  EXPECT_EQ(Row(shown, 6), Padded("    Davon vom Datentyp 'ASCII'      :          2"));
  // Only the kind that occurs has a line of its own, so this line stands on row 7 and not on row
  // 10 as with four kinds; the rows below move up with it.
  EXPECT_EQ(Row(shown, 7), Padded("Länge des längsten Wortes           :         10 Zeichen"));
  EXPECT_EQ(Row(shown, 10), Padded("Größe aller gespeicherten Dokumente : 6.000.000.000 Bytes"));
  EXPECT_EQ(Row(shown, 11), Padded("Kompressionsfaktor                  :         10 %"));
  EXPECT_EQ(Row(shown, 12), Padded("Gesamtgröße des Archivs             : " + NumberField(archive) + " Bytes = 10 %"));
}

TEST_F(InformationTest, AnEmptyDatabaseShowsZeroDocumentsAndZeroPercent) {
  Files({}, std::string{'\x80', 0, 0, 0, 0, 0});
  const test::ScreenRun run = Show("{DUMP}nn{ENTER}");
  ASSERT_EQ(run.dumps.size(), 1u);
  const test::ScreenDump& shown = run.dumps[0];
  EXPECT_EQ(Row(shown, 5), Padded("Anzahl der gespeicherten Dokumente  :          0"));
  EXPECT_EQ(Row(shown, 6), Padded("Länge des längsten Wortes           :          0 Zeichen"));
  // With no source bytes both percentages would divide by 0, and the guarded quotient turns them
  // into 0. The archive still has a size, the 6 bytes of its prefix table.
  EXPECT_EQ(Row(shown, 10), Padded("Kompressionsfaktor                  :          0 %"));
  EXPECT_EQ(Row(shown, 11), Padded("Gesamtgröße des Archivs             :          6 Bytes = 0 %"));
}

// The old format keeps the word record length in byte 0 (9 more than the
// longest word) and 4 bytes per reference; a length of 0 divides by the
// guard. Both flags are shown and not offered for change.
TEST_F(InformationTest, AnOldFormatDatabaseShowsBothStatusLinesAndNoQuestion) {
  // First case: 0x14 is 20, so the longest word has 20 - 9 = 11 characters and 60 bytes hold 60 /
  // 20 = 3 words. Second case: 0x40 is only the change flag, which leaves a record length of 0, so
  // the screen shows -9 and no words. Bit 0x80 of byte 1 is the export flag.
  const struct {
    uint8_t byte0;
    uint8_t byte1;
    const char* longest;
    const char* words;
    const char* change;
    const char* exporting;
  } cases[] = {
      {0x14, 0x00, "         11", "         3", "veränderbar.", "auslagerbar."},
      {0x40, 0x80, "         -9", "         0", "NICHT veränderbar!", "NICHT auslagerbar!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.longest);
    Files({}, std::string{static_cast<char>(c.byte0), static_cast<char>(c.byte1), 0, 0, 0, 0});
    WriteHostFile(HostFile("$WX"), std::string(60, 'w'));
    WriteHostFile(HostFile("$WB"), std::string(40, 'r'));
    // A single Return is enough only if no question is asked; a question would use it up and leave
    // the run waiting at the closing hint.
    const test::ScreenRun run = Show("{ENTER}");
    ASSERT_FALSE(run.waiting);
    EXPECT_EQ(Row(run, 4), Padded("Textarchivformat                    : Version 1.xx / 2.xx"));
    EXPECT_EQ(Row(run, 6), Padded(std::string("Länge des längsten Wortes           :") + c.longest + " Zeichen"));
    EXPECT_EQ(Row(run, 7), Padded(std::string("Anzahl der unterschiedlichen Wörter : ") + c.words));
    EXPECT_EQ(Row(run, 8), Padded("Anzahl der Wortverweise insgesamt   :         10"));  // 40 bytes of 4
    EXPECT_EQ(Row(run, 13), Padded(std::string("STATUS: Die Textdatenbank ist ") + c.change));
    EXPECT_EQ(Row(run, 14), Padded(std::string("STATUS: Die Textdatenbank ist ") + c.exporting));
    EXPECT_EQ(Row(run, 15), Padded(""));
    EXPECT_EQ(run.Text(23, 13, 31), "Weiter mit beliebiger Taste ...");
  }
}

TEST_F(InformationTest, EachStatusQuestionFlipsExactlyOneBit) {
  // The flags are bit 0x40 of byte 0 and bit 0x80 of byte 1: 0x95 becomes 0xD5 and 0x02 becomes
  // 0x82. The other bits set here and the bytes behind the header are there to show that a status
  // write leaves them alone.
  const std::string header{'\x95', '\x02', '\x10', '\x20', '\x30', '\x40', 'P', 'R', 'E', 'F', 'I', 'X'};
  const struct {
    const char* answers;
    uint8_t byte0;
    uint8_t byte1;
    const char* first;
    const char* second;
  } cases[] = {
      {"nn", 0x95, 0x02, "n", "n"},
      {"Jn", 0xD5, 0x02, "NEUER STATUS: Die Textdatenbank ist NICHT veränderbar!", "n"},
      {"nj", 0x95, 0x82, "n", "NEUER STATUS: Die Textdatenbank ist NICHT auslagerbar!"},
      {"jJ", 0xD5, 0x82, "NEUER STATUS: Die Textdatenbank ist NICHT veränderbar!",
       "NEUER STATUS: Die Textdatenbank ist NICHT auslagerbar!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answers);
    Files({}, header);
    const test::ScreenRun run = Show(std::string(c.answers) + "{ENTER}");
    ASSERT_FALSE(run.waiting);
    std::string expected = header;
    expected[0] = static_cast<char>(c.byte0);
    expected[1] = static_cast<char>(c.byte1);
    EXPECT_EQ(ReadHostFile(HostFile("$MX")), expected);
    const std::string all = [&] {
      std::string rows;
      for (int row = 4; row <= 21; ++row) rows += run.Text(row, 2, 76) + "\n";
      return rows;
    }();
    // An "n" in the table stands for no message, so a leading 'N' marks the cases that expect one.
    // The text must be missing altogether when both answers were "n".
    EXPECT_EQ(all.find("NEUER STATUS") != std::string::npos, c.first[0] == 'N' || c.second[0] == 'N');
    for (const char* line : {c.first, c.second})
      if (line[0] == 'N') {
        EXPECT_NE(all.find(line), std::string::npos) << line;
      }
  }
}

TEST_F(InformationTest, TheAnswerIsShownBehindTheQuestion) {
  // 0xC4 is the format flag 0x80, the change flag 0x40 and a longest word of 4. A "J" here clears
  // the flag, the opposite direction to the test before.
  Files({}, std::string{'\xC4', 0, 0, 0, 0, 0});  // protected against changes
  const test::ScreenRun run = Show("{DUMP}J{DUMP}x{ENTER}");
  ASSERT_EQ(run.dumps.size(), 2u);
  EXPECT_EQ(Row(run.dumps[0], 13), Padded("STATUS: Die Textdatenbank ist NICHT veränderbar!"));
  EXPECT_EQ(Row(run.dumps[0], 15), Padded("Soll der Status geändert werden (j) --> "));
  EXPECT_EQ(Row(run.dumps[1], 15), Padded("Soll der Status geändert werden (j) --> J"));
  EXPECT_EQ(Row(run.dumps[1], 16), Padded(""));
  EXPECT_EQ(Row(run.dumps[1], 17), Padded("NEUER STATUS: Die Textdatenbank ist veränderbar."));
  EXPECT_EQ(Row(run.dumps[1], 18), Padded("STATUS: Die Textdatenbank ist auslagerbar."));
  EXPECT_EQ(run.dumps[1].header, "=== screen 2 cursor 20,42 shown");
  // The key was "x", but "n" is shown: whatever is not a j or J counts as a no.
  EXPECT_EQ(Row(run, 20), Padded("Soll der Status geändert werden (j) --> n"));
}

// A prefix table too short for its header cannot be written in place: the
// screen says so in a line of its own and claims no new status.
TEST_F(InformationTest, AFailedStatusWriteIsReported) {
  Files({}, std::string{'\x8A', 0});
  // The second question still comes after the failed write, so the script has to answer it too.
  const test::ScreenRun run = Show("jn{ENTER}");
  ASSERT_FALSE(run.waiting);
  EXPECT_EQ(Row(run, 17), Padded("FEHLER: Der Status konnte nicht geändert werden!"));
  EXPECT_EQ(Row(run, 18), Padded("STATUS: Die Textdatenbank ist auslagerbar."));
  EXPECT_EQ(ReadHostFile(HostFile("$MX")), (std::string{'\x8A', 0}));
}

}  // namespace
}  // namespace bvx

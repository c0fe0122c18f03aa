#include "query/word_scan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "query/query_start.h"
#include "query/query_state.h"
#include "query/word_scan_reader.h"
#include "screen/test_system.h"
#include "support/test_database.h"

namespace bvx {
namespace {

std::string Cp(const std::string& utf8) { return platform::Cp437(utf8); }

// The words of the scan tests, in index order with their record numbers:
// digits first, then the letters, "ü" last.
std::vector<std::string> Words() {
  return {"1",       "12",     "123",     "21",      "42",     "a",        "ab",      "abc",
          "abend",   "aber",   "ac",      "ax",      "b",      "bab",      "bung",    "ein",
          "einsundzwanzig",   "foto",    "h",       "ha",     "hh",       "maier",   "mauer",
          "mayer",   "meier",  "meiers",  "miller",  Cp("müller"), "mutter", "neier", "photo",
          "reiseleiter", "schmidt", "schmitt", "ung", "xab",    "zeitung",  Cp("übung")};
}

// A database whose one document holds every word, opened as the query
// opens it, and a scan of one input through the buffered reader.
struct ScanRun {
  explicit ScanRun(const std::string& script = "", std::vector<std::string> words = Words())
      : system(script, {}, "", 200000), state(system.Scr(), *system.system, "C:\\TEST") {
    test::WriteTestDatabase(system.root, "TEST", {{"T", "T.TXT", words}});
  }

  bool Open() { return OpenQueryDatabase(state); }

  ScanOutcome Scan(const std::string& input) {
    WordScanTerm term;
    term.typed = input;
    term.phonetic = ClassifyInput(input) == InputKind::kPhoneticTerm;
    const std::string refusal = term.phonetic ? PreparePhoneticTerm(input, term.term)
                                              : PrepareMask(input, state.maxWordLength, term.mask);
    EXPECT_EQ(refusal, "") << input;
    WordScanReader reader(system.system->dos, state.database);
    return ScanWords(state, term, reader);
  }

  // The found words as "text" or "text@column".
  std::vector<std::string> Found() {
    std::vector<std::string> out;
    const FoundWords found = FoundWordsOf(state);
    for (int32_t i = 0; i < state.foundWordCount; ++i) {
      const FoundWordEntry entry = found.Get(i);
      CurrentWord word;
      EXPECT_TRUE(state.database.ReadWordRecord(entry.record, word));
      EXPECT_EQ(entry.count, word.referenceCount);
      out.push_back(platform::Cp437ToUtf8(word.text) + (entry.column ? "@" + std::to_string(entry.column) : ""));
    }
    return out;
  }
  // The scanned-words counter of row 20 (digits ending at column 65).
  std::string Scanned() const {
    std::string text = system.Text(20, 58, 8);
    return text.substr(text.find_first_not_of(' '));
  }

  test::TestSystem system;
  QueryState state;
};

// Which words each mask and phonetic term lists, and how many records the
// scan read before it stopped.
TEST(WordScan, MasksAndPhoneticTerms) {
  const int total = static_cast<int>(Words().size());
  struct Case {
    const char* input;
    std::vector<std::string> found;
    int scanned;  // -1: every word
  };
  const Case cases[] = {
      // From the "ab" block on; the first failing word beginning with "b" ends the scan.
      {"ab*", {"ab", "abc", "abend", "aber"}, 7},
      {"AB*", {"ab", "abc", "abend", "aber"}, 7},
      {"*ung", {"bung@1", "ung", "zeitung@4", "übung@2"}, -1},
      {"*ei*", {"ein", "einsundzwanzig", "meier@1", "meiers@1", "neier@1", "reiseleiter@1", "zeitung@1"}, -1},
      {"???", {"123", "abc", "bab", "ein", "ung", "xab"}, -1},
      {"?", {"1", "a", "b", "h"}, -1},
      {"m??er", {"maier", "mauer", "mayer", "meier"}, 9},
      {"a*b", {"a", "ab", "abc", "abend", "aber", "ac", "ax"}, 8},
      {"ab?", {"abc"}, 7},
      {"a?c*", {"abc"}, 8},  // a wildcard in second place starts at the first "a" block
      {"abz*", {}, 7},
      {"q*", {}, 0},   // no block for "q": nothing is read
      {"*?g", {"bung@2", "einsundzwanzig@12", "ung@1", "zeitung@5", "übung@3"}, -1},
      {"!Meier", {"maier", "mayer", "meier"}, 9},
      {"!Meier*", {"maier", "mayer", "meier", "meiers"}, 9},
      {"$Müller", {"miller", "müller"}, 9},
      {"$Miller", {"miller", "müller"}, 9},
      {"$Schmidt", {"schmidt", "schmitt"}, 3},
      {"!Schmidt", {"schmidt", "schmitt"}, 3},
      {"!Photo", {"photo"}, 2},
      {"!Foto", {"foto"}, 2},
      {"!h", {"h", "hh"}, 4},
      {"$h", {"h", "ha", "hh"}, 4},
      // No block for "q": read from the first word up to where "q" would stand.
      {"!q", {}, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    ScanRun run;
    ASSERT_TRUE(run.Open());
    EXPECT_EQ(run.Scan(Cp(c.input)), ScanOutcome::kDone);
    EXPECT_EQ(run.Found(), c.found);
    EXPECT_EQ(run.Scanned(), std::to_string(c.scanned < 0 ? total : c.scanned));
    EXPECT_EQ(run.system.Text(22, 13, 23), "Gefundene Worte:" + std::string(7 - std::to_string(c.found.size()).size(), ' ') +
                                               std::to_string(c.found.size()));
  }
}

// «!21» is coded from «einsundzwanzig»: the digit words are read first, and
// at the first word above "9" the scan jumps to the block of "e".
TEST(WordScan, TermWithDigitsReadsTheDigitWordsThenJumps) {
  ScanRun run;
  ASSERT_TRUE(run.Open());
  EXPECT_EQ(run.Scan("!21"), ScanOutcome::kDone);
  EXPECT_EQ(run.Found(), (std::vector<std::string>{"21", "einsundzwanzig"}));
  // Digits 0..4, then "a" (record 5) jumps to "ein" (record 15); "ein",
  // "einsundzwanzig" and "foto", which ends the scan, are read from there.
  EXPECT_EQ(run.Scanned(), "18");

  // Without any word of the code's first letter the scan ends at the jump.
  ScanRun noLetter("", {"1", "21", "a", "b"});
  ASSERT_TRUE(noLetter.Open());
  EXPECT_EQ(noLetter.Scan("!21"), ScanOutcome::kDone);
  EXPECT_EQ(noLetter.Found(), (std::vector<std::string>{"21"}));
  EXPECT_EQ(noLetter.Scanned(), "3");

  // A term without digits whose letter has no block reads from record 0,
  // so a word of digits that sounds like it is found on the way.
  ScanRun noBlock("", {"21", "a", "b", "f"});
  ASSERT_TRUE(noBlock.Open());
  EXPECT_EQ(noBlock.Scan("!einsundzwanzig"), ScanOutcome::kDone);
  EXPECT_EQ(noBlock.Found(), (std::vector<std::string>{"21"}));
  EXPECT_EQ(noBlock.Scanned(), "4");  // "f" is above "e" and ends the scan

  // A code of nothing (only zeros) lists the words of only zeros and ends.
  ScanRun zeros("", {"0", "00", "10", "a"});
  ASSERT_TRUE(zeros.Open());
  EXPECT_EQ(zeros.Scan("!000"), ScanOutcome::kDone);
  EXPECT_EQ(zeros.Found(), (std::vector<std::string>{"0", "00"}));
}

TEST(WordScan, ScreenWhileScanning) {
  ScanRun run;
  ASSERT_TRUE(run.Open());
  EXPECT_EQ(run.Scan("*ei*"), ScanOutcome::kDone);
  EXPECT_EQ(run.system.Text(21, 13, 21), "Suchbegriff ist: *ei*");
  EXPECT_EQ(run.system.Text(20, 58, 18), "      38 /     38 ");
  // The first words are drawn as they are found, the match inverted.
  EXPECT_EQ(run.system.Text(4, 2, 4), "ein ");
  const Screen& s = run.system.Scr();
  const uint8_t normal = kColourScheme.normal;
  const uint8_t inverted = normal ^ kColourScheme.barMask;
  EXPECT_EQ(s.AttributeAt(7, 2), normal);  // "reiseleiter" in row 5
  EXPECT_EQ(run.system.Text(9, 2, 11), "reiseleiter");
  EXPECT_EQ(s.AttributeAt(9, 3), inverted);
  EXPECT_EQ(s.AttributeAt(9, 4), inverted);
  EXPECT_EQ(s.AttributeAt(9, 5), normal);
  EXPECT_EQ(run.system.Text(9, 72, 6), "     1");

  ScanRun phonetic;
  ASSERT_TRUE(phonetic.Open());
  EXPECT_EQ(phonetic.Scan("!Meier"), ScanOutcome::kDone);
  EXPECT_EQ(phonetic.system.Text(21, 13, 30), "Phonetische Suche nach: !Meier");
  for (int column = 2; column < 7; ++column)
    EXPECT_EQ(phonetic.system.Scr().AttributeAt(4, column), inverted) << column;
  EXPECT_EQ(phonetic.system.Scr().AttributeAt(4, 7), normal);
}

// A word is accepted only while 7 x found count stays below B'.
TEST(WordScan, OperandAreaLimit) {
  struct Case {
    int32_t limitB;
    ScanOutcome outcome;
    int32_t found;
  };
  // «ab*» finds four words: 28 bytes.
  for (const Case& c : {Case{29, ScanOutcome::kDone, 4}, Case{28, ScanOutcome::kFull, 4}, Case{22, ScanOutcome::kFull, 4},
                        Case{21, ScanOutcome::kFull, 3}}) {
    SCOPED_TRACE(c.limitB);
    ScanRun run;
    ASSERT_TRUE(run.Open());
    run.state.areas.limitB = c.limitB;
    EXPECT_EQ(run.Scan("ab*"), c.outcome);
    EXPECT_EQ(run.state.foundWordCount, c.found);
  }
}

TEST(WordScan, KeysWhileScanning) {
  // Only keys typed while the scan runs are seen; ESC cancels, others are dropped.
  ScanRun cancelled("{ASYNC}{ESC}");
  ASSERT_TRUE(cancelled.Open());
  EXPECT_EQ(cancelled.Scan("*ung"), ScanOutcome::kCancelled);

  ScanRun dropped("{ASYNC}x{ASYNC}y");
  ASSERT_TRUE(dropped.Open());
  EXPECT_EQ(dropped.Scan("*ung"), ScanOutcome::kDone);
  EXPECT_EQ(dropped.state.foundWordCount, 4);
  EXPECT_EQ(dropped.system.screen.console->KeyAvailable(dropped.system.Scr().Buffer()), false);

  ScanRun later("{ESC}");  // typed before the scan: left for the next read
  ASSERT_TRUE(later.Open());
  EXPECT_EQ(later.Scan("*ung"), ScanOutcome::kDone);
}

TEST(WordScan, DamagedIndexStopsTheScan) {
  ScanRun run;
  // Record 3 points its text beyond the end of the text file (damaged after
  // the query opened the database: at open it would have been refused).
  ASSERT_TRUE(run.Open());
  std::fstream records(std::filesystem::path(run.system.root) / "TEST.$WX", std::ios::in | std::ios::out | std::ios::binary);
  records.seekp(3 * 11 + 5);
  records.write("\xFF\xFF\x00\x00", 4);
  records.close();
  EXPECT_EQ(run.Scan("*ung"), ScanOutcome::kIndexDamaged);
  // A damaged record behind the block a mask reads is never touched.
  ScanRun block;
  ASSERT_TRUE(block.Open());
  EXPECT_EQ(block.Scan("sch*"), ScanOutcome::kDone);
}

}  // namespace
}  // namespace bvx

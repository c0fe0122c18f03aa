// A directory of ordinary Linux text files (UTF-8, LF line ends, long names,
// a paragraph per line, one old code page 437 file) through the real
// program, as the README's first steps go: added in one run from the
// picker, every word found with umlauts typed in UTF-8 (the key script
// types them as a terminal would), the documents shown readably, and all
// of them exported back byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/screen_dump.h"

namespace bvx::test {
namespace {
namespace fs = std::filesystem;

std::string Paragraph() {
  std::string text;
  for (int i = 0; text.size() < 21000; ++i) {
    text += i == 200 ? "Mittelwort " : "";
    text += "Die Zusammenarbeit mit der Öffentlichkeit gelingt. ";
  }
  return text + "Schlusswort\n";
}

std::string NoBlanks() {
  std::string text;
  for (int i = 0; i < 100000; ++i) text.push_back(static_cast<char>('a' + i % 26));
  return text + "\nEnde der Datei\n";
}

std::string Exactly4096() {
  std::string line = "Endwort";
  while (line.size() < 4095) line += " xy";
  line.resize(4095);
  return line + "\n";
}

// Host name and bytes of each file of ~/texte.
const std::map<std::string, std::string>& Texts() {
  static const std::map<std::string, std::string> texts = {
      {"bewerbung_schmidt.txt",
       "Sehr geehrte Frau Müller,\n\nmit großem Interesse habe ich Ihre Anzeige gelesen.\n"
       "Mit freundlichen Grüßen\nAnna Schmidt\n"},
      {"Ärger im Büro.txt", "Der Ärger über die Heizung hält an.\n"},
      {"absatz_pro_zeile.md", Paragraph()},
      {"ohne_leerzeichen.log", NoBlanks()},
      {"notiz.txt", "naïve Idee: 20 € pro Stück 😀\n"},
      {"alt_cp437.txt", "Gr\x94\xE1" "e und Ma\xE1" "e\r\n"},
      {"genau4096.txt", Exactly4096()},
  };
  return texts;
}

class LinuxTexts : public ::testing::Test {
 protected:
  LinuxTexts() : home(MakeTempDir("linuxhome")) {
    WriteStandardPrt(home);
    fs::create_directories(home + "/texte");
    fs::create_directories(home + "/ziel");
    for (const auto& [name, bytes] : Texts()) std::ofstream(home + "/texte/" + name, std::ios::binary) << bytes;
  }

  // The program in ~ (drive C is / by default; here the home directory).
  ProgramRun Run(const std::string& keys, std::vector<std::string> arguments = {}) const {
    ProgramOptions o;
    o.workDir = home;
    o.keys = keys;
    o.arguments = std::move(arguments);
    o.environment["BVX_DRIVES"] = "C=" + home;
    o.environment["BVX_UTF8"] = utf8Setting;
    return RunBelvox(o);
  }

  // 2: add texts; Insert: a new database ARCHIV; the file picker: Down and
  // Enter into TEXTE, Insert marks every file, Escape starts; j; no comment.
  void AddTheTexts() const {
    const ProgramRun run = Run("2{INS}ARCHIV{ENTER}{DOWN}{ENTER}{INS}{ESC}j{ENTER}{DUMP}{ENTER}{ESC}");
    EXPECT_EQ(run.output, "");
    const DumpFile dumps = ParseDumps(run.dumps);
    ASSERT_FALSE(dumps.screens.empty());
    EXPECT_EQ(dumps.screens[0].Text(23, 13, 43), "Texte wurden hinzugefügt. Taste drücken ...")
        << dumps.screens[0].Text(4, 0, 80) << "\n" << dumps.screens[0].Text(5, 0, 80);
  }

  std::string home;
  std::optional<std::string> utf8Setting;  // BVX_UTF8; unset by default
};

// The hit list rows of a dump, from column 2, trailing blanks cut.
std::vector<std::string> HitRows(const ScreenDump& dump) {
  std::vector<std::string> rows;
  for (int row = 4; row <= 19; ++row) {
    std::string text = dump.Text(row, 2, 77);
    text.erase(text.find_last_not_of(' ') + 1);
    if (text.empty()) break;
    rows.push_back(text);
  }
  return rows;
}

TEST_F(LinuxTexts, EveryWordIsFoundWithUmlautsTypedInUtf8) {
  AddTheTexts();
  // Each default title begins with the host name (19 characters at most).
  const std::vector<std::pair<std::string, std::string>> searches = {
      {"Müller", "bewerbung_schmidt.t"},  {"großem", "bewerbung_schmidt.t"},
      {"Grüßen", "bewerbung_schmidt.t"},  {"Ärger", "Ärger im Büro.txt"},
      {"über", "Ärger im Büro.txt"},      {"hält", "Ärger im Büro.txt"},
      {"Zusammenarbeit", "absatz_pro_zeile.md"}, {"Öffentlichkeit", "absatz_pro_zeile.md"},
      {"Mittelwort", "absatz_pro_zeile.md"},     {"Schlusswort", "absatz_pro_zeile.md"},
      {"Ende", "ohne_leerzeichen.lo"},    {"naïve", "NOTIZ.TXT"},
      {"Stück", "NOTIZ.TXT"},             {"Größe", "alt_cp437.txt"},
      {"Maße", "alt_cp437.txt"},          {"Endwort", "genau4096.txt"},
  };
  std::string keys;
  for (const auto& search : searches) keys += "{CTRL-ENTER}" + search.first + "{ENTER}{DUMP}{ESC}";
  const ProgramRun run = Run(keys, {"ARCHIV"});
  EXPECT_EQ(run.output, "");
  const DumpFile dumps = ParseDumps(run.dumps);
  ASSERT_GE(dumps.screens.size(), searches.size());  // and the last screen when the keys run out
  for (size_t i = 0; i < searches.size(); ++i) {
    SCOPED_TRACE(searches[i].first);
    const std::vector<std::string> rows = HitRows(dumps.screens[i]);
    ASSERT_EQ(rows.size(), 1u) << dumps.screens[i].Row(22);
    EXPECT_EQ(rows[0].rfind(searches[i].second, 0), 0u) << rows[0];
  }
}

TEST_F(LinuxTexts, EveryDocumentIsShownReadably) {
  AddTheTexts();
  struct Case {
    const char* word;
    std::vector<std::string> rows;  // the first rows of the viewer, from column 1
  };
  const Case cases[] = {
      {"Müller", {"Sehr geehrte Frau Müller,", "", "mit großem Interesse habe ich Ihre Anzeige gelesen."}},
      {"Ärger", {"Der Ärger über die Heizung hält an."}},
      {"Stück", {"naïve Idee: 20 ■ pro Stück ■"}},
      {"Größe", {"Größe und Maße"}},
      {"Zusammenarbeit", {Paragraph().substr(0, 78)}},
  };
  std::string keys;
  for (const Case& c : cases) keys += "{CTRL-ENTER}" + std::string(c.word) + "{ENTER}{ENTER}{DUMP}{ESC}{ESC}";
  const ProgramRun run = Run(keys, {"ARCHIV"});
  const DumpFile dumps = ParseDumps(run.dumps);
  ASSERT_GE(dumps.screens.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].word);
    for (size_t row = 0; row < cases[i].rows.size(); ++row) {
      std::string text = dumps.screens[i].Text(4 + static_cast<int>(row), 1, 78);
      text.erase(text.find_last_not_of(' ') + 1);
      EXPECT_EQ(text, cases[i].rows[row]);
    }
  }
  // The paragraph's pieces are lines of their own: 11 pieces and the empty
  // line after the last line feed.
  EXPECT_EQ(dumps.screens[4].Text(20, 59, 17).substr(10), "    12 ") << dumps.screens[4].Row(20);
}

// A hit at the very end of the paragraph line: F3 goes to its piece and
// shows it marked.
TEST_F(LinuxTexts, HitsAtTheEndOfALongLineAreReached) {
  AddTheTexts();
  const ProgramRun run = Run("Schlusswort{ENTER}{ENTER}{F3}{DUMP}", {"ARCHIV"});
  const DumpFile dumps = ParseDumps(run.dumps);
  ASSERT_FALSE(dumps.screens.empty());
  EXPECT_EQ(std::count(dumps.events.begin(), dumps.events.end(), "=== tone error"), 0);
  const ScreenDump& viewer = dumps.screens[0];
  int marker = -1;
  for (int row = 4; row <= 19; ++row)
    if (viewer.Text(row, 0, 1) == "►") marker = row;
  ASSERT_GE(marker, 4) << viewer.Row(20);
  EXPECT_NE(viewer.Text(marker, 1, 78).find("Schlusswort"), std::string::npos) << viewer.Row(marker);
}

TEST_F(LinuxTexts, EveryDocumentIsExportedByteForByte) {
  AddTheTexts();
  // 4: export; Enter on ARCHIV; the target picker: Down twice into ZIEL,
  // Insert confirms it; j: all documents; a key after the last.
  const ProgramRun run = Run("4{ENTER}{DOWN}{DOWN}{ENTER}{INS}j{DUMP}{ENTER}{ESC}");
  EXPECT_EQ(run.output, "");
  std::vector<std::string> exported;
  for (const auto& entry : fs::directory_iterator(home + "/ziel")) exported.push_back(ReadFile(entry.path().string()));
  std::vector<std::string> sources;
  for (const auto& [name, bytes] : Texts()) sources.push_back(bytes);
  std::sort(exported.begin(), exported.end());
  std::sort(sources.begin(), sources.end());
  EXPECT_EQ(exported.size(), sources.size());
  EXPECT_TRUE(exported == sources) << "an exported file differs from its source";
}

// BVX_UTF8=0: every line is code page 437, so the UTF-8 bytes of «Müller»
// are no letters and the word is not in the index; the code page 437 file
// is found as before.
TEST_F(LinuxTexts, WithBvxUtf8OffUtf8BytesAreCodePage437) {
  utf8Setting = "0";
  AddTheTexts();
  const ProgramRun run = Run("Größe{ENTER}{DUMP}{ESC}{CTRL-ENTER}Müller{ENTER}{DUMP}", {"ARCHIV"});
  const DumpFile dumps = ParseDumps(run.dumps);
  ASSERT_GE(dumps.screens.size(), 2u);
  const std::vector<std::string> found = HitRows(dumps.screens[0]);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].rfind("alt_cp437.txt", 0), 0u);
  EXPECT_EQ(dumps.screens[1].Text(22, 13, 36), "Markierte(s) Wort(e) nicht gefunden.");
}

}  // namespace
}  // namespace bvx::test

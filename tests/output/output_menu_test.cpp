// The output menu from the hit list, the word list and the viewer: its
// boxes and settings, the help behind F1, and every way a job is prepared,
// refused, cancelled, stopped or fails before or while its bytes go out.
#include "output/output_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "output/output_fixture.h"
#include "support/temp_drive.h"

namespace bvx {
namespace {

using test::OutputRun;
using test::SampleDocument;

// A test types a key script into a query over a small database and then looks at what is left: the
// screen, the error tones, the printer file and the files on the drive. "haus{ENTER}" leads to the
// hit list, a second {ENTER} to the document and "hau*{ENTER}" to the word list; {F10} opens the
// menu belonging to each. The constructor only builds the database and the port, and the keys run
// in Go(), so files, ports and drives are changed between the two. {DUMP} keeps a screen that
// later keys would replace.
SampleDocument Ascii(const std::string& fileName, const std::vector<std::string>& lines) {
  SampleDocument d;
  d.fileName = fileName;
  d.title = "Titel " + fileName;
  for (const std::string& line : lines) d.lines.push_back(line + "\r\n");
  return d;
}

// Both documents contain "haus", so the search for it gives two hits in this order.
std::vector<SampleDocument> Two() { return {Ascii("A.TXT", {"haus eins"}), Ascii("B.TXT", {"haus zwei", "hof"})}; }

// Both row numbers are inclusive and count from 0. Column 10 and 33 characters cover a menu box
// with its borders.
std::vector<std::string> Rows(const OutputRun& r, int first, int last) {
  std::vector<std::string> rows;
  for (int row = first; row <= last; ++row) rows.push_back(r.run.Text(row, 10, 33));
  return rows;
}

uint8_t Attribute(const OutputRun& r, int row, int column) {
  return r.run.system.screen.screen->AttributeAt(row, column);
}

// The list menus and the document menu differ in height: the hit list's box fills rows 7 to 19,
// the document's only rows 7 to 14.
TEST(OutputMenu, TheThreeMenus) {
  OutputRun hits("haus{ENTER}{F10}", Two());
  EXPECT_TRUE(hits.Go());
  EXPECT_EQ(Rows(hits, 7, 19), (std::vector<std::string>{
                                   "╔═══════════════════════════════╗",
                                   "║        Fundstellenliste       ║",
                                   "╟───────────────────────────────╢",
                                   "║ F2  = Ausgabe auf Drucker     ║",
                                   "║ F3  = Ausgabe in ASCII-Datei  ║",
                                   "║ F4  = Ausgabe in Druck-Datei  ║",
                                   "║ F5  = Modus    : Dokumente    ║",
                                   "║ F6  = Folge    : Historisch   ║",
                                   "║ F7  = Inhalt   : Nein         ║",
                                   "║ F8  = Markieren: - - -        ║",
                                   "╟───────────────────────────────╢",
                                   "║ ESC = Funktionsende           ║",
                                   "╚═══════════════════════════════╝",
                               }));
  // Row 10, column 12 is the F of "F2", the first key name in the box.
  EXPECT_EQ(Attribute(hits, 10, 12), kColourScheme.input);
  EXPECT_EQ(hits.run.Text(24, 62, 18), "10 Fundstell.Liste");
  EXPECT_EQ(Attribute(hits, 24, 65), kColourScheme.key);

  OutputRun document("haus{ENTER}{ENTER}{F10}", Two());
  EXPECT_TRUE(document.Go());
  EXPECT_EQ(Rows(document, 7, 14), (std::vector<std::string>{
                                       "╔═══════════════════════════════╗",
                                       "║           Dokument            ║",
                                       "╟───────────────────────────────╢",
                                       "║ F2  = Ausgabe auf Drucker     ║",
                                       "║ F3  = Ausgabe Original-Datei  ║",
                                       "╟───────────────────────────────╢",
                                       "║ ESC = Funktionsende           ║",
                                       "╚═══════════════════════════════╝",
                                   }));
  // The row below the smaller box has to be blank, which shows that no part of a list menu was
  // drawn there.
  EXPECT_EQ(document.run.Text(15, 10, 33), std::string(33, ' '));

  OutputRun words("hau*{ENTER}{F10}", Two());
  EXPECT_TRUE(words.Go());
  EXPECT_EQ(words.run.Text(8, 19, 16), "Wortverweisliste");
  EXPECT_EQ(words.run.Text(24, 62, 18), "10 Wortverw. Liste");
  EXPECT_EQ(Attribute(words, 24, 65), kColourScheme.key);
}

// The hit list has three modes, so three F5 lead back to the first. F8 counts only while the
// content is on: otherwise it shows "- - -" and the key is ignored without a beep, but a value
// chosen earlier returns when F7 switches the content on again.
TEST(OutputMenu, SettingKeys) {
  struct Case {
    const char* name;
    std::string keys;
    std::vector<std::string> settings;  // rows 13 to 16 from column 29
    int beeps;
  };
  const Case cases[] = {
      {"F5 through the hit list's modes", "{F5}", {"Dateien  ", "Historisch  ", "Nein ", "- - -"}, 0},
      {"F5 back to the first mode", "{F5}{F5}{F5}", {"Dokumente", "Historisch  ", "Nein ", "- - -"}, 0},
      {"F6 and F7", "{F6}{F7}", {"Dokumente", "Alphabetisch", "Ja   ", "Nein "}, 0},
      {"F8 without content does nothing", "{F8}", {"Dokumente", "Historisch  ", "Nein ", "- - -"}, 0},
      {"F8 kept while content was off", "{F7}{F8}{F7}{F7}", {"Dokumente", "Historisch  ", "Ja   ", "Ja   "}, 0},
      {"other keys beep", "x{F9}{ENTER}", {"Dokumente", "Historisch  ", "Nein ", "- - -"}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OutputRun r("haus{ENTER}{F10}" + c.keys, Two());
    EXPECT_TRUE(r.Go());
    std::vector<std::string> shown;
    // Only as many columns are read as the expected text has. Its trailing blanks matter: "Dateien
    // " proves that the longer "Dokumente" was fully overwritten.
    for (int row = 13; row <= 16; ++row) shown.push_back(r.run.Text(row, 29, static_cast<int>(c.settings[row - 13].size())));
    EXPECT_EQ(shown, c.settings);
    EXPECT_EQ(r.run.Tones("error"), c.beeps);
  }
}

TEST(OutputMenu, SettingsLastForTheQueryButWordsOnlyNeverReachesAHitList) {
  // The word list's menu set to "Nur Worte" and "Alphabetisch"; then the
  // documents of a word and their hit list's menu.
  OutputRun r("hau*{ENTER}{F10}{F5}{F5}{F5}{F6}{ESC}{ENTER}{F10}", Two());
  EXPECT_TRUE(r.Go());
  EXPECT_EQ(r.run.Text(13, 29, 9), "Dokumente");
  EXPECT_EQ(r.run.Text(14, 29, 12), "Alphabetisch");
  // The control for the run above: three F5 do reach the fourth mode in the word list's menu.
  // Without it, "Dokumente" above could simply mean that the keys had led back to the first mode.
  OutputRun words("hau*{ENTER}{F10}{F5}{F5}{F5}", Two());
  EXPECT_TRUE(words.Go());
  EXPECT_EQ(words.run.Text(13, 29, 9), "Nur Worte");
}

// The keys F5 to F8 have no entry in this menu and are passed over silently, unlike keys that no
// menu uses.
TEST(OutputMenu, DocumentMenuIgnoresTheListKeys) {
  OutputRun r("haus{ENTER}{ENTER}{F10}{F5}{F6}{F7}{F8}x", Two());
  EXPECT_TRUE(r.Go());
  EXPECT_EQ(r.run.Tones("error"), 1);  // only the x
  EXPECT_EQ(r.run.Text(8, 22, 8), "Dokument");
}

TEST(OutputMenu, HelpForEachKind) {
  struct Case {
    const char* keys;
    const char* line;
  };
  const Case cases[] = {
      {"haus{ENTER}{ENTER}{F10}{F1}", " F3              Ausgabe des Dokumentes in eine Datei"},
      {"haus{ENTER}{F10}{F1}", " F5              Ausgabe Dokumentbezeichnung, Dateiname oder beides"},
      {"hau*{ENTER}{F10}{F1}", " F5              Ausgabe nur Worte oder auch Dokumentbezeichnung,"},
  };
  for (const Case& c : cases) {
    OutputRun r(c.keys, Two());
    EXPECT_TRUE(r.Go());
    // The line feed after each row keeps a search from matching text that runs from one row into
    // the next.
    std::string screen;
    for (int row = 0; row < 25; ++row) screen += r.run.Text(row, 0, 80) + "\n";
    EXPECT_NE(screen.find(c.line), std::string::npos) << c.keys;
    EXPECT_NE(screen.find("ENDE mit F1"), std::string::npos) << c.keys;
  }
}

// Port numbers count from 0, so port 3 is reported as LPT4. LPT1 is set in that case and still
// receives nothing: a missing port is not replaced by another one.
TEST(OutputTargets, PrinterNotReady) {
  struct Case {
    const char* name;
    int port;
    bool set;
    const char* shown;
  };
  for (const Case& c : {Case{"unset port", 0, false, "Drucker LPT1 ist nicht bereit"},
                        Case{"a port number without a port", 3, true, "Drucker LPT4 ist nicht bereit"}}) {
    SCOPED_TRACE(c.name);
    OutputRun r("haus{ENTER}{F10}{F2}{ENTER}", Two(), 80, 66, c.port);
    if (!c.set) r.run.lpt[0].reset();
    EXPECT_TRUE(r.Go());
    EXPECT_EQ(r.run.Text(11, 21, 29), c.shown);
    EXPECT_EQ(r.run.Text(13, 23, 23), "Weiter=RET, Abbruch=ESC");
    EXPECT_EQ(r.run.Tones("error"), 2);  // shown twice: RET tried again
    EXPECT_FALSE(r.Exists("LPT1.OUT"));
  }
  // ESC gives up before anything is sent; the menu stays.
  OutputRun r("haus{ENTER}{F10}{F2}{ESC}", Two());
  r.run.lpt[0].reset();
  EXPECT_TRUE(r.Go());
  EXPECT_EQ(r.run.Text(8, 19, 16), "Fundstellenliste");
  // This row held the error message, so the text shows that the menu beneath it was restored.
  EXPECT_EQ(r.run.Text(11, 12, 7), "F3  = A");
}

// ESC and an empty name both lead back to the menu. A name typed in small letters creates the file
// in capitals.
TEST(OutputTargets, AFileNameIsAskedFor) {
  OutputRun asked("haus{ENTER}{F10}{F3}", Two());
  EXPECT_TRUE(asked.Go());
  EXPECT_EQ(asked.run.Text(11, 7, 40), "Bitte den Namen der Ausgabedatei angeben");
  EXPECT_EQ(asked.run.Text(12, 7, 5), "Name:");
  for (const char* keys : {"{ESC}", "{ENTER}"}) {
    OutputRun none(std::string("haus{ENTER}{F10}{F3}") + keys, Two());
    EXPECT_TRUE(none.Go());
    EXPECT_EQ(none.run.Text(8, 19, 16), "Fundstellenliste") << keys;  // back in the menu, nothing written
  }
  OutputRun written("haus{ENTER}{F10}{F3}liste.txt{ENTER}", Two());
  EXPECT_TRUE(written.Go());
  const std::string file = written.HostFile("LISTE.TXT");
  EXPECT_NE(file.find("\r\nTitel A.TXT\r\nTitel B.TXT\r\n\r\n2 Dokumente gefunden\r\n"), std::string::npos);
  EXPECT_EQ(file.find('\f'), std::string::npos);
}

TEST(OutputTargets, AnExistingFileIsOverwrittenOnlyAfterJ) {
  // The dump is taken before the answer because the question is gone once the run ends. Both
  // letter cases of j agree; n stands for the other keys, and ESC refuses as well.
  for (const char* answer : {"j", "J", "n", "{ESC}"}) {
    SCOPED_TRACE(answer);
    OutputRun r(std::string("haus{ENTER}{F10}{F3}liste.txt{ENTER}{DUMP}") + answer, Two());
    r.run.system.Touch("LISTE.TXT", "alt");
    EXPECT_TRUE(r.Go());
    const bool overwritten = answer[0] == 'j' || answer[0] == 'J';
    // Compares in both directions: after a refusal the old content must still be there, and after
    // a j it must be gone.
    EXPECT_EQ(r.HostFile("LISTE.TXT") == "alt", !overwritten);
    const std::vector<test::ScreenDump> dumps = r.run.Dumps();
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0].Text(11, 14, 21), " Die angegebene Datei");
    EXPECT_EQ(dumps[0].Text(12, 14, 23), "ist schon vorhanden !!!");
    EXPECT_EQ(dumps[0].Text(13, 14, 21), "  Überschreiben ? (j)");
  }
}

// All these files exist, yet the answer is the open error and not the question about overwriting,
// so the check for files in use comes first. It has to recognise a file by whatever name was
// typed: in small letters, with a full path or through another drive.
TEST(OutputTargets, FilesInUseAreRefused) {
  struct Case {
    const char* name;
    std::string typed;
    std::string file;  // host file that must stay as it was
  };
  const Case cases[] = {
      {"the text store", "test.$tx", "TEST.$TX"},
      {"the catalog by its full path", "C:\\TEST.$DC", "TEST.$DC"},
      {"the printer description", "standard.prt", "STANDARD.PRT"},
      {"a file of the database through another drive", "D:\\TEST.$WB", "TEST.$WB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OutputRun r("haus{ENTER}{F10}{F3}" + c.typed + "{ENTER}{DUMP}", Two());
    r.run.system.Touch("STANDARD.PRT", "Treiber");
    // D: leads to the same host directory as C:, so the two drive letters name one and the same
    // file. Comparing the typed paths alone would miss that.
    r.run.system.host->Mount("D:", r.run.system.root);
    const std::string before = r.HostFile(c.file);
    EXPECT_TRUE(r.Go());
    EXPECT_EQ(r.HostFile(c.file), before);
    const std::vector<test::ScreenDump> dumps = r.run.Dumps();
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0].Text(11, 13, 25), "Fehler bei Dateieröffnung");
    EXPECT_EQ(dumps[0].Text(12, 13, 17), "Taste drücken ...");
  }
}

// The directory does not exist. The user sees the same message as for a file in use, with a single
// beep.
TEST(OutputTargets, AFileThatCannotBeCreated) {
  OutputRun r("haus{ENTER}{F10}{F3}C:\\FEHLT\\LISTE.TXT{ENTER}{DUMP}", Two());
  EXPECT_TRUE(r.Go());
  const std::vector<test::ScreenDump> dumps = r.run.Dumps();
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_EQ(dumps[0].Text(11, 13, 25), "Fehler bei Dateieröffnung");
  EXPECT_EQ(r.run.Tones("error"), 1);
}

TEST(OutputTargets, AFullDiskLeavesTheOldFileAndNoWorkFile) {
  std::vector<SampleDocument> documents;
  // Forty titles of at least 12 characters plus CR LF make well over 500 bytes, so the list is
  // sure to run into the limit of 200.
  for (int i = 0; i < 40; ++i) documents.push_back(Ascii("D" + std::to_string(i) + ".TXT", {"haus"}));
  OutputRun r("haus{ENTER}{F10}{F3}liste.txt{ENTER}j", documents);
  r.run.system.Touch("LISTE.TXT", "die alte Liste");
  {
    // The limit is set only now because building the database needs larger files. It ends with the
    // block, before the results are read.
    test::FileSizeLimit limit(*r.run.system.faults, 200);
    EXPECT_TRUE(r.Go());
  }
  EXPECT_EQ(r.HostFile("LISTE.TXT"), "die alte Liste");
  // The output goes to a work file with "$$" in its name first, which is why the old list
  // survives; after a failure that work file has to be removed.
  for (const auto& entry : std::filesystem::directory_iterator(r.run.system.root))
    EXPECT_EQ(entry.path().string().find("$$"), std::string::npos) << entry.path();
  EXPECT_EQ(r.run.Text(10, 10, 29), "Der letzte Schreibvorgang war");
  EXPECT_EQ(r.run.Text(16, 10, 28), "Weiter = beliebige Taste ...");
}

TEST(OutputTargets, ExportProtectionRefusesFilesNotThePrinter) {
  for (const char* key : {"{F3}", "{F4}"}) {
    SCOPED_TRACE(key);
    OutputRun r(std::string("haus{ENTER}{F10}") + key + "{DUMP}", Two());
    // Opening for reading and writing keeps the rest of the file; writing alone would truncate it.
    // The byte has to be changed after the database was built and the stream closed before Go(),
    // so that the query reads the new value.
    std::fstream mx(r.run.system.root + "/TEST.$MX", std::ios::in | std::ios::out | std::ios::binary);
    mx.seekp(1);
    mx.put('\x80');
    mx.close();
    EXPECT_TRUE(r.Go());
    const std::vector<test::ScreenDump> dumps = r.run.Dumps();
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0].Text(10, 10, 39), "Die Textdatenbank ist vor dem Auslagern");
    EXPECT_EQ(dumps[0].Text(12, 10, 35), "   Funktion 'INFO' geändert werden!");
    EXPECT_EQ(r.run.Text(11, 7, 40).find("Bitte"), std::string::npos);  // no name was asked
  }
  // The same protection is set again, but output on paper is still allowed and the list is
  // printed.
  OutputRun printed("haus{ENTER}{F10}{F2}", Two());
  std::fstream mx(printed.run.system.root + "/TEST.$MX", std::ios::in | std::ios::out | std::ios::binary);
  mx.seekp(1);
  mx.put('\x80');
  mx.close();
  EXPECT_TRUE(printed.Go());
  EXPECT_NE(printed.Printed().find("Titel A.TXT"), std::string::npos);
}

// F7 and F8 switch on content and marking, so the comparison covers more than the plain list. Both
// jobs run from one menu with the same settings. The check for an empty printer file keeps two
// empty results from counting as equal.
TEST(OutputTargets, APrintFileHoldsThePrintersBytes) {
  OutputRun r("haus{ENTER}{F10}{F7}{F8}{F2}{F4}druck.prn{ENTER}", Two());
  EXPECT_TRUE(r.Go());
  EXPECT_FALSE(r.Printed().empty());
  EXPECT_EQ(r.HostFile("DRUCK.PRN"), r.Printed());
}

// {ASYNC} makes the following key arrive while the job is running, not at the menu.
TEST(OutputTargets, StopBoxAndItsAnswers) {
  OutputRun shown("haus{ENTER}{ENTER}{F10}{F2}{ASYNC}{ESC}", Two());
  EXPECT_TRUE(shown.Go());
  EXPECT_EQ(shown.run.Text(10, 10, 32), "Der Druckvorgang wurde gestoppt!");
  EXPECT_EQ(shown.run.Text(11, 10, 19), "    Abbrechen = ESC");
  EXPECT_EQ(shown.run.Text(12, 10, 31), " Andere Taste zum Weiterdrucken");
  // Stopped: a document alone ends at once, without PageFeed and JobEnd.
  OutputRun stopped("haus{ENTER}{ENTER}{F10}{F2}{ASYNC}{ESC}{ESC}", Two());
  EXPECT_TRUE(stopped.Go());
  EXPECT_EQ(stopped.Printed(), "<J>");
  // The key that resumes the job is used up by the box: the document comes out complete and
  // without an x.
  OutputRun resumed("haus{ENTER}{ENTER}{F10}{F2}{ASYNC}{ESC}x", Two());
  EXPECT_TRUE(resumed.Go());
  EXPECT_EQ(resumed.Printed(), "<J>haus eins<CR>\n</J>");
}

TEST(OutputTargets, AHostJobThatFailsIsReported) {
  OutputRun r("haus{ENTER}{F10}{F2}", Two());
  // A setting that starts with a bar sends the job to a host command. This command does nothing
  // but end with a failure status, and that alone has to lead to the message.
  r.run.lpt[0] = "|false";
  EXPECT_TRUE(r.Go());
  EXPECT_EQ(r.run.Text(10, 10, 34), "Der Druckauftrag an LPT1 ist nicht");
  EXPECT_EQ(r.run.Text(12, 10, 28), "Einstellung BVX_LPT1 prüfen.");
  EXPECT_EQ(r.run.Tones("error"), 1);
}

TEST(OutputTargets, AStoppedJobEndsItsPipe) {
  // tee writes what it got once its input is closed: the pipe of a stopped
  // job is closed and the command waited for before the menu comes back.
  OutputRun r("haus{ENTER}{ENTER}{F10}{F2}{ASYNC}{ESC}{ESC}", Two());
  const std::string out = r.run.system.root + "/TEE.OUT";
  // Replaces the file the fixture had set for LPT1, so the job start marker can reach TEE.OUT only
  // through the command.
  r.run.lpt[0] = "|tee " + out;
  EXPECT_TRUE(r.Go());
  EXPECT_EQ(test::ReadFile(out), "<J>");
}

}  // namespace
}  // namespace bvx

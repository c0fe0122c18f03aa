/*
 * Plays scripted keys into the main menu loop over a small database and checks which module was
 * called, with what, and what the screen shows. MenuFixture lays out the files, installs a
 * recorder for each function and runs the loop on state the tests can read afterwards. Changes to
 * files, state, mounts or station belong between building the fixture and Run. Run gives false
 * when the script is used up, which is the usual end, because the menu comes back after a function
 * and asks for the next key. Function codes are one below the digit, so key 1 is code 0 and key 8
 * is code 7, while leaving the program is code 8.
 */
#include "shell/main_menu_loop.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <vector>

#include "archive/journal_codec.h"
#include "platform/scripted_console.h"
#include "platform/stations.h"
#include "screen/frame.h"
#include "screen/picker.h"
#include "screen/test_system.h"
#include "shell/locks.h"

namespace bvx {
namespace {

using test::TestSystem;

// A prefix table of no words: the header bytes and the closing entry.
std::string EmptyTable(char byte0, char byte1) { return std::string{byte0, byte1, 0, 0, 0, 0, '\xFF', '\xFF', 0, 0, 0, 0}; }

// What a module was handed, copied so that it can be checked after the loop has stopped.
struct Call {
  int function;
  std::string database;
  bool newDatabase;
  std::string comment;
  std::string target;
};

// The menu over a test system with recording modules for every function.
struct MenuFixture {
  explicit MenuFixture(std::string_view script, bool installed = true) : t(script) {
    t.Touch("ARCHIV.$DN");
    t.Touch("ARCHIV.$DC");
    t.Touch("ARCHIV.$MX", EmptyTable('\x8A', 0));
    t.Touch("TEXTE/A.TXT", "a");
    t.Touch("TEXTE/B.TXT", "b");
    t.system->textDir = "C:\\TEXTE";
    // Each recorder holds its own f and the address of this fixture, so a fixture must not be
    // copied or moved. With installed false the entries stay as MenuModules set them up, and a
    // test can fill in its own.
    if (installed)
      for (int f = 0; f < 8; ++f)
        modules.run[static_cast<size_t>(f)] = [this, f](Application&, const ModuleCall& call) {
          calls.push_back({f, call.database, call.newDatabase, call.comment, call.targetDirectory});
        };
  }
  // Runs the loop; true when it ended by itself, false when it waits for a key.
  bool Run() {
    Application app{t.Scr(), *t.system, driver, ports};
    try {
      // The state belongs to the fixture, so a test can preset an earlier choice before the run
      // and read what the loop remembered after it.
      RunMainMenuLoop(app, stations, modules, state);
      return true;
    } catch (const platform::ScriptExhausted&) {
      return false;
    }
  }
  // The message line, 66 cells from column 13 of row 23; Padded fills expected texts to the same
  // width.
  std::string Hint() const { return t.Text(23, 13, 66); }

  TestSystem t;
  PrinterDriver driver;
  platform::PrinterPorts ports{std::nullopt, std::nullopt, std::nullopt};
  platform::Stations stations;
  MenuModules modules;
  MenuState state;
  std::vector<Call> calls;
};

// Counts characters instead of bytes by skipping UTF-8 continuation bytes: "auswählen" has 10
// bytes but 9 characters and so gets 57 blanks. The text must not have more characters than width,
// as the difference is unsigned.
std::string Padded(const std::string& text, size_t width = 66) {
  size_t length = 0;
  for (unsigned char c : text) length += (c & 0xC0) != 0x80;
  return text + std::string(width - length, ' ');
}

TEST(MainMenuLoop, EscapeAndZeroEndTheProgram) {
  // The third script moves the bar to the last entry and confirms it, which must end the loop just
  // like the two short ways.
  for (const char* script : {"{ESC}", "0", "{END}{ENTER}"}) {
    MenuFixture m(script);
    EXPECT_TRUE(m.Run()) << script;
    EXPECT_TRUE(m.calls.empty());
    EXPECT_EQ(m.state.lastChoice, 8);
  }
}

TEST(MainMenuLoop, MenuPromptAndFrame) {
  MenuFixture m("");
  EXPECT_FALSE(m.Run());
  EXPECT_EQ(m.Hint(), Padded("Gewünschte Funktion mit Cursortasten oder durch Ziffer wählen"));
  EXPECT_EQ(m.t.Scr().AttributeAt(23, 13), kColourScheme.alert);
  EXPECT_EQ(m.t.Text(1, 52, 16), "Funktionsauswahl");
  EXPECT_EQ(m.t.Text(5, 3, 1), "1");
  EXPECT_FALSE(m.t.Scr().Buffer().cursorVisible);
}

TEST(MainMenuLoop, EveryFunctionOpensTheDatabasePicker) {
  for (int f = 0; f < 8; ++f) {
    // The script stops inside the picker, so its list and hint are still on the screen. Code 1
    // alone offers to create a database.
    MenuFixture m(std::to_string(f + 1));
    EXPECT_FALSE(m.Run());
    EXPECT_EQ(m.t.Text(4, 61, 18), " Textdatenbanken  ") << f;
    EXPECT_EQ(m.t.Text(8, 61, 18), " ARCHIV           ") << f;  // without extension
    EXPECT_EQ(m.Hint(), Padded(f == 1 ? "Textdatenbank auswählen, EINFÜG = Neu anlegen" : "Textdatenbank auswählen"))
        << f;
  }
}

TEST(MainMenuLoop, ChosenDatabaseGoesToTheModuleAndTheBarStays) {
  struct Case {
    char key;
    int function;
  };
  // Codes 1, 3 and 6 are left out because they ask more after the picker, and these scripts end
  // with its ENTER.
  for (const Case& c : {Case{'1', 0}, Case{'3', 2}, Case{'5', 4}, Case{'6', 5}, Case{'8', 7}}) {
    MenuFixture m(std::string(1, c.key) + "{ENTER}");
    EXPECT_FALSE(m.Run());
    ASSERT_EQ(m.calls.size(), 1u) << c.key;
    EXPECT_EQ(m.calls[0].function, c.function);
    EXPECT_EQ(m.calls[0].database, "C:\\ARCHIV");
    EXPECT_EQ(m.state.lastChoice, c.function);
    // The frame was redrawn and the menu is back with the bar on the function.
    EXPECT_EQ(m.t.Scr().AttributeAt(5 + 2 * c.function, 6), kColourScheme.heading ^ kColourScheme.barMask);
    // Column 60 lies just left of the picker's list, so a blank here shows that the picker was
    // cleared away.
    EXPECT_EQ(m.t.Text(6, 60, 1), " ");
  }
}

TEST(MainMenuLoop, ADatabaseAnInterruptedChangeLeftUnlistedIsListedAgain) {
  // Stopped between the renames that replace the name order file (an
  // earlier version), and stopped after the commit of a change before its
  // name order file had its name.
  const std::string order = "\x00\x00";
  const ChangePlan plan = {{{DbFile::kCatalog, true, 0}}, {{DbFile::kNameOrder, TargetAction::kReplace}}};
  std::string journal;
  // The records are joined in the order start, begin, commit. The commit at the end makes the
  // change count, so the loop has to carry it through and give the .#DN file its final name.
  for (const auto& part : {EncodeJournalStart({}), EncodeBeginRecord(plan), EncodeCommitRecord()})
    journal.append(part.begin(), part.end());
  const std::vector<std::map<std::string, std::string>> leftovers = {
      {{"ARCHIV.$$O", order}, {"ARCHIV.$$N", order}},
      {{"ARCHIV.$JR", journal}, {"ARCHIV.#DN", order}},
  };
  for (const auto& files : leftovers) {
    MenuFixture m("1{ENTER}");
    // Without this file the database is not listed, so the ENTER can reach a module only if the
    // loop repairs the files before it builds the list.
    std::filesystem::remove(m.t.root + "/ARCHIV.$DN");
    for (const auto& [name, bytes] : files) m.t.Touch(name, bytes);
    EXPECT_FALSE(m.Run());
    ASSERT_EQ(m.calls.size(), 1u) << files.begin()->first;
    EXPECT_EQ(m.calls[0].database, "C:\\ARCHIV");
    EXPECT_EQ(test::ReadFile(m.t.root + "/ARCHIV.$DN"), order);
    // The repair must also clear up after itself: neither the temporary names nor the journal may
    // remain.
    for (const auto& [name, bytes] : files) EXPECT_FALSE(m.t.Exists(name)) << name;
  }
}

TEST(MainMenuLoop, EscapeInThePickerRunsNothing) {
  MenuFixture m("3{ESC}");
  EXPECT_FALSE(m.Run());
  EXPECT_TRUE(m.calls.empty());
  // Menu entries stand two rows apart from row 5, so code 2 is in row 5 + 2 * 2 = 9. The bar is
  // the heading colour with the mask XORed in.
  EXPECT_EQ(m.t.Scr().AttributeAt(9, 6), kColourScheme.heading ^ kColourScheme.barMask);
  EXPECT_EQ(m.state.databaseName, "");
}

TEST(MainMenuLoop, GuardRefusalRunsNothing) {
  // The extra key answers the box and lets the loop go on to the menu. The second fixture lacks it
  // and stops in the box, where the text can be read.
  MenuFixture m("1{ENTER}x");
  m.t.Touch("ARCHIV.$MX", std::string{'\x3F', 0});
  EXPECT_FALSE(m.Run());
  EXPECT_TRUE(m.calls.empty());
  MenuFixture box("1{ENTER}");
  box.t.Touch("ARCHIV.$MX", std::string{'\x3F', 0});
  EXPECT_FALSE(box.Run());
  EXPECT_EQ(box.t.Text(10, 10, 42), "Die Textdatenbank ist noch im alten Format");
}

TEST(MainMenuLoop, ProtectedDatabaseCanStillBeShownAndInspected) {
  // Two functions in one script: the second starts from the menu that returns after the first, so
  // the calls are recorded in this order.
  MenuFixture m("5{ENTER}8{ENTER}");
  m.t.Touch("ARCHIV.$MX", EmptyTable('\xC0', '\x80'));
  EXPECT_FALSE(m.Run());
  ASSERT_EQ(m.calls.size(), 2u);
  EXPECT_EQ(m.calls[0].function, 4);
  EXPECT_EQ(m.calls[1].function, 7);
}


TEST(MainMenuLoop, EachFunctionMeetsTheGuardItsClassCalls) {
  // Which box, if any, each function meets on a database in the old format,
  // one protected against changes and one protected against export.
  const std::string old = "Die Textdatenbank ist noch im alten Format";
  const std::string changes = "Die Textdatenbank ist vor Veränderungen";
  const std::string exporting = "Die Textdatenbank ist vor dem Auslagern";
  struct Case {
    std::string header;
    std::array<std::string, 8> box;  // by function code; "" runs the function
  };
  // Each row is one header and each column one function code. In the second row key 2 (code 1)
  // meets the box about changes, while key 1 (code 0) runs.
  const Case cases[] = {
      {std::string{'\x3F', 0}, {old, old, old, old, "", old, old, ""}},
      {EmptyTable('\xC0', 0), {"", changes, changes, "", "", changes, changes, ""}},
      {EmptyTable('\x80', '\x80'), {"", "", "", exporting, "", "", "", ""}},
  };
  for (const Case& c : cases) {
    for (int f = 0; f < 8; ++f) {
      MenuFixture m(std::to_string(f + 1) + "{ENTER}");
      m.t.Touch("ARCHIV.$MX", c.header);
      EXPECT_FALSE(m.Run());
      const std::string& box = c.box[static_cast<size_t>(f)];
      const std::string shown = m.t.Text(10, 10, 42);
      SCOPED_TRACE("function " + std::to_string(f) + ", header " + std::to_string(uint8_t(c.header[0])));
      if (!box.empty()) {
        // The texts differ in length, so just the beginning is compared. Both sides are UTF-8 and
        // size counts bytes, which keeps the umlaut from shifting the cut.
        EXPECT_EQ(shown.substr(0, box.size()), box);
        EXPECT_TRUE(m.calls.empty());
        continue;
      }
      // The first 17 characters are common to the three boxes, so one comparison rules them all
      // out.
      EXPECT_NE(shown.substr(0, 17), "Die Textdatenbank");
      // Functions with a dialogue of their own wait in it; the others ran.
      if (f != 1 && f != 3 && f != 6) {
        ASSERT_EQ(m.calls.size(), 1u);
        EXPECT_EQ(m.calls[0].function, f);
      }
    }
  }
}
TEST(MainMenuLoop, AddTextsAsksAndTakesTheComment) {
  // Database, then in TEXTE: ZURÜCK, A.TXT, B.TXT; mark A and leave with Escape.
  MenuFixture m("2{ENTER}{DOWN}{ENTER}{ESC}jBriefe 2024{ESC}");
  EXPECT_FALSE(m.Run());
  ASSERT_EQ(m.calls.size(), 1u);
  EXPECT_EQ(m.calls[0].function, 1);
  EXPECT_EQ(m.calls[0].database, "C:\\ARCHIV");
  EXPECT_FALSE(m.calls[0].newDatabase);
  EXPECT_EQ(m.calls[0].comment, "Briefe 2024");  // Escape in the comment field still adds
  EXPECT_FALSE(m.t.Exists("$$ZWLIST"));
  // The comment stays in the state, from where the field is filled the next time it is asked for.
  EXPECT_EQ(m.state.comment, "Briefe 2024");
}

TEST(MainMenuLoop, AddTextsQuestionAndCommentField) {
  MenuFixture question("2{ENTER}{DOWN}{ENTER}{ESC}");
  EXPECT_FALSE(question.Run());
  EXPECT_EQ(question.Hint(), Padded("Sollen die Dateien hinzugefügt werden (j) -->"));
  // The question takes 45 cells from column 13 to 57, then comes one blank, so the answer is typed
  // in column 59.
  EXPECT_EQ(question.t.Scr().Buffer().cursorColumn, 59);
  EXPECT_TRUE(question.t.Scr().Buffer().cursorVisible);
  EXPECT_TRUE(question.t.Exists("$$ZWLIST"));  // the module reads it

  MenuFixture comment("2{ENTER}{DOWN}{ENTER}{ESC}J");
  comment.state.comment = "vorher";
  EXPECT_FALSE(comment.Run());
  EXPECT_EQ(comment.t.Text(23, 13, 10), "Kommentar:");
  EXPECT_EQ(comment.t.Text(23, 24, 8), "vorher  ");
  // The input colour still holds far to the right of the six letters, so the field is wider than
  // its text.
  EXPECT_EQ(comment.t.Scr().AttributeAt(23, 65), kColourScheme.input);

  MenuFixture files("2{ENTER}");
  EXPECT_FALSE(files.Run());
  EXPECT_EQ(files.t.Text(4, 62, 8), "Such:*.*");
  EXPECT_EQ(files.Hint(), Padded("Texte auswählen, EINFÜG=Alles an/aus, ESC=Start, F1=Suchmaske"));
}

TEST(MainMenuLoop, AddTextsWithoutConsentOrFilesAddsNothing) {
  // A refusal, a bare ENTER and no marked file at all. ENTER must count as no, and in the last
  // case a question would leave its own hint on the screen in place of the menu's.
  for (const char* script : {"2{ENTER}{DOWN}{ENTER}{ESC}n", "2{ENTER}{DOWN}{ENTER}{ESC}{ENTER}", "2{ENTER}{ESC}"}) {
    MenuFixture m(script);
    EXPECT_FALSE(m.Run()) << script;
    EXPECT_TRUE(m.calls.empty()) << script;
    EXPECT_FALSE(m.t.Exists("$$ZWLIST")) << script;
    EXPECT_EQ(m.Hint(), Padded("Gewünschte Funktion mit Cursortasten oder durch Ziffer wählen")) << script;
  }
}

TEST(MainMenuLoop, AddTextsToANewDatabase) {
  // After INS comes the new name, then the same marking as for an existing database. The last
  // ENTER accepts an empty comment, and the name typed in small letters arrives in capitals.
  MenuFixture m("2{INS}briefe{ENTER}{DOWN}{ENTER}{ESC}j{ENTER}");
  EXPECT_FALSE(m.Run());
  ASSERT_EQ(m.calls.size(), 1u);
  EXPECT_EQ(m.calls[0].database, "C:\\BRIEFE");
  EXPECT_TRUE(m.calls[0].newDatabase);
}

TEST(MainMenuLoop, ExportAsksForTheTargetDirectory) {
  // INS confirms the directory the picker starts in, which is the text directory. The subdirectory
  // AUS is there to be entered but must not be taken by itself.
  MenuFixture m("4{ENTER}{INS}");
  m.t.MakeDir("TEXTE/AUS");
  EXPECT_FALSE(m.Run());
  ASSERT_EQ(m.calls.size(), 1u);
  EXPECT_EQ(m.calls[0].function, 3);
  EXPECT_EQ(m.calls[0].target, "C:\\TEXTE");
  EXPECT_EQ(m.t.system->textDir, "C:\\TEXTE");

  MenuFixture hint("4{ENTER}");
  EXPECT_FALSE(hint.Run());
  EXPECT_EQ(hint.Hint(), Padded("Bitte den Zielpfad wählen, EINFÜG = Pfad bestätigen"));
  EXPECT_EQ(hint.t.Text(4, 61, 18), std::string(18, ' '));

  MenuFixture cancelled("4{ENTER}{ESC}");
  EXPECT_FALSE(cancelled.Run());
  EXPECT_TRUE(cancelled.calls.empty());
}

TEST(MainMenuLoop, RenameRunsTheDialogue) {
  // The keys after the first ENTER answer the rename dialogue. The checks look for the old name
  // too, since a copy would leave it behind.
  MenuFixture m("7{ENTER}{CTRL-ENTER}NEU{ENTER}");
  EXPECT_FALSE(m.Run());
  EXPECT_TRUE(m.t.Exists("NEU.$DC"));
  EXPECT_TRUE(m.t.Exists("NEU.$DN"));
  EXPECT_FALSE(m.t.Exists("ARCHIV.$DC"));
  EXPECT_EQ(m.t.Text(1, 52, 16), "Funktionsauswahl");

  // Without a database chosen, a cancelled picker leaves nothing to rename.
  MenuFixture empty("7{ESC}");
  EXPECT_FALSE(empty.Run());
  EXPECT_EQ(empty.Hint(), Padded("Gewünschte Funktion mit Cursortasten oder durch Ziffer wählen"));
}

TEST(MainMenuLoop, ModulesNotInstalledReturnToTheMenu) {
  // The second choice shows that the loop survived the first one with no module behind it.
  MenuFixture m("1{ENTER}3{ENTER}", false);
  EXPECT_FALSE(m.Run());
  EXPECT_EQ(m.state.lastChoice, 2);
  EXPECT_EQ(m.Hint(), Padded("Gewünschte Funktion mit Cursortasten oder durch Ziffer wählen"));
  EXPECT_EQ(m.t.Scr().AttributeAt(9, 6), kColourScheme.heading ^ kColourScheme.barMask);
}

TEST(MainMenuLoop, LockConflictEndsThePassEvenAfterACancelledPicker) {
  const std::string net = test::MakeTempDir("net");
  platform::Stations other = platform::Stations::Join(net, "bernd");
  ASSERT_EQ(other.Number(), 1);
  // The record is written by hand for a station that stays joined during the whole test, so it is
  // not stale. Its code 2 is a changing one and refuses even a query.
  std::ofstream(net + "/BV.1", std::ios::binary) << std::string("2C:\\ARCHIV") + std::string(1, '\0');

  // Chosen in this pass.
  MenuFixture m("1{ENTER}");
  m.t.host->Mount("SYS:\\BV_NET", net);
  m.stations = platform::Stations::Join(net, "anna");
  // Joining alone is not enough: the lock step works with the number in the system, and station 0
  // would mean no network and no lock.
  m.t.system->stationNumber = m.stations.Number();
  EXPECT_FALSE(m.Run());
  EXPECT_EQ(m.t.Text(11, 10, 32), "   'bernd' zur Änderung geöffnet");
  EXPECT_TRUE(m.calls.empty());
  EXPECT_FALSE(std::filesystem::exists(net + "/BV.2"));

  // Chosen in an earlier pass, the picker cancelled now: the lock step runs with that name.
  MenuFixture again("1{ESC}");
  again.t.host->Mount("SYS:\\BV_NET", net);
  again.stations = platform::Stations::Join(net, "anna");
  again.t.system->stationNumber = again.stations.Number();
  // Stands for a choice made earlier. Escape leaves the name in place, so the pass goes on to the
  // lock, unlike a cancelled picker with no name at all.
  again.state.databaseName = "C:\\ARCHIV";
  EXPECT_FALSE(again.Run());
  EXPECT_EQ(again.t.Text(10, 10, 38), "  Die Textdatenbank ist durch Benutzer");
}

TEST(MainMenuLoop, OwnLockLivesUntilTheNextPass) {
  const std::string net = test::MakeTempDir("net");
  MenuFixture m("1{ENTER}", false);
  m.t.host->Mount("SYS:\\BV_NET", net);
  m.stations = platform::Stations::Join(net, "anna");
  m.t.system->stationNumber = m.stations.Number();
  // The lock is checked from inside the module, because by the time Run returns the next pass has
  // already removed it.
  m.modules.run[0] = [&](Application&, const ModuleCall&) {
    EXPECT_EQ(test::ReadFile(net + "/BV.1"), std::string("0C:\\ARCHIV") + std::string(1, '\0'));
  };
  EXPECT_FALSE(m.Run());
  EXPECT_FALSE(std::filesystem::exists(net + "/BV.1"));  // removed at the start of the next pass

  MenuFixture quit("{ESC}");
  quit.t.host->Mount("SYS:\\BV_NET", net);
  quit.stations = platform::Stations::Join(net, "anna");
  quit.t.system->stationNumber = quit.stations.Number();
  // The number is asked for instead of assumed, since the station of the first fixture is still
  // joined.
  const std::string own = net + "/BV." + std::to_string(quit.stations.Number());
  // A leftover of the station's own. The script quits at once, so the file can vanish only if the
  // loop clears it without any function being started.
  std::ofstream(own, std::ios::binary) << "0X";
  EXPECT_TRUE(quit.Run());
  EXPECT_FALSE(std::filesystem::exists(own));
}

}  // namespace
}  // namespace bvx

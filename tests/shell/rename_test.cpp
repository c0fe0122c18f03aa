/*
 * Runs the rename dialogue and the file renaming beneath it against a scripted console and a
 * temporary drive, then compares the directory with the exact set of names expected. MakeDatabase
 * lays down the files, Dialogue takes the change lock and plays the keys, and FilesIn is held
 * against SetOf. Since whole listings are compared, a leftover old name fails a test just as a
 * missing new one does. Two tests leave the dialogue out and call RenameDatabaseFiles directly
 * under a lock of their own.
 */
#include "shell/rename.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/scripted_console.h"
#include "screen/frame.h"
#include "screen/test_system.h"

namespace bvx {
namespace {

using test::TestSystem;

const char* const kSet[] = {"$DC", "$TX", "$MX", "$WX", "$WB", "$WT", "$DB", "$DN", "$DS", "$VS"};

// Each file holds its base name and extension, BRIEFE.$WB the bytes "BRIEFE$WB", so a test can
// tell after a rename which file the contents came from. Without the notice file $VS nine files
// are made instead of ten.
void MakeDatabase(TestSystem& t, const std::string& base, bool withNotice = true) {
  for (const char* extension : kSet)
    if (withNotice || std::string(extension) != "$VS") t.Touch("DB/" + base + "." + extension, base + extension);
}

std::set<std::string> FilesIn(const TestSystem& t, const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(t.root + "/" + dir))
    names.insert(entry.path().filename().string());
  return names;
}

std::set<std::string> SetOf(const std::string& base, bool withNotice = true) {
  std::set<std::string> names;
  for (const char* extension : kSet)
    if (withNotice || std::string(extension) != "$VS") names.insert(base + "." + extension);
  return names;
}

// Runs the dialogue; true when it finished (false: it waits for a key).
bool Dialogue(TestSystem& t, const std::string& database) {
  // The frame has to be drawn first because the tests also read texts of it, such as the title in
  // row 1.
  DrawMainFrame(t.Scr());
  DatabaseChange change(*t.dos, database);
  JournalHolder holder;
  // EXPECT and not ASSERT: the fatal form returns without a value and so does not compile in a
  // function that returns bool.
  EXPECT_EQ(change.Lock({}, holder), DatabaseChange::LockResult::kTaken);
  try {
    RenameDialogue(t.Scr(), *t.system, change);
    return true;
  } catch (const platform::ScriptExhausted&) {
    return false;
  }
}

TEST(Rename, AllTenFilesGetTheNewName) {
  // The field opens with the old name in it, so the script presses CTRL-ENTER before typing; the
  // expected files are named by the typed text alone.
  TestSystem t("{CTRL-ENTER}NEU{ENTER}");
  MakeDatabase(t, "BRIEFE");
  ASSERT_TRUE(Dialogue(t, "C:\\DB\\BRIEFE"));
  EXPECT_EQ(FilesIn(t, "DB"), SetOf("NEU"));
  EXPECT_EQ(test::ReadFile(t.root + "/DB/NEU.$WB"), "BRIEFE$WB");
  EXPECT_EQ(t.Text(1, 52, 16), "Funktionsauswahl");
}

TEST(Rename, WithoutNoticeFileTheNineOthersAreRenamed) {
  TestSystem t("{CTRL-ENTER}NEU{ENTER}");
  MakeDatabase(t, "BRIEFE", false);
  ASSERT_TRUE(Dialogue(t, "C:\\DB\\BRIEFE"));
  EXPECT_EQ(FilesIn(t, "DB"), SetOf("NEU", false));
}

TEST(Rename, LowerCaseNameGivesUpperCaseFiles) {
  TestSystem t("{CTRL-ENTER}neu{ENTER}");
  MakeDatabase(t, "BRIEFE");
  ASSERT_TRUE(Dialogue(t, "C:\\DB\\BRIEFE"));
  EXPECT_EQ(FilesIn(t, "DB"), SetOf("NEU"));
}

TEST(Rename, OntoAnExistingDatabaseChangesNothing) {
  const std::string dumps = test::MakeTempDir("dump") + "/screen.txt";
  TestSystem t("{CTRL-ENTER}ARCHIV{ENTER}", {}, dumps);
  MakeDatabase(t, "BRIEFE");
  MakeDatabase(t, "ARCHIV", false);
  EXPECT_FALSE(Dialogue(t, "C:\\DB\\BRIEFE"));  // waits for the key
  EXPECT_EQ(t.Text(23, 13, 60), "Es ist bereits eine Datenbank unter diesem Namen gespeichert");
  EXPECT_NE(test::ReadFile(dumps).find("=== tone error"), std::string::npos);
  // Ten names of BRIEFE and nine of ARCHIV: the refused rename must leave all 19 in place.
  std::set<std::string> both = SetOf("BRIEFE");
  for (const auto& name : SetOf("ARCHIV", false)) both.insert(name);
  EXPECT_EQ(FilesIn(t, "DB"), both);
}

TEST(Rename, NothingHappensWithoutAConfirmedChange) {
  // Leaving at once, confirming the unchanged name, leaving after typing, and editing keys that
  // enter no character: all four must finish without waiting for a further key.
  for (const char* script : {"{ESC}", "{ENTER}", "{CTRL-ENTER}NEU{ESC}", "{INS}{DEL}{ENTER}"}) {
    TestSystem t(script);
    MakeDatabase(t, "BRIEFE");
    ASSERT_TRUE(Dialogue(t, "C:\\DB\\BRIEFE")) << script;
    EXPECT_EQ(FilesIn(t, "DB"), SetOf("BRIEFE")) << script;
  }
}

TEST(Rename, EmptyOrInvalidNamesAreRefused) {
  for (const char* script : {"{CTRL-ENTER}{ENTER}", "{CTRL-ENTER}..{ENTER}", "{CTRL-ENTER}A\\B{ENTER}",
                             "{CTRL-ENTER}A*{ENTER}", "{CTRL-ENTER} NEU{ENTER}"}) {
    TestSystem t(script);
    MakeDatabase(t, "BRIEFE");
    EXPECT_FALSE(Dialogue(t, "C:\\DB\\BRIEFE")) << script;  // the refusal waits for a key
    EXPECT_EQ(t.Text(23, 13, 51), "Ungültiger Name, die Datenbank wird nicht umbenannt") << script;
    EXPECT_EQ(FilesIn(t, "DB"), SetOf("BRIEFE")) << script;
  }
}

TEST(Rename, DialogueShowsTitleHintAndTheOldName) {
  TestSystem t("");
  MakeDatabase(t, "BRIEFE");
  EXPECT_FALSE(Dialogue(t, "C:\\DB\\BRIEFE"));
  EXPECT_EQ(t.Text(1, 50, 20), "Datenbank umbenennen");
  EXPECT_EQ(t.Text(23, 13, 27), "Bitte neuen Namen eingeben:");
  EXPECT_EQ(t.Text(23, 41, 8), "BRIEFE  ");
  // The field covers columns 41 to 48. BRIEFE fills six cells, so column 48 is a blank, and its
  // colour shows that the field is painted to its full width.
  EXPECT_EQ(t.Scr().AttributeAt(23, 48), kColourScheme.input);
}

// The change lock of a database, as the main menu takes it.
struct Locked {
  Locked(Dos& dos, const std::string& database) : change(dos, database) {
    JournalHolder holder;
    EXPECT_EQ(change.Lock({}, holder), DatabaseChange::LockResult::kTaken);
  }
  DatabaseChange change;
};

TEST(Rename, AStrayFileOfTheNewNameKeepsEveryName) {
  // A stray NEU.$WX (no database: no NEU.$DC) would take the fourth rename.
  TestSystem t("");
  MakeDatabase(t, "BRIEFE");
  t.Touch("DB/NEU.$WX", "fremd");
  Locked locked(*t.dos, "C:\\DB\\BRIEFE");
  EXPECT_EQ(RenameDatabaseFiles(locked.change, "NEU"), RenameOutcome::kNameTaken);
  locked.change.Unlock();
  std::set<std::string> expected = SetOf("BRIEFE");
  expected.insert("NEU.$WX");
  EXPECT_EQ(FilesIn(t, "DB"), expected);
  // The contents are checked too, since the right names alone would not show that the stray file
  // had been overwritten.
  EXPECT_EQ(test::ReadFile(t.root + "/DB/NEU.$WX"), "fremd");
  EXPECT_EQ(test::ReadFile(t.root + "/DB/BRIEFE.$DC"), "BRIEFE$DC");
}

TEST(Rename, StaysInTheDatabasesDirectory) {
  TestSystem t("");
  MakeDatabase(t, "BRIEFE");
  // A working directory other than the database's own, to show that the new names follow the path
  // of the locked database and not this setting.
  t.system->databaseDir = "C:\\ANDERS";
  Locked locked(*t.dos, "C:\\DB\\BRIEFE");
  EXPECT_EQ(RenameDatabaseFiles(locked.change, "NEU"), RenameOutcome::kRenamed);
  locked.change.Unlock();
  EXPECT_EQ(FilesIn(t, "DB"), SetOf("NEU"));
  EXPECT_EQ(RenamedDatabase("C:\\DB\\BRIEFE", "NEU"), "C:\\DB\\NEU");
  // A path with a drive but no backslash keeps that form: only the part behind the colon is
  // replaced.
  EXPECT_EQ(RenamedDatabase("C:BRIEFE", "NEU"), "C:NEU");
}

}  // namespace
}  // namespace bvx

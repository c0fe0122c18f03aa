/*
 * Drives the whole picker with scripted keys over real temporary directories and then reads the
 * screen cells, the returned values and the selection file. A test creates its files in a
 * TestSystem, whose root appears as drive C:, and hands it to RunOn, which draws the main frame
 * and calls RunPicker. The picker either returns or uses up the script, and in that case the
 * screen stays as it was while waiting for the next key, so a script without a closing key is how
 * a test looks at an open list. Files have to exist before RunOn, and a script serves one run. The
 * tests of the entry record and of PickList need no screen and work on plain memory.
 */
#include "screen/picker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "platform/cp437.h"
#include "platform/scripted_console.h"
#include "screen/frame.h"
#include "screen/picker_list.h"
#include "screen/test_system.h"

namespace bvx {
namespace {

using platform::Cp437;
using test::TestSystem;

constexpr uint8_t kBarAttribute = kColourScheme.normal ^ kColourScheme.barMask;

// The window row (0..15) that carries the bar, -1 when none does.
int BarRow(const TestSystem& t) {
  // Both end columns must carry the bar's colour, so a bar drawn over part of the row does not
  // count. The search stops at the first match.
  for (int row = 0; row < 16; ++row)
    if (t.screen.screen->AttributeAt(6 + row, 61) == kBarAttribute &&
        t.screen.screen->AttributeAt(6 + row, 78) == kBarAttribute)
      return row;
  return -1;
}

std::string ListRow(const TestSystem& t, int row) { return t.Text(6 + row, 61, 18); }

std::string Padded(const std::string& utf8, int width = 18) {
  // Pads by characters, not bytes.
  int length = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted. "►ZURÜCK" is 10 bytes but
  // 7 characters and gets 11 blanks. The text must not be longer than `width`, because the
  // difference is converted to an unsigned size.
  for (unsigned char c : utf8) length += (c & 0xC0) != 0x80;
  return utf8 + std::string(static_cast<size_t>(width - length), ' ');
}

// The starting values of `chosen` and `marked` are ones the tests do not expect from the picker,
// so they show whether it wrote to them. `result` means something only when `exhausted` is false.
struct PickerRun {
  int result = 0;
  std::string directory;
  std::string chosen = "unchanged";
  int marked = -1;
  bool exhausted = false;
};

PickerRun RunOn(TestSystem& t, const std::string& directory, const PickerRequest& request) {
  PickerRun run;
  run.directory = directory;
  // The picker's border joins the main frame with corner and crossing characters, so the frame is
  // drawn before it starts.
  DrawMainFrame(t.Scr());
  try {
    // The directory is passed by reference and comes back as the one the user ended in. It is kept
    // in `run`, so it can be read after an exhausted script too.
    run.result = RunPicker(t.Scr(), *t.system, run.directory, request, run.chosen, &run.marked);
  } catch (const platform::ScriptExhausted&) {
    run.exhausted = true;
  }
  return run;
}

PickerRequest DatabaseRequest(int mode = kPickSelect) {
  PickerRequest request;
  request.mask = "*.$DN";
  request.title = "Textdatenbanken";
  request.withoutExtension = true;
  request.mode = mode;
  // The hint is given in code page 437, where 84h is ä, while Text() is compared with UTF-8. The
  // escape ends before the h because that is no hexadecimal digit.
  request.hint = "Textdatenbank ausw\x84hlen";
  return request;
}

PickerRequest FileRequest(int mode) {
  PickerRequest request;
  request.mask = "*.*";
  request.title = "Dateien:       ";
  request.mode = mode;
  request.hint = "Texte";
  return request;
}

// Two files are made per database, but only the .$DN one fits the mask, so a database is listed
// once. Two-digit numbers keep the order by name equal to the order by number.
void MakeDatabases(TestSystem& t, const std::string& dir, int count) {
  for (int i = 1; i <= count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "BRIEF%02d", i);
    t.Touch(dir + "/" + name + ".$DN");
    t.Touch(dir + "/" + name + ".$DC");
  }
}

TEST(PickEntryRecord, FifteenBytes) {
  uint8_t bytes[kPickEntrySize];
  // Filling with AAh first shows whether the encoder clears the bytes behind the name. The record
  // is 1 byte of kind, 1 of mark and 13 for the name; "TEXTE.ALT" takes 9 of these and the other 4
  // must be zero.
  std::fill(std::begin(bytes), std::end(bytes), 0xAA);
  EncodePickEntry(PickEntry{kPickDirectory, 1, "TEXTE.ALT"}, bytes);
  const uint8_t expected[kPickEntrySize] = {1, 1, 'T', 'E', 'X', 'T', 'E', '.', 'A', 'L', 'T', 0, 0, 0, 0};
  EXPECT_TRUE(std::equal(std::begin(bytes), std::end(bytes), std::begin(expected)));
  const PickEntry back = DecodePickEntry(bytes);
  EXPECT_EQ(back.kind, kPickDirectory);
  EXPECT_EQ(back.marked, 1);
  EXPECT_EQ(back.name, "TEXTE.ALT");
  // A damaged record without NUL yields 13 characters, never more.
  std::fill(std::begin(bytes), std::end(bytes), 'X');
  EXPECT_EQ(DecodePickEntry(bytes).name.size(), 13u);
}

TEST(PickListSort, ParentFirstDirectoriesBeforeFilesEachInByteOrder) {
  std::vector<uint8_t> memory(kPickEntrySize * 400);
  // The list keeps its records in this memory, so the vector must outlive it. There is room for
  // 400 records, and 1 + 37 + 300 = 338 are added.
  PickList list(WorkMemory{memory.data(), static_cast<int32_t>(memory.size())});
  // The fixed seed gives the same names on each run. Names may repeat, which does no harm because
  // the check compares names and not the origin of a record.
  std::mt19937 random(7);
  std::vector<std::string> directories, files;
  list.Add(kPickParent, Cp437("ZURÜCK"));
  for (int i = 0; i < 37; ++i) directories.push_back("D" + std::to_string(random() % 1000));
  for (int i = 0; i < 300; ++i) {
    std::string name = std::to_string(random() % 100000) + ".TXT";
    // Cutting to 7 characters keeps the name within the record's 13 bytes. Where i is a multiple
    // of 77, both changes apply and the name is 8Eh followed by one digit.
    if (i % 7 == 0) name = "\x8E" + name.substr(0, 7);  // bytes above 7Fh sort last
    if (i % 11 == 0) name = name.substr(0, 2);          // prefixes sort first
    files.push_back(name);
  }
  for (auto& name : directories) list.Add(kPickDirectory, name);
  for (auto& name : files) list.Add(kPickFile, name);
  list.Sort();
  std::sort(directories.begin(), directories.end(),
            [](const std::string& a, const std::string& b) {
              // The cast makes the comparison unsigned even where char is signed. 8Eh then sorts
              // after '9' (39h); as a negative value it would come before the digits.
              return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                                  [](char x, char y) { return uint8_t(x) < uint8_t(y); });
            });
  std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return uint8_t(x) < uint8_t(y); });
  });
  ASSERT_EQ(list.Count(), 338);
  EXPECT_EQ(list.Kind(0), kPickParent);
  // The parent holds index 0, the 37 directories take 1 to 37, and the files start at 38.
  for (size_t i = 0; i < directories.size(); ++i) EXPECT_EQ(list.Name(static_cast<int>(1 + i)), directories[i]);
  for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(list.Name(static_cast<int>(38 + i)), files[i]);
}

TEST(PickListCapacity, AddStopsWhenWorkMemoryIsFull) {
  // The 14 extra bytes are one short of a fourth record, so Add must compare with whole records
  // and not merely find some memory left.
  std::vector<uint8_t> memory(kPickEntrySize * 3 + 14);
  PickList list(WorkMemory{memory.data(), static_cast<int32_t>(memory.size())});
  EXPECT_TRUE(list.Add(kPickFile, "A"));
  EXPECT_TRUE(list.Add(kPickFile, "B"));
  EXPECT_TRUE(list.Add(kPickFile, "C"));
  EXPECT_FALSE(list.Add(kPickFile, "D"));
  EXPECT_EQ(list.Count(), 3);
}

TEST(Picker, SeventeenDatabasesAndThreeDirectories) {
  TestSystem t("{END}{ENTER}");
  MakeDatabases(t, "DB", 17);
  for (const char* dir : {"DB/ALT", "DB/NEU", "DB/ZZZ"}) t.MakeDir(dir);
  // This name does not fit the mask. Were it listed behind the databases, End would put the bar on
  // it and Enter would not return BRIEF17.
  t.Touch("DB/NOTIZ.TXT");

  // Before any key: the first database carries the bar on row 4.
  TestSystem first("");
  MakeDatabases(first, "DB", 17);
  for (const char* dir : {"DB/ALT", "DB/NEU", "DB/ZZZ"}) first.MakeDir(dir);
  PickerRun waiting = RunOn(first, "C:\\DB", DatabaseRequest());
  ASSERT_TRUE(waiting.exhausted);
  // The parent entry and the three directories fill rows 0 to 3. When choosing a database the bar
  // starts on the first one below them, so Enter alone can pick it.
  EXPECT_EQ(BarRow(first), 4);
  EXPECT_EQ(ListRow(first, 0), Padded("►ZURÜCK"));
  EXPECT_EQ(ListRow(first, 1), Padded("►ALT"));
  EXPECT_EQ(ListRow(first, 4), Padded(" BRIEF01"));
  EXPECT_EQ(ListRow(first, 15), Padded(" BRIEF12"));
  EXPECT_EQ(first.Text(3, 1, 8), "═ C:\\DB ");  // the directory in input, one blank each side
  EXPECT_EQ(first.Scr().AttributeAt(3, 2), kColourScheme.input);
  EXPECT_EQ(first.Text(4, 61, 18), Padded(" Textdatenbanken"));
  EXPECT_EQ(first.Text(3, 60, 1) + first.Text(4, 60, 1) + first.Text(5, 60, 1) + first.Text(22, 60, 1), "╦║╠╩");
  EXPECT_EQ(first.Text(5, 79, 1), "╣");
  // A plain double line at the top says that nothing lies above the window. The arrows at the
  // bottom stand for the 5 of the 21 entries that do not fit into 16 rows.
  EXPECT_EQ(first.Text(5, 61, 1) + first.Text(5, 77, 1), "══");
  EXPECT_EQ(first.Text(22, 61, 1) + first.Text(22, 77, 1), "▼▼");
  EXPECT_EQ(first.Scr().AttributeAt(22, 61), kColourScheme.key);
  EXPECT_EQ(first.Text(22, 63, 13), "F10=Sortieren");
  EXPECT_EQ(first.Scr().AttributeAt(22, 63), kColourScheme.help);
  EXPECT_EQ(first.Text(23, 13, 23), "Textdatenbank auswählen");

  // End: the last sixteen entries, the bar on row 15; Enter chooses it.
  PickerRun run = RunOn(t, "C:\\DB", DatabaseRequest());
  EXPECT_EQ(run.result, kPickChosen);
  EXPECT_EQ(run.chosen, "C:\\DB\\BRIEF17");
  EXPECT_EQ(run.directory, "C:\\DB");
}

TEST(Picker, EndShowsTheLastSixteenWithMarks) {
  TestSystem t("{END}");
  MakeDatabases(t, "DB", 17);
  for (const char* dir : {"DB/ALT", "DB/NEU", "DB/ZZZ"}) t.MakeDir(dir);
  ASSERT_TRUE(RunOn(t, "C:\\DB", DatabaseRequest()).exhausted);
  EXPECT_EQ(BarRow(t), 15);
  EXPECT_EQ(ListRow(t, 0), Padded(" BRIEF02"));  // entries 5..20 of 21
  EXPECT_EQ(ListRow(t, 15), Padded(" BRIEF17"));
  // At the end of the list the marks have changed sides: arrows above, a plain line below.
  EXPECT_EQ(t.Text(5, 61, 1) + t.Text(5, 77, 1), "▲▲");
  EXPECT_EQ(t.Text(22, 61, 1) + t.Text(22, 77, 1), "══");
}

TEST(Picker, DownOnTheLastRowScrollsByOne) {
  std::string script;
  // Fifteen Downs take the bar from row 0 to row 15, and the sixteenth has to scroll. Of the 21
  // entries the window then shows 1 to 16, F10 to F25, which leaves entries both above and below.
  for (int i = 0; i < 16; ++i) script += "{DOWN}";
  TestSystem t(script);
  for (int i = 0; i < 20; ++i) t.Touch("T/F" + std::to_string(10 + i) + ".TXT");
  ASSERT_TRUE(RunOn(t, "C:\\T", FileRequest(kPickTargetDirectory)).exhausted);
  EXPECT_EQ(BarRow(t), 15);
  EXPECT_EQ(ListRow(t, 0), Padded(" F10.TXT"));
  EXPECT_EQ(ListRow(t, 15), Padded(" F25.TXT"));
  EXPECT_EQ(t.Text(5, 61, 1), "▲");
  EXPECT_EQ(t.Text(22, 77, 1), "▼");
}

TEST(Picker, KeysMoveTheBar) {
  struct Case {
    const char* script;
    int bar;
    const char* topRow;  // the entry on window row 0
  };
  // The list has 41 entries: ZURÜCK at 0, then F10 to F49, so entry n is F(n + 9). Pages start at
  // 0, 16 and 32 (F25, F41); a further one would start at 48 and is not taken. End shows entries
  // 25 to 40, which puts F34 on top.
  const Case cases[] = {
      {"{PGDN}", 0, " F25.TXT"},
      {"{PGDN}{PGDN}", 0, " F41.TXT"},
      {"{PGDN}{PGDN}{PGDN}", 0, " F41.TXT"},  // nothing beyond the last page
      {"{PGDN}{PGUP}", 0, "►ZURÜCK"},
      {"{PGDN}{DOWN}{DOWN}{HOME}", 0, " F25.TXT"},      // one Home: top of the window only
      {"{PGDN}{DOWN}{HOME}{HOME}", 0, "►ZURÜCK"},       // Home, Home: the very first entry
      {"{PGDN}{HOME}{DOWN}{HOME}", 0, " F25.TXT"},      // a key between breaks the pair
      {"{PGDN}{UP}", 0, " F24.TXT"},                    // Up on row 0 scrolls down
      {"{UP}", 0, "►ZURÜCK"},
      {"{DOWN}{DOWN}{DOWN}", 3, "►ZURÜCK"},
      {"{PGDN}{PGDN}{END}{DOWN}", 15, " F34.TXT"},      // Down on the last entry stays
  };
  for (const Case& c : cases) {
    TestSystem t(c.script);
    for (int i = 0; i < 40; ++i) t.Touch("T/F" + std::to_string(10 + i) + ".TXT");
    ASSERT_TRUE(RunOn(t, "C:\\T", FileRequest(kPickTargetDirectory)).exhausted) << c.script;
    EXPECT_EQ(BarRow(t), c.bar) << c.script;
    EXPECT_EQ(ListRow(t, 0), Padded(c.topRow)) << c.script;
  }
}

TEST(Picker, EndOnAShortListGoesToTheLastEntry) {
  TestSystem t("{END}");
  t.Touch("T/A.TXT");
  t.Touch("T/B.TXT");
  ASSERT_TRUE(RunOn(t, "C:\\T", FileRequest(kPickTargetDirectory)).exhausted);
  EXPECT_EQ(BarRow(t), 2);
}

TEST(Picker, ParentEntriesLeadUpToTheDriveLevel) {
  // The first Enter leaves TEXTE for the root of C:. Home makes sure the bar is on the root's
  // parent entry, the second Enter opens the drive list, and Escape ends there. An empty directory
  // stands for the drive level.
  TestSystem t("{ENTER}{HOME}{ENTER}{ESC}", {{'E', ""}});
  t.MakeDir("TEXTE");
  t.Touch("TEXTE/A.TXT");
  const PickerRun run = RunOn(t, "C:\\TEXTE", DatabaseRequest());
  EXPECT_EQ(run.result, kPickCancelled);
  EXPECT_EQ(run.directory, "");
  EXPECT_EQ(run.chosen, "unchanged");

  // The same way without Escape, so the drive list is still on the screen for the checks.
  TestSystem drives("{ENTER}{HOME}{ENTER}", {{'E', ""}});
  drives.MakeDir("TEXTE");
  ASSERT_TRUE(RunOn(drives, "C:\\TEXTE", DatabaseRequest()).exhausted);
  EXPECT_EQ(ListRow(drives, 0), Padded("►C:"));
  EXPECT_EQ(ListRow(drives, 1), Padded("►E:"));
  EXPECT_EQ(ListRow(drives, 2), Padded(""));
  EXPECT_EQ(drives.Text(22, 63, 13), "═════════════");  // no sorting offered here
  EXPECT_EQ(drives.Text(3, 1, 10), "══════════");     // no directory shown

  TestSystem root("{ENTER}");
  root.MakeDir("TEXTE");
  ASSERT_TRUE(RunOn(root, "C:\\TEXTE", DatabaseRequest()).exhausted);
  // The root is shown as "C:" without a backslash, and it too has a parent entry on row 0, because
  // the drive list lies above it.
  EXPECT_EQ(root.Text(3, 1, 5), "═ C: ");
  EXPECT_EQ(ListRow(root, 1), Padded("►TEXTE"));
}

TEST(Picker, DriveNotReadyShowsTheMessageWithTheTone) {
  const std::string dumps = test::MakeTempDir("dump") + "/screen.txt";
  // A drive whose host directory does not exist counts as not ready. The script ends while the
  // message waits for a key, so the message can still be read on the hint line.
  TestSystem t("{DOWN}{ENTER}", {{'D', "/nonexistent/bvx-drive"}}, dumps);
  ASSERT_TRUE(RunOn(t, "", DatabaseRequest()).exhausted);
  EXPECT_EQ(t.Text(23, 13, 40), "Laufwerk 'D:' nicht bereit / Lesefehler ");
  EXPECT_EQ(t.Scr().AttributeAt(23, 13), kColourScheme.alert);
  // The tone leaves no trace in the cells, so it is looked up in the dump file.
  EXPECT_NE(test::ReadFile(dumps).find("=== tone error"), std::string::npos);

  // After the key the drive list comes back, with the caller's hint.
  TestSystem again("{DOWN}{ENTER}x", {{'D', "/nonexistent/bvx-drive"}});
  ASSERT_TRUE(RunOn(again, "", DatabaseRequest()).exhausted);
  EXPECT_EQ(ListRow(again, 0), Padded("►C:"));
  EXPECT_EQ(ListRow(again, 1), Padded("►D:"));
  // The blank at the end matters: the drive message is longer than the hint, and its remainder has
  // to be gone from the line.
  EXPECT_EQ(again.Text(23, 13, 24), "Textdatenbank auswählen ");

  // Starting in the drive that is not ready ends at the drive level too.
  TestSystem start("x{ESC}", {{'D', "/nonexistent/bvx-drive"}});
  const PickerRun run = RunOn(start, "D:\\TEXTE", DatabaseRequest());
  EXPECT_EQ(run.result, kPickCancelled);
  EXPECT_EQ(run.directory, "");
}

TEST(Picker, EmptyDriveLevelIgnoresEnterAndEscapeCancels) {
  TestSystem t("{ENTER}{DOWN}{END}{ENTER}{ESC}");
  // The drives are removed before the run. None of the movement keys and neither Enter may do
  // anything with no entry under the bar; Escape still has to be reached.
  t.system->driveList.clear();
  const PickerRun run = RunOn(t, "", DatabaseRequest());
  EXPECT_FALSE(run.exhausted);
  EXPECT_EQ(run.result, kPickCancelled);
  EXPECT_EQ(ListRow(t, 0), Padded(""));
}

TEST(Picker, EscapeWaitingBehindTheDriveMessageEndsThePicker) {
  // The x answers the message. The Escape behind it ends the picker, whereas a y in the same place
  // leaves it in the drive list until the script runs out.
  TestSystem escape("{DOWN}{ENTER}x{ASYNC}{ESC}", {{'D', "/nonexistent/bvx-drive"}});
  PickerRun run = RunOn(escape, "", DatabaseRequest());
  EXPECT_FALSE(run.exhausted);
  EXPECT_EQ(run.result, kPickCancelled);

  TestSystem other("{DOWN}{ENTER}x{ASYNC}y", {{'D', "/nonexistent/bvx-drive"}});
  run = RunOn(other, "", DatabaseRequest());
  EXPECT_TRUE(run.exhausted);  // back in the drive list, waiting
  EXPECT_EQ(ListRow(other, 1), Padded("►D:"));
}

TEST(Picker, FileListsHideTheProgramsOwnFiles) {
  TestSystem t("{PGDN}");
  for (const char* name : {"BELVOX.EXE", "STANDARD.PRT", "DRUCK.PRD", "X.COM", "X.OBJ", "A.$DC", "A.$TX", "A.$MX",
                           "A.$WX", "A.$WB", "A.$WT", "A.$DB", "A.$DN", "A.$DS", "$$ZWLIST", ".VERSTECK"})
    t.Touch(std::string("T/") + name);
  // These names must stay visible. A.$VS shows that a $ at the start of the extension is not
  // enough to hide a file, and LIESMICH that *.* also takes names without an extension.
  for (const char* name : {"A.$VS", "B.DNS", "C.TXT", "LIESMICH"}) t.Touch(std::string("T/") + name);
  t.MakeDir("T/SUB.EXE");  // directories keep any extension
  ASSERT_TRUE(RunOn(t, "C:\\T", FileRequest(kPickMarkFiles)).exhausted);
  std::vector<std::string> shown;
  for (int row = 0; row < 16; ++row) shown.push_back(ListRow(t, row));
  const std::vector<std::string> expected = {
      Padded("►ZURÜCK"), Padded("►SUB.EXE"), Padded(" A.$VS"), Padded(" B.DNS"), Padded(" C.TXT"), Padded(" LIESMICH"),
  };
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(shown[i], expected[i]) << i;
  // A blank row right after the last expected entry shows that none of the hidden names was listed
  // further down.
  EXPECT_EQ(shown[expected.size()], Padded(""));
  EXPECT_EQ(t.Text(4, 61, 18), Padded(" Such:*.*"));
}

TEST(Picker, DatabaseListCutsTheExtension) {
  TestSystem t("{ENTER}");
  t.Touch("DB/ARCHIV.$DN");
  t.Touch("DB/ARCHIV.$DC");
  const PickerRun run = RunOn(t, "C:\\DB", DatabaseRequest());
  EXPECT_EQ(run.result, kPickChosen);
  EXPECT_EQ(run.chosen, "C:\\DB\\ARCHIV");
}

TEST(Picker, MarksAcrossTwoDirectoriesGoToTheSelectionFile) {
  // List: ZURÜCK, SUB, A.TXT, B.TXT; then in SUB: ZURÜCK, C.TXT.
  TestSystem t("{DOWN}{DOWN}{ENTER}{DOWN}{ENTER}{HOME}{DOWN}{ENTER}{DOWN}{ENTER}{ESC}");
  t.Touch("TEXTE/A.TXT", "a");
  t.Touch("TEXTE/B.TXT", "b");
  t.Touch("TEXTE/SUB/C.TXT", "c");
  const PickerRun run = RunOn(t, "C:\\TEXTE", FileRequest(kPickMarkFiles));
  EXPECT_EQ(run.result, kPickCancelled);
  // The count runs on across directories: two marks from TEXTE and one from SUB.
  EXPECT_EQ(run.marked, 3);
  EXPECT_EQ(run.directory, "C:\\TEXTE\\SUB");
  // A length byte precedes each path and a zero byte ends the file: 0Eh is the 14 characters of
  // C:\TEXTE\A.TXT, 12h the 18 of C:\TEXTE\SUB\C.TXT. Length and path are separate literals
  // because C is a hexadecimal digit and would be read as part of the escape. The final zero is
  // built as a string of one character, since appending a literal stops at its NUL.
  const std::string expected = std::string("\x0E") + "C:\\TEXTE\\A.TXT" + "\x0E" + "C:\\TEXTE\\B.TXT" + "\x12" +
                               "C:\\TEXTE\\SUB\\C.TXT" + std::string(1, '\0');
  EXPECT_EQ(test::ReadFile(t.root + "/$$ZWLIST"), expected);
}

TEST(Picker, EnterTogglesOneMarkAndInsertTogglesAll) {
  TestSystem t("{DOWN}{ENTER}{DOWN}{ENTER}{ENTER}{INS}");
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) t.Touch(std::string("T/") + name);
  ASSERT_TRUE(RunOn(t, "C:\\T", FileRequest(kPickMarkFiles)).exhausted);
  // A was marked, B marked and unmarked again; Insert turns A off, B and C on.
  EXPECT_EQ(ListRow(t, 1), Padded(" A.TXT"));
  // The mark takes the last of the 18 columns, so the name is padded to 17. Insert changes the
  // marks but leaves the bar where it was, on row 2.
  EXPECT_EQ(ListRow(t, 2), Padded(" B.TXT", 17) + "◄");
  EXPECT_EQ(ListRow(t, 3), Padded(" C.TXT", 17) + "◄");
  EXPECT_EQ(BarRow(t), 2);

  TestSystem end("{DOWN}{ENTER}{INS}{ESC}");
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) end.Touch(std::string("T/") + name);
  const PickerRun run = RunOn(end, "C:\\T", FileRequest(kPickMarkFiles));
  // A was marked before Insert and is switched off, which leaves B and C. Their paths are 10
  // characters long, hence the length byte 0Ah.
  EXPECT_EQ(run.marked, 2);
  EXPECT_EQ(test::ReadFile(end.root + "/$$ZWLIST"),
            std::string("\x0A") + "C:\\T\\B.TXT" + "\x0A" + "C:\\T\\C.TXT" + std::string(1, '\0'));
}

TEST(Picker, MarksAreWrittenWhenTheParentEntryLeavesTheList) {
  // In SUB: ZURÜCK, C.TXT, D.TXT; mark D, go up, then in T mark A and end.
  TestSystem t("{DOWN}{DOWN}{ENTER}{HOME}{ENTER}{DOWN}{DOWN}{ENTER}{ESC}");
  t.Touch("T/A.TXT");
  t.Touch("T/SUB/C.TXT");
  t.Touch("T/SUB/D.TXT");
  const PickerRun run = RunOn(t, "C:\\T\\SUB", FileRequest(kPickMarkFiles));
  EXPECT_EQ(run.result, kPickCancelled);
  EXPECT_EQ(run.marked, 2);
  EXPECT_EQ(run.directory, "C:\\T");
  // The paths stand in the order in which the lists were left: SUB's mark was saved on going up,
  // and the one made in T at Escape.
  EXPECT_EQ(test::ReadFile(t.root + "/$$ZWLIST"), std::string("\x0E") + "C:\\T\\SUB\\D.TXT" + "\x0A" +
                                                     "C:\\T\\A.TXT" + std::string(1, '\0'));
}

TEST(Picker, SelectionFileOfAnEarlierRunIsTruncated) {
  TestSystem t("{ESC}");
  t.Touch("$$ZWLIST", std::string("\x05C:\\XY") + std::string(1, '\0'));
  t.Touch("T/A.TXT");
  EXPECT_EQ(RunOn(t, "C:\\T", FileRequest(kPickMarkFiles)).marked, 0);
  // Only the closing zero byte is left, so the old contents are replaced and not appended to, even
  // when nothing gets marked.
  EXPECT_EQ(test::ReadFile(t.root + "/$$ZWLIST"), std::string(1, '\0'));
}

TEST(Picker, NothingMarkedLeavesAnEmptySelectionFile) {
  TestSystem t("{ESC}");
  t.Touch("T/A.TXT");
  const PickerRun run = RunOn(t, "C:\\T", FileRequest(kPickMarkFiles));
  // The picker reports 0 here rather than leaving the -1 that PickerRun starts with.
  EXPECT_EQ(run.marked, 0);
  EXPECT_EQ(test::ReadFile(t.root + "/$$ZWLIST"), std::string(1, '\0'));
}

TEST(Picker, F10SortsOnceAndThenDoesNothing) {
  // Two Downs reach row 2, F10 sorts and moves the bar to row 0, and Down goes to row 1. A second
  // sort would reset the bar to 0, so row 1 shows that the key was ignored.
  TestSystem t("{DOWN}{DOWN}{F10}{DOWN}{F10}");
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) t.Touch(std::string("T/") + name);
  ASSERT_TRUE(RunOn(t, "C:\\T", FileRequest(kPickTargetDirectory)).exhausted);
  EXPECT_EQ(BarRow(t), 1);  // the first F10 put the bar on top, the second left it
  // The offer to sort disappears once the list is sorted. The text is read from one column before
  // the label to one behind it, so a remainder at either end would show.
  EXPECT_EQ(t.Text(22, 62, 15), "═══════════════");
}

TEST(Picker, NewMaskIsAskedForAndUpperCased) {
  // The input field opens with the current mask in it, so Ctrl-Enter clears it before the new one
  // is typed.
  TestSystem t("{F1}{CTRL-ENTER}*.txt{ENTER}");
  for (const char* name : {"A.TXT", "B.DOC", "C.TXT"}) t.Touch(std::string("T/") + name);
  ASSERT_TRUE(RunOn(t, "C:\\T", FileRequest(kPickMarkFiles)).exhausted);
  EXPECT_EQ(t.Text(4, 62, 10), "Such:*.TXT");
  EXPECT_EQ(ListRow(t, 1), Padded(" A.TXT"));
  EXPECT_EQ(ListRow(t, 2), Padded(" C.TXT"));
  EXPECT_EQ(ListRow(t, 3), Padded(""));

  // A path in the mask is refused; the old mask stays.
  TestSystem path("{F1}{CTRL-ENTER}..\\*.*{ENTER}");
  path.Touch("T/A.TXT");
  // This file lies one level above T, where the typed path would lead. The list must still show
  // A.TXT from T itself.
  path.Touch("OBEN.TXT");
  ASSERT_TRUE(RunOn(path, "C:\\T", FileRequest(kPickMarkFiles)).exhausted);
  EXPECT_EQ(path.Text(4, 62, 9), "Such:*.* ");
  EXPECT_EQ(ListRow(path, 1), Padded(" A.TXT"));

  TestSystem asking("{F1}");
  asking.Touch("T/A.TXT");
  ASSERT_TRUE(RunOn(asking, "C:\\T", FileRequest(kPickMarkFiles)).exhausted);
  EXPECT_EQ(asking.Text(23, 13, 24), "Neue Suchmaske eingeben:");
  EXPECT_EQ(asking.Text(23, 38, 13), "*.*          ");
}

TEST(Picker, TargetDirectoryIsConfirmedWithInsert) {
  // Enter only opens the directory; Insert accepts the one that is open. The answer comes back in
  // `directory`, and `chosen` is not touched.
  TestSystem t("{DOWN}{ENTER}{INS}");
  t.MakeDir("ZIEL/AUS");
  const PickerRun run = RunOn(t, "C:\\ZIEL", FileRequest(kPickTargetDirectory));
  EXPECT_EQ(run.result, kPickChosen);
  EXPECT_EQ(run.directory, "C:\\ZIEL\\AUS");
  EXPECT_EQ(run.chosen, "unchanged");
}

TEST(Picker, InsertNamesANewDatabase) {
  struct Case {
    const char* script;
    int result;
    const char* chosen;
  };
  // The typed name is put into capitals and returned with its directory but without an extension.
  // In the second case ARCHIV is already listed, so the question returns with the text still in
  // the field, and End and 2 extend it to ARCHIV2. In the last one the field is cleared before AB
  // is typed.
  const Case cases[] = {
      {"{INS}briefe{ENTER}", kPickNewDatabase, "C:\\DB\\BRIEFE"},
      {"{INS}archiv{ENTER}{END}2{ENTER}", kPickNewDatabase, "C:\\DB\\ARCHIV2"},  // listed: asked again
      {"{INS}{ESC}{ESC}", kPickCancelled, "unchanged"},
      {"{INS}{ENTER}{ESC}", kPickCancelled, "unchanged"},  // Enter on an empty field cancels too
      {"{INS}a.b{ENTER}{CTRL-ENTER}ab{ENTER}", kPickNewDatabase, "C:\\DB\\AB"},  // no point in a base name
  };
  for (const Case& c : cases) {
    TestSystem t(c.script);
    t.Touch("DB/ARCHIV.$DN");
    const PickerRun run = RunOn(t, "C:\\DB", DatabaseRequest(kPickSelectOrCreate));
    EXPECT_FALSE(run.exhausted) << c.script;
    EXPECT_EQ(run.result, c.result) << c.script;
    EXPECT_EQ(run.chosen, c.chosen) << c.script;
  }

  TestSystem asking("{INS}");
  ASSERT_TRUE(RunOn(asking, "C:", DatabaseRequest(kPickSelectOrCreate)).exhausted);
  EXPECT_EQ(asking.Text(23, 13, 45), "Bitte den neuen Textdatenbank-Namen eingeben:");

  // Back in the list after Escape: the caller's hint is shown again.
  TestSystem back("{INS}{ESC}");
  ASSERT_TRUE(RunOn(back, "C:", DatabaseRequest(kPickSelectOrCreate)).exhausted);
  // The hint is shorter than the question for the name, so the blank behind it shows that the line
  // was cleared.
  EXPECT_EQ(back.Text(23, 13, 24), "Textdatenbank auswählen ");
}

TEST(Picker, InsertDoesNothingInSelectMode) {
  // If Insert opened the name field here, Enter would go to that empty field and no database would
  // be chosen.
  TestSystem t("{INS}{ENTER}");
  t.Touch("DB/ARCHIV.$DN");
  const PickerRun run = RunOn(t, "C:\\DB", DatabaseRequest(kPickSelect));
  EXPECT_EQ(run.result, kPickChosen);
  EXPECT_EQ(run.chosen, "C:\\DB\\ARCHIV");
}

TEST(Picker, LeavingRestoresTheScreen) {
  TestSystem t("{DOWN}{ENTER}{ESC}");
  t.MakeDir("A/B");
  DrawMainFrame(t.Scr());
  ShowHint(t.Scr(), "vorher", kColourScheme.alert);
  // This is a copy of the cells and has to be one, since the picker draws into the same buffer.
  // RunPicker is called directly because RunOn would draw the frame again.
  const auto before = t.Scr().Buffer().cells;
  std::string dir = "C:\\A", chosen;
  PickerRequest request = FileRequest(kPickTargetDirectory);
  EXPECT_EQ(RunPicker(t.Scr(), *t.system, dir, request, chosen), kPickCancelled);
  // Everything but the hint line, which shows the caller's hint.
  auto after = t.Scr().Buffer().cells;
  // Row 23 is copied over from the earlier state, so the comparison covers the other rows in full,
  // characters and colours alike.
  for (int column = 0; column < 80; ++column) after[23 * 80 + column] = before[23 * 80 + column];
  EXPECT_EQ(after, before);
  EXPECT_EQ(dir, "C:\\A\\B");
}

TEST(Picker, PathsBeyondNinetyNineCharactersAreRefused) {
  // C:\ + 8 levels of 11 characters = 2 + 8 * 12 = 98 characters; one more level would be 111.
  std::string host = "", dos = "C:";
  for (int i = 0; i < 8; ++i) {
    host += "/LANGERNAME" + std::to_string(i % 10);
    dos += "\\LANGERNAME" + std::to_string(i % 10);
  }
  ASSERT_EQ(dos.size(), 98u);
  TestSystem t("{DOWN}{ENTER}");
  // The host path has to be relative to the test's root, so its leading slash is dropped.
  // NOCHEINER and its backslash would bring the path from 98 to 108 characters, beyond the limit
  // of 99.
  t.MakeDir(host.substr(1) + "/NOCHEINER");
  ASSERT_TRUE(RunOn(t, dos, FileRequest(kPickTargetDirectory)).exhausted);
  // The script ends with the message on the screen, so the refusal itself is what gets checked.
  EXPECT_EQ(t.Text(23, 13, 35), "Pfad zu lang (höchstens 99 Zeichen)");
}

}  // namespace
}  // namespace bvx

/*
 * Tests the faults, limits and crashes of the file system wrapper through the DOS services, with a
 * temporary directory as drive C:. Calls go from the DOS layer to the wrapper and on to the host
 * files, and the tests then compare three things: the result the caller sees, the wrapper's counts
 * and the bytes left in the directory. Faults are armed just before the calls they should strike,
 * because their positions count from that moment. Crash and power cut tests run in a forked child,
 * so the parent survives to inspect the files.
 */
#include "support/fault_file_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "platform/host_files.h"
#include "support/run_program.h"

namespace bvx::test {
namespace {

class FaultFileSystemTest : public ::testing::Test {
 protected:
  FaultFileSystemTest() : root_(MakeTempDir("faultfs")), host_({{'C', root_}}, root_), faults_(host_), dos_(faults_) {}

  // A fixed run through the DOS services; one line per call: its kind, then
  // "ok" or the DOS code it left.
  std::vector<std::string> Script() {
    // A second file beside A.DAT gives the find next call something to return. The stream is a
    // temporary, so it is closed before the first DOS call.
    std::ofstream(root_ + "/Z.DAT") << "z";
    std::vector<std::string> out;
    auto note = [&](const char* kind, int32_t result) {
      out.push_back(std::string(kind) + (result < 0 ? " " + std::to_string(dos_.LastError()) : " ok"));
    };
    int h = dos_.Create("C:\\A.DAT");
    note("create", h);
    note("write", dos_.Write(h, "abcdef", 6));
    note("seek", dos_.Seek(h, 2, kSeekStart));
    // A write of zero bytes cuts the file at the current position, here 2, and counts as a
    // truncate rather than a write.
    note("truncate", dos_.Write(h, nullptr, 0));
    note("sync", dos_.Sync(h));
    note("set file time", dos_.SetFileTime(h, 0x6DA8, 0x5861));
    note("get file time", dos_.GetFileTime(h));
    note("close", dos_.Close(h));
    h = dos_.Open("C:\\A.DAT", kOpenRead);
    note("open", h);
    char buffer[8];
    note("read", dos_.Read(h, buffer, sizeof buffer));
    note("close", dos_.Close(h));
    FindBlock block;
    note("find first", dos_.FindFirst("C:\\*.*", 0xFF, block));
    note("find next", dos_.FindNext(block));
    note("rename", dos_.Rename("C:\\A.DAT", "C:\\B.DAT"));
    note("replace", dos_.Replace("C:\\B.DAT", "C:\\C.DAT"));
    note("delete", dos_.Delete("C:\\C.DAT"));
    return out;
  }

  // Reads by the host path, so looking at a result is neither counted nor struck by an armed
  // fault.
  std::string Bytes(const std::string& name) { return ReadFile(root_ + "/" + name); }

  // The order of these members matters: each of the three objects below is built from the one
  // declared before it, and members are initialised in the order of declaration.
  std::string root_;
  platform::HostFiles host_;
  FaultFileSystem faults_;
  Dos dos_;
};

// The script makes 16 calls, and each must come to exactly one counted operation. The next test
// relies on this when it turns an operation number into a line index.
TEST_F(FaultFileSystemTest, CountsEveryOperationByKind) {
  const std::vector<std::string> clean = Script();
  for (const std::string& line : clean) EXPECT_EQ(line.substr(line.size() - 2), "ok") << line;
  EXPECT_EQ(faults_.Count(), clean.size());
  EXPECT_EQ(faults_.Count(FileOp::kClose), 2u);
  EXPECT_EQ(faults_.Count(FileOp::kTruncate), 1u);  // the zero-byte write of DOS
  EXPECT_EQ(faults_.Count(FileOp::kFindNext), 1u);
  faults_.ResetCounts();
  EXPECT_EQ(faults_.Count(), 0u);
}

// Each kind fails at its n-th call with the code asked for, once, and the
// calls around it go on working; kAny counts every kind together.
TEST_F(FaultFileSystemTest, FailsTheNthOperationOfAKindOnce) {
  struct Case {
    FileOp op;
    uint64_t n;
    int code;
    size_t failedLine;  // index in the script's lines
  };
  // Close uses n = 2 to strike the second close, at index 10, and not the first, at index 7. The
  // seventh operation of any kind is the line at index 6.
  const Case cases[] = {
      {FileOp::kCreate, 1, kDosAccessDenied, 0},  {FileOp::kWrite, 1, kDosNotReady, 1},
      {FileOp::kSeek, 1, kDosInvalidFunction, 2}, {FileOp::kTruncate, 1, kDosAccessDenied, 3},
      {FileOp::kSync, 1, kDosNotReady, 4},        {FileOp::kClose, 2, kDosNotReady, 10},
      {FileOp::kOpen, 1, kDosFileNotFound, 8},    {FileOp::kRead, 1, kDosNotReady, 9},
      {FileOp::kFindFirst, 1, kDosNotReady, 11},  {FileOp::kRename, 1, kDosAccessDenied, 13},
      {FileOp::kReplace, 1, kDosAccessDenied, 14}, {FileOp::kDelete, 1, kDosAccessDenied, 15},
      {FileOp::kAny, 7, kDosNotReady, 6},
  };
  const std::vector<std::string> clean = Script();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(FileOpName(c.op)) + " #" + std::to_string(c.n));
    // Leftover files would change the next run: after a refused replace, B.DAT is still there when
    // the next script renames A.DAT to that name.
    for (const auto& entry : std::filesystem::directory_iterator(root_)) std::filesystem::remove(entry);
    // Needs no ResetCounts, since n counts from the arming; arming also clears the struck mark
    // left by the case before.
    faults_.FailAt(c.op, c.n, c.code);
    EXPECT_FALSE(faults_.Struck());
    const std::vector<std::string> got = Script();
    EXPECT_TRUE(faults_.Struck());
    ASSERT_EQ(got.size(), clean.size());
    // Only the lines before the fault must match. Later ones may fail as a consequence, as every
    // call on the handle does after a refused create.
    for (size_t i = 0; i < c.failedLine; ++i) EXPECT_EQ(got[i], clean[i]);
    // Drops the "ok" and puts the code in its place, so "sync ok" becomes "sync " and the number.
    EXPECT_EQ(got[c.failedLine], clean[c.failedLine].substr(0, clean[c.failedLine].size() - 2) +
                                     std::to_string(c.code));
    for (const auto& entry : std::filesystem::directory_iterator(root_)) std::filesystem::remove(entry);
    EXPECT_EQ(Script(), clean);  // once only
  }
}

TEST_F(FaultFileSystemTest, TheExactCallsAreCountedAndFailedAsTheOthers) {
  struct Case {
    const char* name;
    FileOp op;
    // Returns 0 on success and a negative value on failure; create and open close their handle
    // again, so that no case leaves one open.
    std::function<int()> call;  // the DOS result
  };
  const Case cases[] = {
      {"create", FileOp::kCreate, [&] { const int h = dos_.CreateExact("C:\\A.$JR"); return h < 0 ? h : dos_.Close(h); }},
      {"open", FileOp::kOpen, [&] { const int h = dos_.OpenExact("C:\\Z.DAT", kOpenRead); return h < 0 ? h : dos_.Close(h); }},
      {"exists", FileOp::kOpen, [&] { return dos_.ExistsExact("C:\\Z.DAT") ? 0 : -1; }},
      {"delete", FileOp::kDelete, [&] { return dos_.DeleteExact("C:\\Z.DAT"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(root_ + "/Z.DAT") << "z";
    // The second call of the create case succeeds and leaves this file, which would break the
    // check for its absence in the cases after it.
    std::filesystem::remove(root_ + "/A.$JR");
    faults_.ResetCounts();
    faults_.FailAt(c.op, 1, kDosNotReady);
    EXPECT_EQ(c.call(), -1);
    EXPECT_EQ(dos_.LastError(), kDosNotReady);
    EXPECT_TRUE(faults_.Struck());
    EXPECT_EQ(faults_.Count(c.op), 1u);
    EXPECT_EQ(Bytes("Z.DAT"), "z");
    EXPECT_FALSE(std::filesystem::exists(root_ + "/A.$JR"));
    EXPECT_EQ(c.call(), 0);  // once only
  }
}

// The file holds "abc" before the first fault, so a refused write, delete or create that still
// reached the host would show in its bytes.
TEST_F(FaultFileSystemTest, AFailedCallChangesNothing) {
  const int h = dos_.Create("C:\\A.DAT");
  ASSERT_EQ(dos_.Write(h, "abc", 3), 3);
  faults_.FailAt(FileOp::kWrite, 1, kDosNotReady);
  EXPECT_EQ(dos_.Write(h, "def", 3), -1);
  faults_.FailAt(FileOp::kClose, 1, kDosNotReady);
  EXPECT_EQ(dos_.Close(h), -1);
  EXPECT_EQ(dos_.Close(h), -1);  // the handle is gone all the same
  EXPECT_EQ(dos_.LastError(), kDosInvalidHandle);
  EXPECT_EQ(Bytes("A.DAT"), "abc");
  faults_.FailAt(FileOp::kDelete, 1, kDosAccessDenied);
  EXPECT_EQ(dos_.Delete("C:\\A.DAT"), -1);
  EXPECT_EQ(Bytes("A.DAT"), "abc");
  faults_.FailAt(FileOp::kCreate, 1, kDosAccessDenied);
  EXPECT_EQ(dos_.Create("C:\\A.DAT"), -1);  // not truncated either
  EXPECT_EQ(Bytes("A.DAT"), "abc");
}

TEST_F(FaultFileSystemTest, WritesComeBackShortAsOnAFullDisk) {
  const int h = dos_.Create("C:\\A.DAT");
  // The first write stores "abc", the second only "d" of "def", and the third goes on at position
  // 4, which gives "abcdghi".
  faults_.ShortWriteAt(2, 1);
  EXPECT_EQ(dos_.Write(h, "abc", 3), 3);
  EXPECT_EQ(dos_.Write(h, "def", 3), 1);  // short, not an error
  EXPECT_EQ(dos_.LastError(), 0);
  EXPECT_EQ(dos_.Write(h, "ghi", 3), 3);
  EXPECT_TRUE(faults_.Struck());

  dos_.Close(h);
  EXPECT_EQ(Bytes("A.DAT"), "abcdghi");

  // After 7 bytes only 3 of the next 6 fit below 10, and then none. A full file gives a count of 0
  // and not an error.
  faults_.LimitFileSize(10);
  const int g = dos_.Create("C:\\B.DAT");
  EXPECT_EQ(dos_.Write(g, "0123456", 7), 7);
  EXPECT_EQ(dos_.Write(g, "789abc", 6), 3);
  EXPECT_EQ(dos_.Write(g, "x", 1), 0);
  EXPECT_EQ(dos_.Seek(g, 2, kSeekStart), 2);
  EXPECT_EQ(dos_.Write(g, "AB", 2), 2);  // below the limit: overwritten in place
  dos_.Close(g);
  EXPECT_EQ(Bytes("B.DAT"), "01AB456789");
}

TEST_F(FaultFileSystemTest, ADirectoryHoldsNoMoreThanItsSpace) {
  const std::string sub = root_ + "/KLEIN";
  std::filesystem::create_directory(sub);
  // A.DAT takes 6 of the 10 bytes, so 4 of the 6 for B.DAT fit. Deleting A.DAT frees its 6, and
  // B.DAT can grow from 4 to 8.
  faults_.LimitDiskSpace(sub, 10);
  const int a = dos_.Create("C:\\KLEIN\\A.DAT");
  const int b = dos_.Create("C:\\KLEIN\\B.DAT");
  const int c = dos_.Create("C:\\C.DAT");  // another directory: not counted
  EXPECT_EQ(dos_.Write(a, "123456", 6), 6);
  EXPECT_EQ(dos_.Write(b, "abcdef", 6), 4);
  EXPECT_EQ(dos_.Write(c, "0123456789abcdef", 16), 16);
  EXPECT_EQ(dos_.Seek(a, 0, kSeekStart), 0);
  EXPECT_EQ(dos_.Write(a, "XYZ", 3), 3);  // within the file: no new space
  dos_.Close(a);
  EXPECT_EQ(dos_.Delete("C:\\KLEIN\\A.DAT"), 0);
  EXPECT_EQ(dos_.Write(b, "efgh", 4), 4);  // the freed space is there again
  dos_.Close(b);
  dos_.Close(c);
  EXPECT_EQ(Bytes("KLEIN/B.DAT"), "abcdefgh");
}

// A crash at the n-th call ends the process on the spot: what was written
// stays, what the process would have tidied up stays too.
TEST_F(FaultFileSystemTest, ACrashLeavesTheFilesAsTheyAre) {
  // Its destructor would delete the file if the child unwound normally, so a surviving file proves
  // that the crash ran no clean-up.
  struct Tidy {
    Dos& dos;
    ~Tidy() { dos.Delete("C:\\ARBEIT.TMP"); }
  };
  const ChildEnd end = RunInChild([&] {
    Tidy tidy{dos_};
    faults_.CrashAt(FileOp::kWrite, 2);
    const int h = dos_.Create("C:\\ARBEIT.TMP");
    dos_.Write(h, "erste", 5);
    dos_.Write(h, "zweite", 6);
    dos_.Close(h);
  });
  EXPECT_TRUE(end.crashed);
  EXPECT_EQ(Bytes("ARBEIT.TMP"), "erste");

  // The body does no file operation, so the armed crash is never reached and the child ends
  // normally with 0.
  const ChildEnd clean = RunInChild([&] { faults_.CrashAt(FileOp::kAny, 100); });
  EXPECT_FALSE(clean.crashed);
  EXPECT_EQ(clean.exitCode, 0);
}

TEST_F(FaultFileSystemTest, APowerCutLosesWhatWasNotSynced) {
  std::ofstream(root_ + "/ALT.DAT") << "alt";
  std::ofstream(root_ + "/WEG.DAT") << "weg";
  const ChildEnd end = RunInChild([&] {
    // Armed after ALT.DAT and WEG.DAT were written, so both count as on the medium from the start.
    faults_.PowerCutAt(FileOp::kFindFirst, 1, root_);
    // Appended and synced, then appended again: the synced part stays.
    int h = dos_.Open("C:\\ALT.DAT", kOpenReadWrite);
    dos_.Seek(h, 0, kSeekEnd);
    dos_.Write(h, "+eins", 5);
    dos_.Sync(h);
    dos_.Write(h, "+zwei", 5);
    dos_.Close(h);
    // Written and synced, its name synced: it stays.
    h = dos_.Create("C:\\NEU.DAT");
    dos_.Write(h, "neu", 3);
    dos_.Sync(h);
    dos_.Close(h);
    // Its place matters: it comes after NEU.DAT is created but before SPAET.DAT is created and
    // WEG.DAT deleted, so it makes only the first of these changes to the directory last.
    dos_.SyncDirectory("C:\\NEU.DAT");
    // Written and synced, but its name is not: gone. Deleted without a
    // directory sync: back.
    h = dos_.Create("C:\\SPAET.DAT");
    dos_.Write(h, "spaet", 5);
    dos_.Sync(h);
    dos_.Close(h);
    dos_.Delete("C:\\WEG.DAT");
    FindBlock block;
    // This only triggers the power cut; it is the first search in the child and changes no file
    // itself.
    dos_.FindFirst("C:\\*.*", 0, block);
  });
  EXPECT_TRUE(end.crashed);
  EXPECT_EQ(Bytes("ALT.DAT"), "alt+eins");
  EXPECT_EQ(Bytes("NEU.DAT"), "neu");
  EXPECT_FALSE(std::filesystem::exists(root_ + "/SPAET.DAT"));
  EXPECT_EQ(Bytes("WEG.DAT"), "weg");
}

}  // namespace
}  // namespace bvx::test

/*
 * Exercises the DOS call layer against a real temporary directory: error codes, directory
 * searches, time stamps, word arrays, drives and work paths. Calls pass from Dos through a
 * fault-injecting file system to the host files, so a test can make a chosen write come back
 * short. Failure mostly shows as -1 with the reason in LastError, which each test reads right
 * after the call it concerns, since the next call replaces it.
 */
#include "dos/dos.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/host_files.h"
#include "support/fault_file_system.h"
#include "support/run_program.h"

namespace bvx {
namespace {

namespace fs = std::filesystem;

class DosTest : public ::testing::Test {
 protected:
  // C is a usable drive, E points to a directory that is never created and serves as the drive
  // that is not ready, and G is the host's /dev.
  DosTest()
      : root_(test::MakeTempDir("dos")),
        host_({{'C', root_}, {'E', root_ + "/fehlt"}, {'G', "/dev"}}, root_),
        faults_(host_),
        dos_(faults_) {}

  // Members are initialized in the order they are declared, and each of the later ones is built
  // from the one before it, so this order must stay.
  std::string root_;
  platform::HostFiles host_;
  test::FaultFileSystem faults_;
  Dos dos_;
};

TEST_F(DosTest, EveryCallLeavesItsErrorCode) {
  EXPECT_EQ(dos_.Open("C:\\FEHLT.TXT", kOpenRead), -1);
  EXPECT_EQ(dos_.LastError(), kDosFileNotFound);
  const int h = dos_.Create("C:\\DA.TXT");
  ASSERT_GE(h, 0);
  EXPECT_EQ(dos_.LastError(), 0);
  EXPECT_EQ(dos_.Open("E:\\X", kOpenRead), -1);
  EXPECT_EQ(dos_.LastError(), kDosNotReady);
  EXPECT_EQ(dos_.Close(h), 0);
  EXPECT_EQ(dos_.LastError(), 0);
  // The handle is already closed, so closing or syncing it again must fail as an invalid handle.
  EXPECT_EQ(dos_.Close(h), -1);
  EXPECT_EQ(dos_.LastError(), kDosInvalidHandle);
  EXPECT_EQ(dos_.Sync(h), -1);
  EXPECT_EQ(dos_.LastError(), kDosInvalidHandle);
  EXPECT_EQ(dos_.Replace("C:\\FEHLT.TXT", "C:\\DA.TXT"), -1);
  EXPECT_EQ(dos_.LastError(), kDosFileNotFound);
  EXPECT_EQ(dos_.Rename("C:\\DA.TXT", "C:\\DA.TXT"), 0);
  EXPECT_EQ(dos_.LastError(), 0);
  EXPECT_EQ(dos_.Open("C:\\" + std::string(300, 'A'), kOpenRead), -1);
  // A path that is too long has the same error code as a missing directory; PathTooLong is what
  // tells them apart, and the next call resets it.
  EXPECT_EQ(dos_.LastError(), kDosPathNotFound);
  EXPECT_TRUE(dos_.PathTooLong());
  EXPECT_EQ(dos_.Open("C:\\NEIN\\X", kOpenRead), -1);
  EXPECT_FALSE(dos_.PathTooLong());
}

TEST_F(DosTest, FindBlockCarriesTheEntryAsDosLaysItOut) {
  std::ofstream(root_ + "/Brief.txt") << "12345";
  fs::create_directory(root_ + "/Unter");
  const int h = dos_.Open("C:\\BRIEF.TXT", kOpenReadWrite);
  ASSERT_GE(h, 0);
  // DOS packs the time as 5 bits of hour, 6 of minute and 5 of seconds halved: 0x6DA8 is 13, 45
  // and 8, hence 16 seconds. The date holds years since 1980, month and day: 0x5861 is 44, 3 and
  // 1.
  ASSERT_EQ(dos_.SetFileTime(h, 0x6DA8, 0x5861), 0);  // 1 March 2024 13:45:16
  ASSERT_EQ(dos_.Seek(h, 0, kSeekEnd), 5);
  ASSERT_EQ(dos_.Write(h, "6", 1), 1);                 // writes after it do not change it
  ASSERT_EQ(dos_.Close(h), 0);

  FindBlock block;
  ASSERT_EQ(dos_.FindFirst("C:\\*.*", 0xFF, block), 0);
  EXPECT_EQ(block.Name(), "BRIEF.TXT");
  EXPECT_EQ(block.Attribute(), kAttrArchive);
  EXPECT_EQ(block.Time(), 0x6DA8);
  EXPECT_EQ(block.Date(), 0x5861);
  EXPECT_EQ(block.Size(), 6u);
  // The name starts at byte 30 of the block, and "BRIEF.TXT" has 9 characters.
  EXPECT_EQ(block.bytes[30 + 9], 0);  // NUL behind the name
  ASSERT_EQ(dos_.FindNext(block), 0);
  EXPECT_EQ(block.Name(), "UNTER");
  EXPECT_EQ(block.Attribute(), kAttrDirectory);
  EXPECT_EQ(block.Size(), 0u);
  EXPECT_EQ(dos_.FindNext(block), -1);
  EXPECT_EQ(dos_.LastError(), kDosNoMoreFiles);

  const int again = dos_.Open("C:\\BRIEF.TXT", kOpenRead);
  // The combined stamp holds the date in the high word and the time in the low word.
  EXPECT_EQ(dos_.GetFileTime(again), 0x58616DA8);
  int32_t stamp = 0;
  uint32_t size = 0;
  ASSERT_EQ(dos_.GetFileInfo(again, stamp, size), 0);  // time and size at once, the position kept
  EXPECT_EQ(stamp, 0x58616DA8);
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(dos_.Seek(again, 0, kSeekCurrent), 0);
  dos_.Close(again);
  EXPECT_EQ(dos_.GetFileInfo(again, stamp, size), -1);
  EXPECT_EQ(dos_.LastError(), kDosInvalidHandle);

  const int late = dos_.Open("C:\\BRIEF.TXT", kOpenReadWrite);
  ASSERT_EQ(dos_.SetFileTime(late, 0x6000, 0x8021), 0);  // 1 January 2044 12:00
  // From 2044 on the year sets the top bit, so a valid stamp is negative as a signed value. A
  // negative result alone is therefore no sign of failure; LastError of 0 shows that the call
  // succeeded.
  EXPECT_EQ(dos_.GetFileTime(late), static_cast<int32_t>(0x80216000u));
  EXPECT_EQ(dos_.LastError(), 0);
  dos_.Close(late);

  FindBlock foreign;  // a block no search filled
  EXPECT_EQ(dos_.FindNext(foreign), -1);
  EXPECT_EQ(dos_.LastError(), kDosNoMoreFiles);
  EXPECT_EQ(dos_.FindFirst("E:\\*.*", 0xFF, block), -1);
  EXPECT_EQ(dos_.LastError(), kDosNotReady);
}

TEST_F(DosTest, WordArraysTravelInLittleEndianPieces) {
  std::vector<uint16_t> words(40000);
  // The first word is 0x0102, whose two bytes differ and so reveal the byte order; later values
  // wrap at 65536.
  for (size_t i = 0; i < words.size(); ++i) words[i] = static_cast<uint16_t>(i * 7 + 0x0102);
  int h = dos_.Create("C:\\WORTE");
  ASSERT_GE(h, 0);
  // 40000 words are 80000 bytes, more than a 16-bit byte count can express, so the array has to go
  // out in several pieces.
  EXPECT_EQ(dos_.WriteWords(h, words.data(), 40000), 40000u);
  dos_.Close(h);
  const std::string bytes = test::ReadFile(root_ + "/WORTE");
  ASSERT_EQ(bytes.size(), 80000u);
  EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0x02);
  EXPECT_EQ(static_cast<uint8_t>(bytes[1]), 0x01);
  EXPECT_EQ(static_cast<uint8_t>(bytes[2 * 39999]), static_cast<uint8_t>(words[39999]));
  EXPECT_EQ(static_cast<uint8_t>(bytes[2 * 39999 + 1]), static_cast<uint8_t>(words[39999] >> 8));

  h = dos_.Open("C:\\WORTE", kOpenRead);
  std::vector<uint16_t> back(50000, 0xFFFF);
  EXPECT_EQ(dos_.ReadWords(h, back.data(), 50000), 40000);  // fewer at the end of the file
  back.resize(40000);
  EXPECT_EQ(back, words);
  EXPECT_EQ(dos_.ReadWords(h, back.data(), 10), 0);
  dos_.Close(h);

  // 20000 words are 40000 bytes, written as 32000 and then 8000. The second write stops after 100
  // bytes, which leaves the file at 32100.
  faults_.ShortWriteAt(2, 100);  // the second piece comes back short, as on a full disk
  h = dos_.Create("C:\\VOLL");
  EXPECT_EQ(dos_.WriteWords(h, words.data(), 20000), 0u);  // written short: 0, not an error code
  EXPECT_EQ(dos_.LastError(), 0);
  EXPECT_EQ(dos_.Seek(h, 0, kSeekEnd), 32100);  // a whole piece of 32000 bytes, then the short one
  dos_.Close(h);
}

TEST_F(DosTest, DrivesAndTheCurrentDirectory) {
  // An invalid drive number changes nothing but still returns the number of drives. The current
  // drive counts from 0, so 2 is C.
  EXPECT_EQ(dos_.SelectDrive(100), 26);
  EXPECT_EQ(dos_.CurrentDrive(), 2);
  EXPECT_EQ(dos_.CurrentDirectory(), "");
  std::string known;
  // DriveTest counts from 1 for A, with 0 for the default drive, so C, E and G are 3, 5 and 7. E
  // passes although its directory is missing: the test asks whether a drive is mapped, not whether
  // it is ready.
  for (int drive = 0; drive <= 27; ++drive) known += dos_.DriveTest(drive) == 0 ? '0' : '1';
  EXPECT_EQ(known, "01101010" + std::string(20, '1'));  // the default drive, A..Z (C, E, G), 27
}

TEST_F(DosTest, WorkPathsStayWithinTheirBuffer) {
  EXPECT_EQ(dos_.WorkPath("$$WORK$$.0"), "$$WORK$$.0");
  dos_.SetWorkDir("C:\\TMP\\");
  EXPECT_EQ(dos_.WorkPath("WORK_3"), "C:\\TMP\\WORK_3");
  dos_.SetWorkDir("C:\\" + std::string(98, 'T') + "\\");  // 102 characters
  EXPECT_EQ(dos_.WorkPath("123456789"), dos_.WorkDir() + "123456789");  // 111: fits
  // One character more makes 112, and the result is an empty path, not a shortened one that could
  // name another file. Create then refuses the empty path with an ordinary DOS error.
  EXPECT_EQ(dos_.WorkPath("1234567890"), "");
  EXPECT_EQ(dos_.Create(dos_.WorkPath("1234567890")), -1);
  EXPECT_EQ(dos_.LastError(), kDosPathNotFound);
}

}  // namespace
}  // namespace bvx

// The check at open of a database whose files are as they were when they
// last passed: not read again, while any change of a file, or of the
// length a reader trusts, has them checked again.
#include <gtest/gtest.h>
#include <sys/statfs.h>

#include <chrono>
#include <ctime>
#include <map>
#include <thread>

#include "archive/catalog_record.h"
#include "archive/damage_check.h"
#include "archive/file_stream.h"
#include "platform/host_changes.h"
#include "support/opened_database.h"
#include "support/sample_database.h"
#include "support/temp_drive.h"

namespace bvx {
namespace {

const std::string kBase = "C:\\AKTEN";

std::string Name(DbFile f) { return "AKTEN." + std::string(Extension(f)); }

class DamageCheckRecord : public ::testing::Test {
 public:
  void SetUp() override {
    if (!platform::ReportsEveryChange(drive_.root)) GTEST_SKIP() << "no stamps on this file system";
    std::vector<test::SampleDocument> documents;
    for (int d = 0; d < 3; ++d)
      documents.push_back({"T" + std::to_string(d) + ".TXT", "Akte " + std::to_string(d), 0x00C0,
                           {"haus akte " + std::to_string(d) + "\r\n"}});
    std::vector<uint8_t> memory(200000);
    ASSERT_TRUE(test::BuildSampleDatabase(drive_.dos, kBase, documents, memory).ok());
  }
  // The finding, and whether the check read any file; `cut` records fewer
  // of the catalog trusted (as while a change appends to it).
  std::pair<DamageFinding, bool> Check(uint32_t cut = 0) {
    std::array<int64_t, 10> limit = test::OpenedDatabase::NoLimits();
    limit[static_cast<size_t>(DbFile::kCatalog)] = int64_t{3 - cut} * kCatalogRecordSize;
    const OpenDatabaseFiles& files = opened_.Open(kBase, limit);
    drive_.faults.ResetCounts();
    const DamageFinding finding = FindDamage(drive_.dos, files);
    return {finding, drive_.faults.Count(test::FileOp::kRead) != 0};
  }
  void CloseAll() { opened_.Close(); }
  // Waits until every file of the drive's root last changed more than two
  // seconds ago, so the host vouches for their stamps.
  static void WaitUntilSettled() { std::this_thread::sleep_for(std::chrono::milliseconds(2100)); }

  test::TempDrive drive_{"check-record", true};
  test::OpenedDatabase opened_{drive_.dos};
};

TEST_F(DamageCheckRecord, UnchangedFilesPassWithoutBeingReadAChangedOneIsCheckedAgain) {
  // Just written: the stamps cannot be vouched for, each check reads.
  EXPECT_TRUE(Check().second);
  EXPECT_TRUE(Check().second);
  WaitUntilSettled();
  auto [first, read] = Check();
  EXPECT_FALSE(first.damaged);
  EXPECT_TRUE(read);
  auto [again, readAgain] = Check();
  EXPECT_FALSE(again.damaged);
  EXPECT_FALSE(readAgain) << "the passed files were read again";

  // Another length trusted is another check.
  EXPECT_TRUE(Check(1).second);

  // A file changed behind the program's back: checked again, and found.
  const std::vector<uint8_t> sound = drive_.Bytes(Name(DbFile::kCatalog));
  std::vector<uint8_t> damaged = sound;
  damaged[kFileNameFieldOffset] = 0;
  CloseAll();
  drive_.Put(Name(DbFile::kCatalog), damaged);
  auto [found, readDamaged] = Check();
  EXPECT_TRUE(found.damaged);
  EXPECT_EQ(Extension(found.file), Extension(DbFile::kCatalog));
  EXPECT_TRUE(readDamaged);
  // Put back as it was, byte for byte: its stamp is new, so it is read.
  CloseAll();
  drive_.Put(Name(DbFile::kCatalog), sound);
  WaitUntilSettled();
  EXPECT_TRUE(Check().second);
  EXPECT_FALSE(Check().second);
}

}  // namespace
}  // namespace bvx

/*
 * Checks the file that remembers which names were not found in which directories, first as a byte
 * format and then on disk. EncodeMisses and DecodeMisses are tested against a hand-made file, by
 * round trip and with damaged input, which must be refused as a whole. The tests on disk use a
 * separate MissRecord object for each process they imitate, so what one object adds reaches
 * another only through the file. A directory is identified by its whole stamp, and a changed stamp
 * makes its old entries worthless.
 */
#include "platform/miss_record.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "platform/cache_file.h"
#include "support/run_program.h"

namespace bvx::platform {
namespace {

namespace fs = std::filesystem;

// Two stamps with the same inode and different change times stand for one directory before and
// after a change; the other fields stay fixed.
DirectoryStamp Stamp(uint64_t inode, time_t changed = 1700000000) {
  return {.device = 0x803, .inode = inode, .modified = {1700000000, 5}, .changed = {changed, 7}, .size = 36864};
}

// A record file of one miss, worked out by hand: header, the record's
// fields in their order, the name, and the FNV-1a checksum.
const std::string kOneMiss(
    "BVXMISS\x01"
    "\x01"
    "\x03\x08\x00\x00\x00\x00\x00\x00"  // device 803h
    "\x04\x03\x02\x01\x00\x00\x00\x00"  // inode 1020304h
    "\xCD\xAB\x89\x67\x00\x00\x00\x00"  // modified 6789ABCDh s
    "\x15\xCD\x5B\x07"                  // and 123456789 ns
    "\xCE\xAB\x89\x67\x00\x00\x00\x00"  // changed 6789ABCEh s
    "\xFF\xC9\x9A\x3B"                  // and 999999999 ns
    "\x00\x90\x00\x00\x00\x00\x00\x00"  // size 9000h
    "\x09"
    "BENCH.$VS"
    "\xA0\x54\x6A\xBA\x35\x89\x36\xBD",
    75);
// The same values as in the bytes above, where numbers are stored with the low byte first: device
// 803h appears as 03 08. The stored name has a length byte, 9 here, and no terminating zero.
const Miss kOneMissRecord{{0x803, 0x01020304, {0x6789ABCD, 123456789}, {0x6789ABCE, 999999999}, 0x9000},
                          "BENCH.$VS"};

// The file with its checksum made to fit again, so that only the damage
// to a field is left for the decoder to find.
std::string Sealed(std::string bytes) {
  // The last eight bytes are the old checksum, so the input must be at least that long. The new
  // sum covers what is left.
  bytes.resize(bytes.size() - 8);
  uint64_t hash = 0xCBF29CE484222325u;
  // Without the cast a byte from 80h up would be negative where char is signed, and its sign
  // extension would flip the upper bits of the hash too.
  for (const char c : bytes) hash = (hash ^ static_cast<uint8_t>(c)) * 0x100000001B3u;
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<char>(hash >> (8 * i)));
  return bytes;
}

TEST(MissRecordFormat, OneMissHasTheLayoutWorkedOutByHand) {
  // Comparing with fixed bytes catches a change made to encoder and decoder alike, which a round
  // trip would not notice.
  EXPECT_EQ(EncodeMisses({kOneMissRecord}), kOneMiss);
  const auto decoded = DecodeMisses(kOneMiss);
  ASSERT_TRUE(decoded);
  ASSERT_EQ(decoded->size(), 1u);
  EXPECT_TRUE((*decoded)[0].directory == kOneMissRecord.directory);
  EXPECT_EQ((*decoded)[0].name, "BENCH.$VS");
}

TEST(MissRecordFormat, RecordsComeBackAsTheyWereWritten) {
  std::vector<Miss> misses;
  // A file with no records is valid and decodes to an empty list, which differs from a refused
  // file.
  EXPECT_EQ(DecodeMisses(EncodeMisses(misses))->size(), 0u);
  // Covers change times before 1970, starting at -40 s, and names whose length grows by 4 from 1.
  // The two entries altered below add the longest name allowed, in bytes beyond ASCII, and a
  // device number with all bits set.
  for (size_t i = 0; i < kMaxMisses; ++i)
    misses.push_back({Stamp(i, static_cast<time_t>(i) - 40), std::string(1 + i * 4, static_cast<char>('A' + i % 26))});
  misses[0].name = std::string(kMaxMissName, '\x8E');  // 'Ä' in code page 437
  misses[1].directory.device = ~uint64_t{0};
  const auto decoded = DecodeMisses(EncodeMisses(misses));
  ASSERT_TRUE(decoded);
  ASSERT_EQ(decoded->size(), misses.size());
  for (size_t i = 0; i < misses.size(); ++i) {
    EXPECT_TRUE((*decoded)[i].directory == misses[i].directory) << i;
    EXPECT_EQ((*decoded)[i].name, misses[i].name) << i;
  }
}

TEST(MissRecordFormat, AFileCutShortOrWithABitFlippedIsRefused) {
  for (size_t length = 0; length < kOneMiss.size(); ++length)
    EXPECT_FALSE(DecodeMisses(kOneMiss.substr(0, length))) << "cut to " << length;
  // Appends a real zero byte, so this is a file one byte too long.
  EXPECT_FALSE(DecodeMisses(kOneMiss + '\0'));
  // Flips each of the 75 * 8 = 600 bits alone, those of the checksum included.
  for (size_t at = 0; at < kOneMiss.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      std::string flipped = kOneMiss;
      flipped[at] = static_cast<char>(flipped[at] ^ (1 << bit));
      EXPECT_FALSE(DecodeMisses(flipped)) << "byte " << at << " bit " << bit;
    }
  }
}

TEST(MissRecordFormat, AFieldOutOfPlaceIsRefusedUnderAMatchingChecksum) {
  // Offsets into the 75 bytes: magic 0, version 7, record count 8, device 9, inode 17, modified 25
  // with nanoseconds at 33, changed 37 with nanoseconds at 45, size 49, name length 57, name 58,
  // checksum 67. Numbers have their top byte last, so 80h at 56 makes the size negative, and 00 CA
  // 9A 3B is 1000000000 ns. A zero byte needs a string_view with an explicit length, or the text
  // would end before it.
  auto set = [](size_t at, std::string_view bytes) {
    return [=](std::string& file) { file.replace(at, bytes.size(), bytes); };
  };
  const struct {
    const char* name;
    std::function<void(std::string&)> damage;
  } cases[] = {
      {"another magic", set(0, "C")},
      {"another version", set(7, "\x02")},
      {"more records counted than held", set(8, "\x02")},
      {"a record behind the count", set(8, std::string_view("\x00", 1))},
      {"modification nanoseconds of a whole second", set(33, std::string_view("\x00\xCA\x9A\x3B", 4))},
      {"change nanoseconds of a whole second", set(45, std::string_view("\x00\xCA\x9A\x3B", 4))},
      {"a negative size", set(56, "\x80")},
      {"a name longer than the file", set(57, "\x0A")},
      {"a name shorter than the record", set(57, "\x08")},
      {"an empty name", [](std::string& f) { f.replace(57, 10, std::string_view("\x00", 1)); }},
      {"a name in lower case", set(58, "b")},
      {"a name with a slash", set(63, "/")},
      {"a name with a wildcard", set(63, "*")},
      {"a name with a zero byte", set(63, std::string_view("\x00", 1))},
      {"more records than a file holds", [](std::string& f) {
         // Replaces the whole file by one that repeats the valid record once more than the limit
         // allows.
         f = EncodeMisses(std::vector<Miss>(kMaxMisses + 1, kOneMissRecord));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = kOneMiss;
    c.damage(file);
    EXPECT_FALSE(DecodeMisses(Sealed(file)));
  }
}

TEST(MissRecordFormat, TheDirectoryComesFromTheSettings) {
  // The setting wins whenever it is set and is used as it stands. Next comes xdg, but only as an
  // absolute path, and then home, each with its subdirectory added. An empty result means that
  // nothing is recorded.
  const struct {
    std::optional<std::string> setting, xdg;
    std::string home, want;
  } cases[] = {
      {"/srv/cache", "/x", "/home/anna", "/srv/cache"},
      {"", "/x", "/home/anna", ""},  // set but empty: no records
      {std::nullopt, "/x", "/home/anna", "/x/belvox"},
      {std::nullopt, "", "/home/anna", "/home/anna/.cache/belvox"},
      {std::nullopt, "relativ", "/home/anna", "/home/anna/.cache/belvox"},
      {std::nullopt, std::nullopt, "/home/anna", "/home/anna/.cache/belvox"},
      {std::nullopt, std::nullopt, "", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CacheDirectoryFrom(c.setting, c.xdg, c.home), c.want)
        << c.setting.value_or("(unset)") << " " << c.xdg.value_or("(unset)") << " " << c.home;
}

class MissRecordFile : public ::testing::Test {
 protected:
  // Only the temporary directory exists at first; the two levels below it are left for Add to
  // create.
  MissRecordFile() : dir_(test::MakeTempDir("misses") + "/cache/belvox") {}
  std::string FilePath() const { return dir_ + "/" + std::string(kMissFileName); }
  // Lists everything in the directory, so a temporary file left behind by a write would show up.
  // Throws if the directory does not exist.
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename());
    return names;
  }

  std::string dir_;
};

TEST_F(MissRecordFile, AMissAddedIsKnownToTheNextProcessOnly) {
  MissRecord(dir_).Add(Stamp(1), "BENCH.$VS");
  MissRecord later(dir_);
  EXPECT_TRUE(later.Knows(Stamp(1), "BENCH.$VS"));
  EXPECT_FALSE(later.Knows(Stamp(1), "BENCH.$DB"));
  EXPECT_FALSE(later.Knows(Stamp(2), "BENCH.$VS"));
  // One nanosecond of change time, or a different size, is enough to make the stamp another one.
  DirectoryStamp other = Stamp(1);
  other.changed.tv_nsec += 1;
  EXPECT_FALSE(later.Knows(other, "BENCH.$VS"));
  other = Stamp(1);
  other.size += 4096;
  EXPECT_FALSE(later.Knows(other, "BENCH.$VS"));

  struct stat st{};
  ASSERT_EQ(stat(dir_.c_str(), &st), 0);
  // Both directory levels that Add created must be open to the owner alone, and so must the file.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(stat(fs::path(dir_).parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(stat(FilePath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(Entries(), std::set<std::string>{std::string(kMissFileName)});

  // An empty directory name turns the record off: Add stores nothing and Knows finds nothing.
  MissRecord none("");
  none.Add(Stamp(1), "BENCH.$VS");
  EXPECT_FALSE(none.Knows(Stamp(1), "BENCH.$VS"));
}

TEST_F(MissRecordFile, ADirectoryRecordedAgainLosesItsRecordsOfAnotherStamp) {
  MissRecord record(dir_);
  record.Add(Stamp(1), "A.TXT");
  record.Add(Stamp(1), "B.TXT");
  record.Add(Stamp(2), "A.TXT");
  // Inode 1 returns with a new change time, which drops A.TXT and B.TXT stored under its old stamp
  // but leaves inode 2 alone. The same miss added again below makes no second entry, so two
  // records remain.
  record.Add(Stamp(1, 1800000000), "C.TXT");
  record.Add(Stamp(1, 1800000000), "C.TXT");
  const auto held = DecodeMisses(test::ReadFile(FilePath()));
  ASSERT_TRUE(held);
  ASSERT_EQ(held->size(), 2u);
  EXPECT_EQ((*held)[0].name, "A.TXT");
  EXPECT_TRUE((*held)[0].directory == Stamp(2));
  EXPECT_EQ((*held)[1].name, "C.TXT");
  EXPECT_TRUE((*held)[1].directory == Stamp(1, 1800000000));
}

TEST_F(MissRecordFile, TheOldestRecordsGoBeyondTheLimit) {
  // Every entry has its own inode, so none is dropped for a changed stamp and only the limit can
  // remove any. Three too many push out inodes 0, 1 and 2.
  for (uint64_t i = 0; i < kMaxMisses + 3; ++i) MissRecord(dir_).Add(Stamp(i), "X.TXT");
  MissRecord later(dir_);
  for (uint64_t i = 0; i < 3; ++i) EXPECT_FALSE(later.Knows(Stamp(i), "X.TXT")) << i;
  for (uint64_t i = 3; i < kMaxMisses + 3; ++i) EXPECT_TRUE(later.Knows(Stamp(i), "X.TXT")) << i;
}

TEST_F(MissRecordFile, AWriterKeepsWhatAnotherWroteSinceItRead) {
  MissRecord first(dir_);
  EXPECT_FALSE(first.Knows(Stamp(1), "A.TXT"));  // reads the file (none yet)
  MissRecord(dir_).Add(Stamp(2), "B.TXT");
  // By now the object's view of the file is out of date. Add has to take in what the file holds at
  // this moment, or writing it back would lose B.TXT.
  first.Add(Stamp(1), "A.TXT");
  MissRecord later(dir_);
  EXPECT_TRUE(later.Knows(Stamp(1), "A.TXT"));
  EXPECT_TRUE(later.Knows(Stamp(2), "B.TXT"));
}

TEST_F(MissRecordFile, AFileThatIsNotAWholeRecordFileIsNoRecordAndIsReplaced) {
  const std::string valid = EncodeMisses({{Stamp(1), "BENCH.$VS"}});
  const struct {
    const char* name;
    std::function<void(const std::string& path)> make;
  } cases[] = {
      {"empty", [](const std::string& p) { std::ofstream(p, std::ios::binary); }},
      {"cut short", [&](const std::string& p) { std::ofstream(p, std::ios::binary) << valid.substr(0, 60); }},
      {"garbage", [](const std::string& p) { std::ofstream(p, std::ios::binary) << std::string(5000, 'x'); }},
      {"longer than any record file", [&](const std::string& p) {
         std::ofstream(p, std::ios::binary) << valid << std::string(64 * 1024, '\0');
       }},
      {"a link to a valid file", [&](const std::string& p) {
         std::ofstream(p + ".ziel", std::ios::binary) << valid;
         // The target holds a valid record, so Knows returning false below shows that a link is
         // refused for being a link.
         fs::create_symlink(p + ".ziel", p);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case left, including the target of the link.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    c.make(FilePath());
    // A new object for each step makes each one start from the file and not from what an earlier
    // object has read.
    EXPECT_FALSE(MissRecord(dir_).Knows(Stamp(1), "BENCH.$VS"));
    MissRecord(dir_).Add(Stamp(3), "NEU.TXT");
    MissRecord later(dir_);
    EXPECT_TRUE(later.Knows(Stamp(3), "NEU.TXT"));
    EXPECT_FALSE(later.Knows(Stamp(1), "BENCH.$VS"));
  }
}

TEST_F(MissRecordFile, AFailedWriteLeavesNothingBehind) {
  // The file's name taken by a directory: the rename into place fails.
  fs::create_directories(FilePath() + "/belegt");
  // The write cannot succeed, yet Add returns normally. The only entry afterwards is the directory
  // that took the name, so the temporary file is gone.
  MissRecord record(dir_);
  record.Add(Stamp(1), "BENCH.$VS");
  EXPECT_EQ(Entries(), std::set<std::string>{std::string(kMissFileName)});
  EXPECT_FALSE(MissRecord(dir_).Knows(Stamp(1), "BENCH.$VS"));

  // A directory that cannot be made: a file stands where its parent would be.
  const std::string blocked = test::MakeTempDir("misses") + "/datei";
  std::ofstream(blocked) << "x";
  MissRecord(blocked + "/belvox").Add(Stamp(1), "BENCH.$VS");
  EXPECT_EQ(test::ReadFile(blocked), "x");
  // The one entry counted is the blocking file itself, whose content must also be unchanged.
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(blocked).parent_path()), fs::directory_iterator{}), 1);
}

}  // namespace
}  // namespace bvx::platform
